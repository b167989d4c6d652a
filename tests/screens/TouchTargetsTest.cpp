// Everything a child presses, in the shop, the kitchen and around them, is big enough for a
// finger on a small phone: 44 CSS px each way where an 844x390 screen shows the stage at
// 589x353 (60 stage units), measured through the middle of what is shown, where presses hit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/display/SimpleButton.hpp"
#include "screens/KitchenScene.hpp"

namespace {

constexpr double kFingerUnits = 44.0 * 480 / 353;  // 59.8

// Bounds of the visible parts of a subtree, whatever their alpha: a clear part still takes
// presses.
rt::Rect visibleBounds(rt::DisplayObject& o) {
    if (!o.visible()) return {};
    rt::DisplayObjectContainer* c = o.asContainer();
    if (!c || dynamic_cast<rt::SimpleButton*>(&o)) return o.getBounds(nullptr);
    rt::Rect r;
    for (auto& k : c->children()) r = r.united(visibleBounds(*k));
    return r;
}

// How far presses reach the object along each axis, through the middle of what it shows: the
// unbroken run of hits that holds the middle.
struct Reach {
    double across = 0, down = 0;
};
Reach reachOf(rt::DisplayObject& o) {
    const rt::Rect b = visibleBounds(o);
    const rt::Point mid{b.x + b.width / 2, b.y + b.height / 2};
    const rt::Matrix m = o.concatenatedMatrix();
    auto hits = [&](rt::Point p) { return o.hitTest(p, m).hit; };
    auto run = [&](rt::Point step) {
        double n = 0;
        for (int side : {-1, 1})
            for (rt::Point p = mid; hits(p) && n < 1000; p = {p.x + side * step.x, p.y + side * step.y}) n += 1;
        return (n - 1) * std::hypot(step.x, step.y);  // the middle was counted twice
    };
    if (!hits(mid)) return {};
    return {run({0.5, 0}), run({0, 0.5})};
}

void expectFingerSized(rt::DisplayObject& o, const std::string& what) {
    const Reach r = reachOf(o);
    EXPECT_GE(r.across, kFingerUnits) << what << " is " << r.across << " wide where it is pressed";
    EXPECT_GE(r.down, kFingerUnits) << what << " is " << r.down << " tall where it is pressed";
}

struct KitchenTargets : ::testing::Test, kitchen::KitchenScene {
    void expectAll(std::initializer_list<const char*> paths) {
        for (const char* p : paths) expectFingerSized(*at<rt::DisplayObject>(p), p);
    }
};

TEST_F(KitchenTargets, EveryItemAndControlOfTheStepsIsFingerSized) {
    startState();
    // Pressed from their places on the worktop and the shelf, and the controls.
    expectAll({"turkey_dish", "spoon", "pie", "cream", "salad", "oranges", "lemons", "plates", "oven/button",
               "oven/door", "moreButton"});
    // What a step shows before it is pressed: the dish at its working place, the roast in the
    // open oven and in its dish, and the arrow. Carried things may be pressed again after a miss.
    show("turkey_dish_dummy");
    stopAt("oven/door", "pause");
    show("oven/door/turkey_oven/cooked");
    show("oven/door/turkey_oven/plate");
    show("turkey_dish/turkey/cooked");
    at("turkey_dish/turkey/raw")->setVisible(false);
    for (const char* p : {"arrow", "turkey", "plate", "turkey_cooked"}) show(p);
    expectAll(
        {"turkey_dish_dummy", "oven/door/turkey_oven", "turkey_dish", "arrow", "turkey", "plate", "turkey_cooked"});
}

// The shop as placed, without its play: every grocery and basket, the two taken from the
// baskets, the arrow and the more button.
struct ShopArt : rt::MovieClip {};

TEST(ShopTargets, EveryGroceryBasketAndControlIsFingerSized) {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    fixture::loadGame(runtime);
    runtime.symbols().registerClass<ShopArt>("ScreenShoppingTovina");
    auto shop = std::dynamic_pointer_cast<rt::MovieClip>(runtime.symbols().instantiate("ScreenShoppingTovina"));
    ASSERT_TRUE(shop);
    runtime.stage().addChild(shop);
    for (const char* name : {"turkey", "potatoes", "lettuce", "carrots", "oranges", "butter", "bread", "juice",
                             "potatoes_basket", "carrots_basket", "arrow", "moreButton"}) {
        std::shared_ptr<rt::DisplayObject> o = shop->getChildByName(name);
        ASSERT_TRUE(o) << name;
        o->setVisible(true);
        expectFingerSized(*o, name);
    }
}

// The frame's own controls, each symbol as placed at the frame where it waits for a press:
// the preloader's play and link buttons, the cover's, the final screen's, the sound button and
// the logo.
struct PlainArt : rt::MovieClip {};

TEST(FrameTargets, EveryButtonAroundThePlayIsFingerSized) {
    struct Case {
        const char* symbol;
        int frame;
        std::vector<const char*> controls;  // none: the symbol is the control itself
    };
    const Case cases[] = {
        {"PreloaderView", 90, {"playBut", "allBtn", "link1Btn", "link2Btn", "link3Btn", "link4Btn"}},
        {"CoverView", 1, {"playButton", "moreGames", "moreButton"}},
        {"ScreenFinalTovina", 1, {"but1", "but2", "moreButton", "replayButton"}},
        {"SoundButtonView", 1, {}},
        {"SoundButtonView", 2, {}},
        {"LogoView", 1, {}},
    };
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    fixture::loadGame(runtime);
    for (const char* plain : {"PreloaderView", "ScreenFinalTovina", "LogoView", "SoundButtonView"})
        runtime.symbols().registerClass<PlainArt>(plain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        auto clip = std::dynamic_pointer_cast<rt::MovieClip>(runtime.symbols().instantiate(c.symbol));
        ASSERT_TRUE(clip);
        runtime.stage().addChild(clip);
        clip->gotoAndStop(c.frame);
        if (c.controls.empty()) expectFingerSized(*clip, c.symbol);
        for (const char* name : c.controls) {
            std::shared_ptr<rt::DisplayObject> o = clip->getChildByName(name);
            ASSERT_TRUE(o) << name;
            expectFingerSized(*o, name);
        }
        runtime.stage().removeChild(*clip);
    }
}

}  // namespace
