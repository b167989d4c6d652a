// The runtime's hot paths: the frame tick, bubbling dispatch, pointer hit tests, and the
// memory an empty clip takes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"
#include "sprites/SpriteScene.hpp"
#include "support/Fixture.hpp"

namespace {

// Bytes the allocator hands out, for the memory figure.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// Counts the events it receives. The benchmarks pass n to DoNotOptimize, which keeps the count an
// observable result.
struct Counter : rt::Receiver {
    long n = 0;
    void on(rt::Event&) { ++n; }
};

void BM_FrameTick10000Listeners(benchmark::State& state) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"", 1});
    Counter counter;
    std::vector<std::shared_ptr<rt::MovieClip>> clips;
    // Reserving before the first heap reading keeps this vector's buffer out of the bytes per
    // clip.
    clips.reserve(10000);
    const std::size_t before = heapInUse();
    for (int i = 0; i < 10000; ++i) {
        auto c = rt::make<rt::MovieClip>();
        c->addEventListener(rt::events::ENTER_FRAME, rt::Handler(&counter, &Counter::on));
        runtime.stage().addChild(c);
        clips.push_back(c);
    }
    // The difference also takes in anything the stage allocates to hold its new children.
    state.counters["bytes_per_clip"] = double(heapInUse() - before) / 10000.0;  // with its listener
    for (auto _ : state) runtime.advanceFrames(1);
    benchmark::DoNotOptimize(counter.n);
}
BENCHMARK(BM_FrameTick10000Listeners)->Unit(benchmark::kMillisecond);

// Nests ten sprites and puts the one listener on the stage, so an event from the deepest sprite
// has nine more sprites to pass before it is counted.
void BM_BubblingDispatch10Levels(benchmark::State& state) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"", 1});
    Counter counter;
    rt::DisplayObjectContainer* at = &runtime.stage();
    std::vector<std::shared_ptr<rt::Sprite>> chain;
    for (int i = 0; i < 10; ++i) {
        chain.push_back(rt::make<rt::Sprite>());
        at->addChild(chain.back());
        at = chain.back().get();
    }
    runtime.stage().addEventListener("ping", rt::Handler(&counter, &Counter::on));
    for (auto _ : state) chain.back()->dispatchEvent(rt::Event("ping", true));
    benchmark::DoNotOptimize(counter.n);
}
BENCHMARK(BM_BubblingDispatch10Levels)->Unit(benchmark::kMicrosecond);

void BM_HitTest1000Objects(benchmark::State& state) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"", 1});
    auto lib = std::make_shared<rt::Library>();
    lib->images.push_back(fixture::solidImage("square", {0, 0, 20, 20}));
    for (int i = 0; i < 1000; ++i) {
        auto s = rt::make<rt::Sprite>();
        // The remainders keep each 20-unit square inside 800 by 480: the largest offsets, 779 and
        // 459, end at 799 and 479.
        s->setX((i * 37) % 780);
        s->setY((i * 53) % 460);
        s->addChild(rt::make<rt::Picture>(lib, 0));
        runtime.stage().addChild(s);
    }
    double x = 0;
    for (auto _ : state) {
        // The sweep runs along y = 471, which a square reaches only from a y offset of 451 or
        // more, out of 0 to 459. After passing 790, x starts again at 0.
        x = x > 790 ? 0 : x + 7.3;  // mostly misses, so most objects are tested
        benchmark::DoNotOptimize(runtime.pointer().targetAt({x, 471}));
    }
}
BENCHMARK(BM_HitTest1000Objects)->Unit(benchmark::kMicrosecond);

// Measures heap growth rather than speed. These clips have no parent and no listener, unlike those
// in the frame tick benchmark, so the two figures differ in what they include. The clips are
// released at the end of each pass, and the counter keeps the last pass's value.
void BM_EmptyClipMemory(benchmark::State& state) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"", 1});
    for (auto _ : state) {
        std::vector<std::shared_ptr<rt::MovieClip>> clips;
        clips.reserve(1000);
        std::size_t before = heapInUse();
        for (int i = 0; i < 1000; ++i) clips.push_back(rt::make<rt::MovieClip>());
        state.counters["bytes_per_clip"] = double(heapInUse() - before) / 1000.0;
    }
}
BENCHMARK(BM_EmptyClipMemory)->Iterations(3);

}  // namespace

namespace {

// The peer's hit-test tree: 2,000 objects 8 levels deep (254 containers on levels 1-7, two
// children each, then 1,746 20x20 pictures spread over the stage as leaves), each listening
// for pointer moves and presses.
struct HitTree {
    // Must stay declared before runtime, which is built on it: members are destroyed in reverse
    // order, so the platform outlives the runtime.
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 1}};
    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();
    Counter counter;
    std::vector<rt::Point> points;
    int objects = 0;

    HitTree() {
        lib->images.push_back(fixture::solidImage("square", {0, 0, 20, 20}));
        // The fixed seeds, here and for the points below, give each run the same tree and the same
        // pointer path.
        bench::SeededRandom random(777);
        auto listen = [&](rt::DisplayObject& o) {
            o.addEventListener(rt::events::MOUSE_MOVE, rt::Handler(&counter, &Counter::on));
            o.addEventListener(rt::events::MOUSE_DOWN, rt::Handler(&counter, &Counter::on));
        };
        // gx and gy add up the offsets of a node and its ancestors, giving its position on the
        // stage. The leaves need this to be placed in stage coordinates.
        struct Node {
            rt::DisplayObjectContainer* node;
            double gx, gy;
        };
        std::vector<Node> level{{&runtime.stage(), 0, 0}};
        // Each pass doubles the level: 2, 4, 8 and so on up to 128 nodes, 254 in all. The last
        // level is left in `level` as the parents for the leaves.
        for (int depth = 1; depth <= 7; ++depth) {
            std::vector<Node> next;
            for (Node& p : level)
                for (int c = 0; c < 2; ++c) {
                    auto node = rt::make<rt::Sprite>();
                    node->setX((random() - 0.5) * 40);
                    node->setY((random() - 0.5) * 40);
                    listen(*node);
                    p.node->addChild(node);
                    ++objects;
                    next.push_back({node.get(), p.gx + node->x(), p.gy + node->y()});
                }
            level = next;
        }
        // Deals the leaves out in turn over the 128 deepest nodes. The 1,746 leaves make 13 full
        // rounds and 82 more, so a node gets 13 or 14. Only the sprite is counted, not the picture
        // inside it.
        for (int i = 0; objects < 2000; ++i) {
            Node& p = level[std::size_t(i) % level.size()];
            // A leaf that takes input itself: a container holding the square picture.
            auto leaf = rt::make<rt::Sprite>();
            leaf->addChild(rt::make<rt::Picture>(lib, 0));
            // Taking off the parent's stage position turns a stage coordinate into a local one:
            // for a target of 300 under a parent at 12, x becomes 288.
            leaf->setX(random() * 780 - p.gx);
            leaf->setY(random() * 460 - p.gy);
            listen(*leaf);
            p.node->addChild(leaf);
            ++objects;
        }
        bench::SeededRandom pointRandom(4242);
        for (int i = 0; i < 4096; ++i) points.push_back({pointRandom() * 800, pointRandom() * 480});
    }
};

void BM_HitTestTree2000(benchmark::State& state) {
    HitTree tree;
    std::size_t i = 0;
    for (auto _ : state) {
        // There are 4096 points, a power of two, so the mask wraps the index: after 4095 comes 0
        // again.
        rt::Point p = tree.points[i++ & 4095];
        benchmark::DoNotOptimize(tree.runtime.pointer().targetAt(p));
    }
    state.counters["objects"] = tree.objects;
}
BENCHMARK(BM_HitTestTree2000)->Unit(benchmark::kMicrosecond);

// A pointer move: hit test, over/out and roll-over/roll-out, and the move event bubbling.
void BM_PointerMoveTree2000(benchmark::State& state) {
    // The tree and its points are built before the loop, so their cost stays out of the timing.
    HitTree tree;
    std::size_t i = 0;
    for (auto _ : state) {
        // Successive points are drawn independently, so a move can jump right across the stage and
        // change the object under the pointer.
        rt::Point p = tree.points[i++ & 4095];
        tree.runtime.pointerMove(p.x, p.y);
    }
    benchmark::DoNotOptimize(tree.counter.n);
}
BENCHMARK(BM_PointerMoveTree2000)->Unit(benchmark::kMicrosecond);

}  // namespace
