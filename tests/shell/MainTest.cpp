// The shell's root clip on an in-memory shell module: start-up order, the second module
// container above mov1, the Menu key, and the interstitial schedule.
#include <gtest/gtest.h>

#include "runtime/Runtime.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "shell/Main.hpp"

namespace {

struct MainTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"/nonexistent-package-folder", 1}};
    std::shared_ptr<shell::Main> main;

    void SetUp() override {
        auto lib = std::make_shared<rt::Library>();
        rt::ImageDef img;
        img.name = "bg";
        img.bounds = {0, 0, 800, 480};
        img.decoded1x = std::make_shared<rt::Raster>();
        lib->images.push_back(img);
        rt::SymbolDef holder;
        holder.name = "Holder";
        holder.frames.resize(1);
        holder.frames[0].children.push_back(rt::Placement{});  // the backdrop picture
        rt::SymbolDef root;
        root.name = "Main";
        root.className = "Main";
        root.frames.resize(1);
        rt::Placement mov1;
        mov1.kind = rt::Placement::Kind::Symbol;
        mov1.ref = 0;
        mov1.name = "mov1";
        mov1.y = 25;
        root.frames[0].children.push_back(mov1);
        lib->symbols = {holder, root};
        lib->index();
        runtime.symbols().addLibrary(lib);
        shell::registerClasses(runtime.symbols());
        main = runtime.symbols().create<shell::Main>("Main");
        runtime.stage().addChild(main);
    }
};

TEST_F(MainTest, StartsAdsThenFrameOneTracesAndLoadsIntoMov1) {
    EXPECT_EQ(platform.lines().size(), 2u);  // ad init, banner: at construction
    EXPECT_EQ(main->getChildIndex(*main->game), 1);  // above mov1
    EXPECT_EQ(main->getChildIndex(*main->mov1), 0);
    runtime.advanceFrames(2);  // frame 1 runs its script; the load follows a frame later
    std::vector<std::string> lines = platform.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("ad init ", 0), 0u);
    EXPECT_EQ(lines[1], "ad banner adaptive center top");
    EXPECT_EQ(lines[2], "trace 480");  // height, then width
    EXPECT_EQ(lines[3], "trace 800");
    EXPECT_EQ(main->mov1->y(), 0);
    EXPECT_EQ(main->my_loader->parent(), main->mov1.get());
    // Neither the missing game module nor the absent second module shows or traces anything.
    EXPECT_EQ(main->game->numChildren(), 0);
    EXPECT_EQ(main->my_loader->numChildren(), 0);
    ASSERT_EQ(platform.logs().size(), 1u);  // only the game module's load, which has no handler
    EXPECT_NE(platform.logs()[0].find("game"), std::string::npos);
}

TEST_F(MainTest, MenuQuitsOtherKeysDoNothing) {
    for (unsigned k : {rt::keys::BACK, unsigned('A'), unsigned('Q')}) runtime.keyDown(k);
    EXPECT_FALSE(runtime.quitRequested());
    runtime.keyDown(rt::keys::MENU);
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(platform.lines().back(), "quit");
}

TEST_F(MainTest, TwoInterstitialsAtTwoAndFourMinutesThenNeverAgain) {
    platform.failInterstitial(1);
    runtime.advanceTo(rt::fromMs(119999));
    std::size_t before = platform.lines().size();
    runtime.advanceTo(rt::fromMs(120000));
    EXPECT_EQ(platform.lines().size(), before + 2);  // the request and its refusal
    runtime.advanceTo(rt::fromMs(60 * 60 * 1000));
    EXPECT_EQ(platform.lines().size(), before + 3);
    EXPECT_FALSE(main->timer->running());
}

}  // namespace
