// The order of a tick, ticks off the stage, and timers on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "support/Fixture.hpp"
#include "runtime/time/Timer.hpp"

using namespace rt;

namespace {

struct FrameLoopTest : ::testing::Test, fixture::WorldWithLibrary {
    int door = 0;
    void SetUp() override {
        door = lib.clip("Door", 10);
        lib.label(door, "pause", 5);
        l = lib.done();
    }
};

// A listener that sends a clip to a frame and plays it, then reports what it sees next tick.
struct Watcher : Receiver {
    std::shared_ptr<MovieClip> clip;
    std::vector<int> seen;
    bool kicked = false;
    void onTick(Event&) {
        seen.push_back(clip->currentFrame());
        if (!kicked) {
            kicked = true;
            clip->gotoAndPlay("pause");
        }
    }
};

TEST_F(FrameLoopTest, AClipPlayedByAHandlerHasMovedOnByOneAtTheNextTick) {
    auto clip = make<MovieClip>(l, door);
    clip->stop();
    world.stage().addChild(clip);
    auto holder = make<Sprite>();
    world.stage().addChild(holder);
    Watcher w;
    w.clip = clip;
    holder->addEventListener(events::ENTER_FRAME, Handler(&w, &Watcher::onTick));
    world.runtime.advanceFrames(3);
    EXPECT_EQ(w.seen, (std::vector<int>{1, 6, 7}));
}

TEST_F(FrameLoopTest, FrameTicksReachListenersOffTheStageUntilTheyDie) {
    struct Count : Receiver {
        int n = 0;
        void on(Event&) { ++n; }
    } count;
    auto offStage = make<Sprite>();
    offStage->addEventListener(events::ENTER_FRAME, Handler(&count, &Count::on));
    world.runtime.advanceFrames(4);
    EXPECT_EQ(count.n, 4);
    offStage.reset();
    world.runtime.advanceFrames(2);
    EXPECT_EQ(count.n, 4);
    EXPECT_EQ(world.runtime.frameListeners().size(), 0u);
}

// The objects ticked are fixed when a tick starts: one that starts listening during a tick,
// here from another object's tick handler, has its first tick on the next frame.
TEST_F(FrameLoopTest, AnObjectThatStartsListeningDuringATickIsFirstTickedOnTheNext) {
    struct Order : Receiver {
        std::vector<std::string> seen;
        std::shared_ptr<Sprite> other;
        void first(Event&) {
            seen.push_back("first");
            other->addEventListener(events::ENTER_FRAME, Handler(this, &Order::second));
        }
        void second(Event&) { seen.push_back("second"); }
    } order;
    auto ticking = make<Sprite>();
    order.other = make<Sprite>();
    world.stage().addChild(order.other);  // on the stage or not makes no difference
    ticking->addEventListener(events::ENTER_FRAME, Handler(&order, &Order::first));
    world.runtime.advanceFrames(1);
    EXPECT_EQ(order.seen, (std::vector<std::string>{"first"}));
    world.runtime.advanceFrames(1);
    EXPECT_EQ(order.seen, (std::vector<std::string>{"first", "first", "second"}));
}

// A tick handler that ends many other listeners, as when a finished screen is dropped with
// all its items, does not make the tick skip the listeners still to come.
TEST_F(FrameLoopTest, ListenersEndedDuringATickDoNotMakeItSkipTheOthers) {
    struct Ticks : Receiver {
        std::vector<std::shared_ptr<Sprite>> sprites;
        std::map<EventDispatcher*, int> ticks;
        void on(Event& e) { ++ticks[e.currentTarget()]; }
        void dropEarlier(Event& e) {
            on(e);
            for (int i = 0; i < 30; ++i) sprites[std::size_t(i)].reset();
        }
    } t;
    for (int i = 0; i < 40; ++i) {
        t.sprites.push_back(make<Sprite>());
        t.sprites.back()->addEventListener(events::ENTER_FRAME, i == 30 ? Handler(&t, &Ticks::dropEarlier) : Handler(&t, &Ticks::on));
    }
    world.runtime.advanceFrames(1);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(t.ticks[t.sprites[std::size_t(i)].get()], 1) << "listener " << i;
    world.runtime.advanceFrames(1);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(t.ticks[t.sprites[std::size_t(i)].get()], 2) << "listener " << i;
    EXPECT_EQ(world.runtime.frameListeners().size(), 10u);
}

// The tick passes idle clips over; each way of giving a stopped clip work between ticks has it
// move at the next one, deep in containers that were emptied and filled again on the way.
TEST_F(FrameLoopTest, AStoppedClipGivenWorkBetweenTicksMovesAtTheNext) {
    struct Case {
        const char* how;
        std::function<void(MovieClip&, int& scriptRuns)> give;
        int frameAfter, scriptRuns;
    };
    const Case cases[] = {
        {"play", [](MovieClip& c, int&) { c.play(); }, 3, 0},
        {"gotoAndPlay", [](MovieClip& c, int&) { c.gotoAndPlay(6); }, 7, 0},
        {"a script for the frame it shows", [](MovieClip& c, int& runs) { c.addFrameScript(2, [&runs] { ++runs; }); }, 2, 1},
        {"stop again", [](MovieClip& c, int&) { c.stop(); }, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        auto outer = make<Sprite>(), inner = make<Sprite>();
        auto clip = make<MovieClip>(l, door);
        world.stage().addChild(outer);
        outer->addChild(inner);
        inner->addChild(clip);
        world.runtime.advanceFrames(2);  // the pending first-frame script, then frame 2
        ASSERT_EQ(clip->currentFrame(), 2);
        clip->stop();
        inner->removeChild(*clip);
        world.runtime.advanceFrames(1);
        inner->addChild(clip);
        world.runtime.advanceFrames(3);
        EXPECT_EQ(clip->currentFrame(), 2) << "stopped";
        int runs = 0;
        k.give(*clip, runs);
        world.runtime.advanceFrames(1);
        EXPECT_EQ(clip->currentFrame(), k.frameAfter);
        EXPECT_EQ(runs, k.scriptRuns);
        world.stage().removeChild(*outer);
    }
}

// The tick walks only into subtrees that hold timeline work, kept as counts on the way up.
// Random moves, removals, plays and stops must leave every count right and every playing
// clip on the stage one frame further at each tick, whatever subtree it is in.
TEST_F(FrameLoopTest, TheTickFindsEveryPlayingClipWhereverTheTreeMovedIt) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 dice(seed);
        auto below = [&](std::size_t n) { return std::size_t(dice() % n); };
        std::vector<std::shared_ptr<DisplayObjectContainer>> pool;
        std::vector<std::shared_ptr<MovieClip>> clips;
        for (int i = 0; i < 24; ++i) {
            if (i % 3 == 0) {
                pool.push_back(make<Sprite>());
            } else {
                clips.push_back(make<MovieClip>(l, door));
                pool.push_back(clips.back());
            }
        }
        auto counted = [](const DisplayObjectContainer& c) {
            std::uint32_t n = 0;
            for (auto& k : c.children()) n += k->timelineBusy() ? 1 : 0;
            return n;
        };
        for (int step = 0; step < 200; ++step) {
            auto& target = pool[below(pool.size())];
            switch (below(5)) {
                case 0:
                case 1: {  // into another container of the pool, or onto the stage
                    DisplayObjectContainer& into = below(4) == 0 ? world.stage() : *pool[below(pool.size())];
                    if (&into == target.get() || target->contains(into)) break;
                    const bool moving = target->parent() == &into;  // a move within: one place fewer
                    into.addChildAt(target, int(below(std::size_t(into.numChildren()) + (moving ? 0 : 1))));
                    break;
                }
                case 2:
                    if (target->parent()) target->parent()->removeChild(*target);
                    break;
                default: {
                    auto& clip = clips[below(clips.size())];
                    switch (below(4)) {
                        case 0: clip->play(); break;
                        case 1: clip->stop(); break;
                        case 2: clip->gotoAndPlay(int(below(10)) + 1); break;
                        default: clip->gotoAndStop(int(below(10)) + 1); break;
                    }
                }
            }
            for (auto& c : pool) ASSERT_EQ(c->busyChildren(), counted(*c)) << "step " << step;
            ASSERT_EQ(world.stage().busyChildren(), counted(world.stage())) << "step " << step;
            if (step % 10 != 9) continue;
            world.runtime.advanceFrames(1);  // the scripts pending from the moves above
            std::vector<int> before;
            for (auto& c : clips) before.push_back(c->currentFrame());
            world.runtime.advanceFrames(1);
            for (std::size_t i = 0; i < clips.size(); ++i) {
                const int expected = clips[i]->isPlaying() && clips[i]->stage() ? before[i] % 10 + 1 : before[i];
                EXPECT_EQ(clips[i]->currentFrame(), expected) << "clip " << i << " at step " << step;
            }
        }
        while (world.stage().numChildren()) world.stage().removeChildAt(0);
        EXPECT_EQ(world.stage().busyChildren(), 0u);
    }
}

// A tick handler may drop the last reference to the object it listens on: the object lasts
// until its tick is over, so the handler and the next listener still see it, and then it goes.
TEST_F(FrameLoopTest, AnObjectDroppedByItsOwnTickListenerLastsUntilItsTickEnds) {
    struct Owner : Receiver {
        std::shared_ptr<Sprite> held;
        std::vector<std::string> seen;
        void drop(Event& e) {
            held.reset();
            seen.push_back("dropped " + static_cast<DisplayObject*>(e.currentTarget())->name());
        }
        void next(Event& e) { seen.push_back("then " + static_cast<DisplayObject*>(e.currentTarget())->name()); }
    } owner, other;
    owner.held = make<Sprite>();
    owner.held->setName("item");
    std::weak_ptr<Sprite> watch = owner.held;
    owner.held->addEventListener(events::ENTER_FRAME, Handler(&owner, &Owner::drop));
    owner.held->addEventListener(events::ENTER_FRAME, Handler(&other, &Owner::next));
    world.runtime.advanceFrames(1);
    EXPECT_EQ(owner.seen, (std::vector<std::string>{"dropped item"}));
    EXPECT_EQ(other.seen, (std::vector<std::string>{"then item"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(world.runtime.frameListeners().size(), 0u);
    world.runtime.advanceFrames(1);
    EXPECT_EQ(other.seen.size(), 1u);
}

struct TimeLog : Receiver {
    std::vector<std::string> seen;
    Runtime* rt = nullptr;
    void tick(Event& e) { seen.push_back(e.type() + "@" + std::to_string(int(toMs(rt->clock().now())))); }
};

TEST_F(FrameLoopTest, TimersFireInTimeOrderWithRepeatCountAndComplete) {
    TimeLog log;
    log.rt = &world.runtime;
    auto t = std::make_shared<Timer>(1000, 2);
    t->addEventListener(events::TIMER, Handler(&log, &TimeLog::tick));
    t->addEventListener(events::TIMER_COMPLETE, Handler(&log, &TimeLog::tick));
    auto late = std::make_shared<Timer>(1500, 1);
    late->addEventListener(events::TIMER, Handler(&log, &TimeLog::tick));
    t->start();
    late->start();
    t.reset();  // nobody holds them: running timers keep themselves alive
    late.reset();
    world.runtime.advanceTo(fromMs(10000));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"timer@1000", "timer@1500", "timer@2000", "timerComplete@2000"}));
}

TEST_F(FrameLoopTest, StoppedTimerDoesNotFireAndFramesTickAt60PerSecond) {
    TimeLog log;
    log.rt = &world.runtime;
    auto t = std::make_shared<Timer>(100, 0);
    t->addEventListener(events::TIMER, Handler(&log, &TimeLog::tick));
    t->start();
    world.runtime.advanceTo(fromMs(250));
    t->stop();
    world.runtime.advanceTo(fromMs(1000));
    EXPECT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(world.runtime.clock().frameCount(), 61);  // frames at 0, 16.7, ... 1000 ms
}

}  // namespace

namespace {

// The timeline phase walks the children as they were when it reached their parent: a clip a
// frame script takes away is not advanced, one it adds is first advanced at the next tick,
// and the tree keeps every change.
TEST_F(FrameLoopTest, FrameScriptsThatChangeTheTreeDuringTheTimelinePhase) {
    auto first = make<MovieClip>(l, door), second = make<MovieClip>(l, door), third = make<MovieClip>(l, door);
    auto added = make<MovieClip>(l, door);
    for (auto* c : {first.get(), second.get(), third.get()}) world.stage().addChild(c->shared());
    world.runtime.advanceFrames(2);  // the pending first-frame scripts, then frame 2
    ASSERT_EQ(first->currentFrame(), 2);
    first->addFrameScript(3, [&] {
        world.stage().removeChild(*second);
        world.stage().addChildAt(added, 0);
    });
    world.runtime.advanceFrames(1);
    EXPECT_EQ(first->currentFrame(), 3);
    EXPECT_EQ(second->currentFrame(), 2) << "taken away before its turn";
    EXPECT_EQ(third->currentFrame(), 3);
    EXPECT_EQ(added->currentFrame(), 1) << "added during the phase";
    ASSERT_EQ(world.stage().numChildren(), 3);
    EXPECT_EQ(world.stage().getChildAt(0), added);
    EXPECT_EQ(world.stage().getChildAt(2), third);
    world.runtime.advanceFrames(2);  // its first-frame script, then frame 2
    EXPECT_EQ(added->currentFrame(), 2);
    EXPECT_EQ(third->currentFrame(), 5);
}

}  // namespace
