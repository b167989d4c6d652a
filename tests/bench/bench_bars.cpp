// The dressed bars on the real game's screens: what following the stage costs on a frame in
// which only what moves over the backdrop changed (every frame of play), what a screen change
// costs (new bars for a phone page and a desktop window), and a backdrop seen the first time.

#include <benchmark/benchmark.h>

#include "backends/common/SideBars.hpp"
#include "backends/headless/HeadlessApp.hpp"
#include "backends/headless/Player.hpp"
#include "support/AppRuntime.hpp"

namespace {

// The shop with the turkey carried at two places, and the kitchen, as the game draws them.
struct Screens {
    headless::HeadlessApp app{{.runtime = {TD_PACKAGE_DIR, 1}}};  // its libraries hold the lists' pictures
    rt::DrawList shopHere, shopThere, kitchen;

    Screens() {
        app.start({backend::registerAll, fixture::shellPackage()});
        headless::Player player(app, {});
        for (const char* line : {"wait 2s", "click PreloaderView.playBut", "wait 1s", "click CoverView.playButton",
                                 "wait 500ms", "press ScreenShoppingTovina.turkey", "move 300 200", "frames 2"})
            player.command(line);
        shopHere = app.runtime().drawList();
        player.command("move 20 300");
        player.command("frames 2");
        shopThere = app.runtime().drawList();
        player.command("release ScreenShoppingTovina.turkey");
        const std::string cart = " ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
        for (const char* g :
             {"turkey", "potatoes_basket", "carrots_basket", "lettuce", "oranges", "butter", "bread", "juice"})
            player.command(std::string("drag ScreenShoppingTovina.") + g + cart);
        for (const char* line : {"wait 6s", "click ScreenShoppingTovina.arrow", "wait 5s"}) player.command(line);
        kitchen = app.runtime().drawList();
    }
};

// A device's canvas that takes the bars and paints nothing.
struct NullCanvas : backend::Canvas {
    void fillRect(int, int, int, int, backend::Colour) override {}
    void fillTriangles(const std::vector<backend::Vertex>&, const std::vector<int>&, backend::Colour) override {}
    bool hasFont() const override { return false; }
    int measureText(const std::string&, int) override { return 0; }
    void drawText(const std::string&, int, backend::Colour, int, int) override {}
    void drawPixels(const backend::Pixels&, int, int, int, int) override {}
};

const Screens& screens() {
    static const Screens s;
    return s;
}

void BM_BarsFollowAFrameOfPlay(benchmark::State& state) {
    const Screens& s = screens();
    backend::SideBars bars;
    const backend::Layout layout = backend::computeLayout(2532, 1170);
    NullCanvas canvas;
    bars.follow(s.shopHere, layout);
    bars.paint(canvas);
    bool here = false;
    for (auto _ : state) {
        here = !here;
        benchmark::DoNotOptimize(bars.follow(here ? s.shopHere : s.shopThere, layout));
    }
    state.counters["items"] = double(s.shopHere.size());
}
BENCHMARK(BM_BarsFollowAFrameOfPlay)->Unit(benchmark::kMicrosecond);

// A phone's page at 3x (844x390 CSS pixels) and a 1920x1080 window.
void BM_BarsForANewScreen(benchmark::State& state) {
    const Screens& s = screens();
    backend::SideBars bars;
    const backend::Layout layout =
        state.range(0) ? backend::computeLayout(2532, 1170) : backend::computeLayout(1920, 1080);
    bool shop = false;
    NullCanvas canvas;
    for (auto _ : state) {
        shop = !shop;
        bars.follow(shop ? s.shopHere : s.kitchen, layout);
        bars.paint(canvas);
    }
}
BENCHMARK(BM_BarsForANewScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BarsForABackdropSeenFirst(benchmark::State& state) {
    const Screens& s = screens();
    const backend::Layout layout = backend::computeLayout(2532, 1170);
    NullCanvas canvas;
    for (auto _ : state) {
        backend::SideBars bars;
        bars.follow(s.kitchen, layout);
        bars.paint(canvas);
    }
}
BENCHMARK(BM_BarsForABackdropSeenFirst)->Unit(benchmark::kMillisecond);

}  // namespace
