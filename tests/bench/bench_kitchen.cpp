// The busiest real moment: the kitchen mid-play, the first item carried around by the pointer
// while the hand and the screen's animations run. Per frame: the runtime's tick (logic, frame
// scripts, listeners, the pointer's re-check) and the draw list, apart from rasterising.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/src/DraggableElement.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace {

void BM_KitchenMidPlayFrame(benchmark::State& state) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {TD_PACKAGE_DIR, 1});
    try {
        fixture::loadGame(runtime);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    auto kitchen = rt::make<game::ScreenKitchen>();
    runtime.stage().addChild(kitchen);
    // The opening words are over and the hand points at the first item to take.
    runtime.advanceTo(rt::fromMs(5000));
    auto item = kitchen->child<game::DraggableElement>("turkey_dish");
    auto reaches = [&](rt::Point p) {
        for (auto* o = runtime.pointer().targetAt(p).get(); o; o = o->parent())
            if (o == item.get()) return true;
        return false;
    };
    const rt::Rect b = item->getBounds(nullptr);
    rt::Point at{b.x + b.width / 2, b.y + b.height / 2};
    for (double y = b.y + 1; y < b.bottom() && !reaches(at); y += 3)
        for (double x = b.x + 1; x < b.right() && !reaches(at); x += 3) at = {x, y};
    runtime.pointerMove(at.x, at.y);
    runtime.advanceFrames(2);
    runtime.pointerDown();
    const rt::Point start{item->x(), item->y()};
    std::size_t items = 0;
    double angle = 0;
    for (auto _ : state) {
        angle += 0.05;
        runtime.pointerMove(at.x + 120 * std::cos(angle), at.y + 60 * std::sin(angle));
        runtime.advanceFrames(1);
        rt::DrawList list = runtime.drawList();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["draw_items"] = double(items);
    // The item follows the pointer: the benchmark measures a carry, not an idle screen.
    if (item->x() == start.x && item->y() == start.y) state.SkipWithError("the item was not carried");
}
BENCHMARK(BM_KitchenMidPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
