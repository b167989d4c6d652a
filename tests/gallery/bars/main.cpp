// The bars gallery: every main screen as a phone, a tablet (under the house banner) and
// desktop windows show it, the whole output with the dressed bars around the stage, written to
// be looked at (SideBarsTest checks the bars). Run it with the bars_gallery target; the
// pictures land in the build folder's bars_art/.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/AdPainter.hpp"
#include "backends/common/Layout.hpp"
#include "backends/common/SideBars.hpp"
#include "backends/headless/HeadlessApp.hpp"
#include "backends/headless/Player.hpp"
#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "support/AppRuntime.hpp"
#include "support/RasterCanvas.hpp"

namespace {

struct Output {
    const char* name;
    int width, height;
    bool banner;  // the house banner in its strip, as it is once it has come
};
// A wide phone's page and a tablet's in CSS pixels, and two desktop windows.
const Output kOutputs[] = {{"phone", 844, 390, false},
                           {"tablet", 1024, 768, true},
                           {"desktop", 1280, 720, false},
                           {"desktop_16x10", 1280, 800, true}};

struct Moment {
    const char* name;
    std::vector<std::string> lines;  // the player's commands that lead there from the one before
};

std::vector<Moment> moments() {
    const std::string cart = " ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox";
    std::vector<std::string> shop = {"release ScreenShoppingTovina.turkey"};
    for (const char* g :
         {"turkey", "potatoes_basket", "carrots_basket", "lettuce", "oranges", "butter", "bread", "juice"})
        shop.push_back(std::string("drag ScreenShoppingTovina.") + g + cart);
    shop.insert(shop.end(), {"wait 6s", "click ScreenShoppingTovina.arrow", "wait 5s"});
    const std::string plate = " ScreenKitchen.turkey_done.hitTestBox";
    return {
        {"loading", {"frames 1"}},
        {"preloader", {"wait 2s"}},
        {"cover", {"click PreloaderView.playBut", "wait 1s"}},
        {"shop", {"click CoverView.playButton", "wait 500ms"}},
        // A grocery carried to the stage's left edge: the bars stay as they are.
        {"shop_carried_to_the_edge", {"press ScreenShoppingTovina.turkey", "move 0 300", "frames 3"}},
        {"kitchen", shop},
        {"final",
         {"drag ScreenKitchen.turkey_dish.hitTestBox ScreenKitchen.turkey_dish_dummy.hitTestBox",
          "drag ScreenKitchen.spoon ScreenKitchen.bowl.hitTestBox",
          "wait 2s",
          "drag ScreenKitchen.turkey_dish_dummy.hitTestBox ScreenKitchen.oven.door.hitTestBox",
          "wait 1s",
          "click ScreenKitchen.oven.button",
          "drag ScreenKitchen.pie ScreenKitchen.pie_dummy.hitTestBox",
          "drag ScreenKitchen.cream ScreenKitchen.pie_dummy.hitTestBox",
          "wait 2s",
          "click ScreenKitchen.oven.door",
          "wait 1s",
          "drag ScreenKitchen.oven.door.turkey_oven.hitTestBox ScreenKitchen.turkey_dish.hitTestBox",
          "click ScreenKitchen.oven.door",
          "wait 1s",
          "drag ScreenKitchen.plates" + plate,
          "drag ScreenKitchen.turkey_dish.hitTestBox" + plate,
          "drag ScreenKitchen.salad" + plate,
          "drag ScreenKitchen.oranges" + plate,
          "drag ScreenKitchen.lemons" + plate,
          "click ScreenKitchen.arrow",
          "wait 2s"}},
    };
}

// The whole output as a device shows it: the stage where the layout puts it, the bars
// around it, and the banner over its strip.
rt::Raster outputPicture(const rt::DrawList& list, const Output& o) {
    const backend::Layout layout = backend::computeLayout(o.width, o.height);
    rt::Raster out{o.width, o.height, std::vector<std::uint8_t>(std::size_t(o.width) * std::size_t(o.height) * 4, 0)};
    rt::Raster stage;
    software::renderFrame(list, layout.scale, stage, 0x000000ff);
    for (int y = 0; y < stage.height && layout.stage.y + y < out.height; ++y)
        std::copy_n(
            &stage.rgba[std::size_t(y) * std::size_t(stage.width) * 4], std::size_t(stage.width) * 4,
            &out.rgba[(std::size_t(layout.stage.y + y) * std::size_t(o.width) + std::size_t(layout.stage.x)) * 4]);
    fixture::RasterCanvas canvas(out);
    backend::SideBars bars;
    bars.follow(list, layout);
    bars.paint(canvas);
    if (o.banner) backend::AdPainter(canvas).drawBanner(layout.banner);
    return out;
}

// Replays the moments in the real app and writes each output of each.
int writeGallery(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    headless::HeadlessApp app({.runtime = {TD_PACKAGE_DIR, 1}});
    if (std::optional<std::string> why = app.start({backend::registerAll, fixture::shellPackage()})) {
        std::fprintf(stderr, "bars_gallery: %s\n", why->c_str());
        return 1;
    }
    headless::Player player(app, {});
    int written = 0;
    for (const Moment& m : moments()) {
        for (const std::string& line : m.lines) player.command(line);
        const rt::DrawList list = app.runtime().drawList();
        for (const Output& o : kOutputs) {
            const std::filesystem::path file = folder / (std::string(m.name) + "_" + o.name + ".png");
            std::string error;
            if (!headless::writePng(outputPicture(list, o), file.string(), &error)) {
                std::fprintf(stderr, "bars_gallery: %s\n", error.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("bars_gallery: %d pictures in %s\n", written, folder.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: td_bars_gallery FOLDER\n");
        return 2;
    }
    try {
        return writeGallery(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bars_gallery: %s\n", e.what());
        return 1;
    }
}
