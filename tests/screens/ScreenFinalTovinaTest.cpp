// The final screen on the real game package: what each control's release does, that the
// handler goes by the control it is registered on, that replay ends the screen on mouse up
// with a completion that stays on the screen, and how the screen looks (written to
// final_screen/ under the build folder).
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "game/registerClasses.hpp"
#include "game/src/ScreenFinalTovina.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/display/SimpleButton.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace {

// Loads the game package into a headless runtime, builds the final screen and plays it with
// pointer moves, presses and releases aimed at points measured on the stage. What happens comes
// back two ways: as text lines collected by the platform, which the fixture sorts into sounds and
// the rest by their prefix, and as completion events kept by probes hung on chosen objects. The
// screen wires its controls when it is added to the stage, so listeners that must hear everything
// go on first. Showing it also clears the lines, so that each test counts just what follows.
const std::filesystem::path kOut = std::filesystem::path(TD_BINARY_DIR) / "final_screen";

// Records every completion event that reaches the object it listens on.
struct CompletionProbe : rt::Receiver {
    // The routing is copied out while the handler runs, since the current target and phase belong
    // to that one step of the dispatch. The pointers are there to be compared and own nothing.
    struct Seen {
        rt::EventDispatcher* target;
        rt::EventDispatcher* currentTarget;
        bool bubbles;
        rt::EventPhase phase;
    };
    std::vector<Seen> seen;
    void onComplete(rt::Event& e) { seen.push_back({e.target(), e.currentTarget(), e.bubbles(), e.eventPhase()}); }
    // A probe hung on one object counts deliveries at that object alone, so an event that climbs
    // shows up in the probes of its ancestors.
    void listen(rt::EventDispatcher& on) {
        on.addEventListener(rt::events::COMPLETE, rt::Handler(this, &CompletionProbe::onComplete));
    }
};

// The runtime is built on the platform, so the platform must be declared first: members are made
// in this order and destroyed in reverse.
struct ScreenFinalTovinaTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};

    // What the controls sent out: the lines without the sounds that answer the presses.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // rfind with position 0 can match at the very start alone, so it works as a "starts with"
        // test; a line that merely contains "sound " further on is kept.
        for (const std::string& l : platform.lines())
            if (l.rfind("sound ", 0) != 0) out.push_back(l);
        return out;
    }
    int clicks() const {
        // The space that ends the prefix closes the name, so a sound whose name just begins with
        // ClickSound is not counted.
        return int(std::count_if(platform.lines().begin(), platform.lines().end(),
                                 [](const std::string& l) { return l.rfind("sound ClickSound ", 0) == 0; }));
    }
    std::shared_ptr<game::ScreenFinalTovina> screen;
    std::shared_ptr<rt::LoaderInfo> info;  // what the module would hold
    std::string webAddress;

    void SetUp() override {
        ASSERT_NO_THROW(fixture::loadGame(runtime));
        info = std::make_shared<rt::LoaderInfo>("https://cdn.example.org/game.tdm", "https://play.example.org/kids/");
        // Must be set before the address is worked out and the screen is made, as both come from
        // game code that may look at it. The expected line is then built with the game's own
        // function and window setting, so it follows them if they change.
        game::URLList::loaderInfo = info;
        webAddress = "open " + game::URLList::webAddress("play.example.org") + " " + settings::kLinkWindow;
        screen = rt::make<game::ScreenFinalTovina>();
    }
    // The loader info is a static that outlives the fixture; left set, it would leak into the next
    // test.
    void TearDown() override { game::URLList::loaderInfo.reset(); }

    void show() {
        runtime.stage().addChild(screen);
        runtime.advanceFrames(1);
        // Cleared after the frame, so lines sent while the screen sets itself up do not count as
        // answers to a press.
        platform.clearLines();
    }
    std::shared_ptr<rt::DisplayObject> control(const std::string& name) {
        auto c = screen->getChildByName(name);
        // EXPECT records the failure but does not leave the function, so null is still returned;
        // the names asked for must be in the art.
        EXPECT_TRUE(c) << "the screen has no " << name;
        return c;
    }
    rt::Point centreOf(const std::string& name) {
        rt::Rect b = control(name)->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // No frame is advanced here, so the tests rely on the controls answering within the pointer
    // calls themselves.
    void pressAndRelease(rt::Point p) {
        runtime.pointerMove(p.x, p.y);
        runtime.pointerDown();
        runtime.pointerUp();
    }
    // Renders the stage into final_screen/<name>.png and returns the frame.
    rt::Raster shoot(const std::string& name) {
        std::filesystem::create_directories(kOut);
        rt::Raster frame;
        // Cleared to black, which the screenshot test counts on to find pixels that nothing
        // painted.
        software::renderFrame(runtime.drawList(), 1, frame, 0x000000ff);
        std::string error;
        EXPECT_TRUE(headless::writePng(frame, (kOut / (name + ".png")).string(), &error)) << error;
        return frame;
    }
};

TEST_F(ScreenFinalTovinaTest, SetsItselfUpOnceWhenFirstAddedToTheStage) {
    for (const char* name : {"but1", "but2", "replayButton", "moreButton"})
        EXPECT_FALSE(control(name)->hasEventListener(rt::events::MOUSE_UP)) << name << " answers before it is shown";
    EXPECT_FALSE(screen->child<rt::DisplayObjectContainer>("but1")->buttonMode());

    show();
    // A listener still here would run the set-up again at the second addChild below.
    EXPECT_FALSE(screen->hasEventListener(rt::events::ADDED_TO_STAGE));
    EXPECT_TRUE(screen->child<rt::DisplayObjectContainer>("but1")->buttonMode());
    EXPECT_TRUE(screen->child<rt::DisplayObjectContainer>("but2")->buttonMode());
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::SimpleButton>(control("moreButton")));
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::SimpleButton>(control("replayButton")));

    // Shown a second time, it does not register its handler again: one release, one call.
    runtime.stage().removeChild(*screen);
    runtime.stage().addChild(screen);
    pressAndRelease(centreOf("but1"));
    // The whole list is compared: with the handler registered twice, one release would give four
    // lines instead of two.
    EXPECT_EQ(sent(), (std::vector<std::string>{"trace Button Event Web: goto1", webAddress}));
}

TEST_F(ScreenFinalTovinaTest, EachControlsReleaseSendsItsAction) {
    CompletionProbe onScreen;
    onScreen.listen(*screen);
    show();
    struct Case {
        const char* control;
        std::vector<std::string> lines;
        std::size_t completions;
        int clicks;  // the editor buttons click when pressed; the link badges are quiet
    };
    // The more button leaves a trace but opens no address, and replay sends no line at all, just
    // its completion.
    const Case cases[] = {
        {"moreButton", {"trace Button Event Web: moregames"}, 0, 1},
        {"but1", {"trace Button Event Web: goto1", webAddress}, 0, 0},
        {"but2", {"trace Button Event Web: goto2", webAddress}, 0, 0},
        {"replayButton", {}, 1, 1},
    };
    for (const Case& c : cases) {
        // Lines and completions are both emptied for each control, so that one case's results
        // cannot pass for the next one's.
        platform.clearLines();
        onScreen.seen.clear();
        pressAndRelease(centreOf(c.control));
        EXPECT_EQ(sent(), c.lines) << c.control;
        EXPECT_EQ(clicks(), c.clicks) << c.control;
        EXPECT_EQ(onScreen.seen.size(), c.completions) << c.control;
        // The probe hears the completion but does nothing about it, so the screen must still be in
        // place after replay too.
        EXPECT_TRUE(screen->stage()) << c.control << " took the screen off the stage by itself";
    }
}

TEST_F(ScreenFinalTovinaTest, AReleaseOverThePictureInsideABadgeCountsAsTheBadge) {
    show();
    for (auto [badge, action] : {std::pair{"but1", "goto1"}, std::pair{"but2", "goto2"}}) {
        auto icon = screen->child<rt::DisplayObjectContainer>(badge)->getChildByName("icon");
        ASSERT_TRUE(icon) << badge << " has no icon inside";
        rt::Rect b = icon->getBounds(nullptr);
        rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
        // Makes sure the release is really aimed at the inner picture. The event then starts at
        // the icon and not at the badge, so a handler that went by the target's name would find
        // "icon" and send the wrong action.
        ASSERT_EQ(runtime.pointer().targetAt(p).get(), icon.get()) << "the release would not land on the icon";
        platform.clearLines();
        pressAndRelease(p);
        EXPECT_EQ(sent(), (std::vector<std::string>{std::string("trace Button Event Web: ") + action,
                                                              webAddress}))
            << badge;
    }
}

TEST_F(ScreenFinalTovinaTest, ReplayGoesByTheReleaseNotByAClick) {
    CompletionProbe onScreen;
    onScreen.listen(*screen);
    show();
    // Pressed on the tablecloth, released on replay: no click, yet the screen is finished.
    runtime.pointerMove(560, 450);
    // The press and the release fall on different objects, so no click can come of it; a
    // completion can then be due to the release alone.
    runtime.pointerDown();
    runtime.pointerMove(centreOf("replayButton").x, centreOf("replayButton").y);
    runtime.pointerUp();
    EXPECT_EQ(onScreen.seen.size(), 1u);

    // Pressed on replay and released elsewhere: nothing.
    onScreen.seen.clear();
    runtime.pointerMove(centreOf("replayButton").x, centreOf("replayButton").y);
    runtime.pointerDown();
    runtime.pointerMove(560, 450);
    runtime.pointerUp();
    EXPECT_TRUE(onScreen.seen.empty());
    // Covers both halves of the test, as the lines were last cleared in show(). The sound of
    // pressing replay does not matter, because sent() leaves sounds out.
    EXPECT_TRUE(sent().empty());
}

TEST_F(ScreenFinalTovinaTest, ReleasingABadgeTwiceSendsItsActionTwice) {
    show();
    pressAndRelease(centreOf("but1"));
    pressAndRelease(centreOf("but1"));
    const std::string goto1 = "trace Button Event Web: goto1";
    // The order shows that each release sends its trace and address together, and that the handler
    // stays registered after the first.
    EXPECT_EQ(sent(), (std::vector<std::string>{goto1, webAddress, goto1, webAddress}));
    EXPECT_TRUE(screen->stage());
}

TEST_F(ScreenFinalTovinaTest, TheCompletionStaysOnTheScreen) {
    auto frame = rt::make<rt::Sprite>();
    runtime.stage().addChild(frame);
    // One probe on the screen, two on its ancestors and one on the button inside it, all hung
    // before the screen is added, so a completion sent from the wrong place or passed upwards is
    // caught.
    CompletionProbe onScreen, onFrame, onStage, onButton;
    onScreen.listen(*screen);
    onFrame.listen(*frame);
    onStage.listen(runtime.stage());
    onButton.listen(*control("replayButton"));
    frame->addChild(screen);
    runtime.advanceFrames(1);

    pressAndRelease(centreOf("replayButton"));
    // ASSERT, because the checks below read the first entry.
    ASSERT_EQ(onScreen.seen.size(), 1u);
    EXPECT_EQ(onScreen.seen[0].target, screen.get());
    EXPECT_EQ(onScreen.seen[0].currentTarget, screen.get());
    EXPECT_FALSE(onScreen.seen[0].bubbles);
    EXPECT_EQ(onScreen.seen[0].phase, rt::EventPhase::AtTarget);
    EXPECT_TRUE(onFrame.seen.empty()) << "the completion climbed to the screen's parent";
    EXPECT_TRUE(onStage.seen.empty()) << "the completion climbed to the stage";
    EXPECT_TRUE(onButton.seen.empty()) << "the completion was sent on the button";
}

// The frame takes the screen away inside the completion; the screen then hears nothing more.
struct RemovesOnComplete : rt::Receiver {
    // A share of the ownership, so that the screen lives on after it is taken from its parent in
    // the middle of its own dispatch.
    std::shared_ptr<rt::DisplayObject> screen;
    int completions = 0;
    void onComplete(rt::Event&) {
        ++completions;
        // The screen has a parent just while it is on display, so this handler suits a single
        // completion; counting first records it whatever the removal sets off.
        screen->parent()->removeChild(*screen);
    }
};

TEST_F(ScreenFinalTovinaTest, RemovedInsideItsCompletionItTakesNoMoreInput) {
    RemovesOnComplete frame;
    frame.screen = screen;
    screen->addEventListener(rt::events::COMPLETE, rt::Handler(&frame, &RemovesOnComplete::onComplete));
    show();
    // Both points are measured while the screen is still on the stage, as the later presses must
    // go where its controls used to be.
    rt::Point replay = centreOf("replayButton"), but1 = centreOf("but1");
    pressAndRelease(replay);
    EXPECT_EQ(frame.completions, 1);
    EXPECT_FALSE(screen->stage());
    // Drops the sound of the first replay press, so that the check below can ask for no lines
    // whatever, sounds included.
    platform.clearLines();
    pressAndRelease(replay);
    pressAndRelease(but1);
    EXPECT_EQ(frame.completions, 1);
    EXPECT_TRUE(platform.lines().empty()) << "not even a click";
}

// Every control is big enough for a finger, on the stage, off its bottom edge and clear of
// the logo's corner and the sound button; replay is the biggest of them.
TEST_F(ScreenFinalTovinaTest, ControlsAreBigAndClearOfTheCornersAndTheEdge) {
    show();
    const rt::Rect logo{0, 0, 100, 100}, sound{740, 0, 60, 60};
    double largest = 0;
    std::string largestName;
    for (const char* name : {"but1", "but2", "moreButton", "replayButton"}) {
        rt::Rect b = control(name)->getBounds(nullptr);
        EXPECT_GE(b.width, 64) << name;
        EXPECT_GE(b.height, 64) << name;
        EXPECT_GE(b.x, 0) << name;
        EXPECT_LE(b.right(), 800) << name;
        EXPECT_LE(b.bottom(), 470) << name << " sits on the bottom edge";
        EXPECT_FALSE(b.intersects(logo)) << name << " covers the logo";
        EXPECT_FALSE(b.intersects(sound)) << name << " covers the sound button";
        // A strict comparison keeps the earlier name on a tie. As replay comes last in the list,
        // it must be larger than the others and not just equal: areas 9000 and then 9000 would
        // leave the earlier button's name.
        if (b.width * b.height > largest) largest = b.width * b.height, largestName = name;
    }
    EXPECT_EQ(largestName, "replayButton");
}

TEST_F(ScreenFinalTovinaTest, ScreenshotsAtRestAndWithThePointerOverReplay) {
    show();
    // Taken before the pointer goes near replay, so it holds the up look to compare with.
    rt::Raster rest = shoot("rest");
    rt::Point replay = centreOf("replayButton");
    runtime.pointerMove(replay.x, replay.y);
    auto button = std::dynamic_pointer_cast<rt::SimpleButton>(control("replayButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->look(), rt::SimpleButton::Look::Over);
    rt::Raster over = shoot("over_replay");

    // The loop uses one index for both pictures, so they must be of equal size.
    ASSERT_EQ(rest.rgba.size(), over.rgba.size());
    rt::Rect b = button->getBounds(nullptr);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < rest.height; ++y)
        for (int x = 0; x < rest.width; ++x) {
            // Four bytes a pixel, row after row: in a picture 800 wide, pixel (10, 2) starts at (2
            // * 800 + 10) * 4 = 6440.
            std::size_t i = (std::size_t(y) * std::size_t(rest.width) + std::size_t(x)) * 4;
            bool differs = rest.rgba[i] != over.rgba[i] || rest.rgba[i + 1] != over.rgba[i + 1] ||
                           rest.rgba[i + 2] != over.rgba[i + 2];
            // The button's bounds are widened by 8 pixels a side, so art that spills a little past
            // them still counts as the button. Bounds from 300 to 400 take in x from 292 to 407.
            bool inside = x >= b.x - 8 && x < b.right() + 8 && y >= b.y - 8 && y < b.bottom() + 8;
            if (differs) ++(inside ? changedInside : changedOutside);
        }
    EXPECT_GT(changedInside, 2000) << "the over look hardly differs from the up look";
    EXPECT_EQ(changedOutside, 0) << "hovering replay changed the picture elsewhere";

    // The whole stage is painted: no hole shows the black clear colour.
    int black = 0;
    // Each comparison adds 0 or 1. Art painted in pure black would be counted as well, so the
    // screen's picture must have none.
    for (std::size_t i = 0; i < rest.rgba.size(); i += 4)
        black += rest.rgba[i] == 0 && rest.rgba[i + 1] == 0 && rest.rgba[i + 2] == 0;
    EXPECT_EQ(black, 0);
}

}  // namespace
