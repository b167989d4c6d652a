// The game frame: start-up, the screen sequence, layering, the guarded handlers and the
// sound control, on an in-memory module.
#include <gtest/gtest.h>

#include "FrameFixture.hpp"
#include "game/customEvents/CustomEvent.hpp"

using framefixture::Module;
using framefixture::World;
using Strings = std::vector<std::string>;

namespace {

TEST(Frame, LoadCompleteBringsCursorAndPreloaderAndProgressTracesOnlyAtOneHundred) {
    Module m;
    World w(m);
    EXPECT_EQ(w.traces(), (Strings{"Game Loaded!", "CursorClass onAddedToStage"}));
    EXPECT_EQ(w.layers(), (Strings{"CursorView", "PreloaderView"}));
    w.runtime.advanceFrames(1);  // the cursor brings itself to the front on its tick
    EXPECT_EQ(w.layers(), (Strings{"PreloaderView", "CursorView"}));
    EXPECT_FALSE(w.platform.pointerVisible());
    EXPECT_EQ(w.frame->soundButton, nullptr);  // no soundtrack before the play button
}

TEST(Frame, PlayButtonWorksOnlyOnFrameNinetyAndSendsOneCompletedEvent) {
    Module m;
    World w(m);
    w.runtime.advanceFrames(40);
    w.releaseOn(*w.frame->preloader->getChildByName("playBut"));
    EXPECT_NE(w.frame->preloader->parent(), nullptr);
    w.finishPreloader();
    EXPECT_EQ(w.frame->preloader->parent(), nullptr);
    w.runtime.advanceFrames(1);
    EXPECT_EQ(w.layers(), (Strings{"CoverView", "SoundButtonView", "LogoView", "CursorView"}));
    EXPECT_EQ(w.frame->soundButton->currentFrameLabel(), "unmute");
    Strings lines = w.platform.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "sound SoundtrackSound 1"), 1);
}

TEST(Frame, PlayThroughsMakeNewScreensAndKeepTheLongLivedObjects) {
    Module m;
    World w(m);
    w.finishPreloader();
    auto cursor = w.frame->cursor;
    auto sound = w.frame->soundButton;
    auto logo = w.frame->logo;
    std::vector<std::shared_ptr<rt::MovieClip>> first;
    for (int round = 0; round < 2; ++round) {
        auto cover = w.frame->cover;
        w.play();
        EXPECT_EQ(cover->parent(), nullptr);
        ASSERT_EQ(w.frame->gameArray.size(), 3u);
        EXPECT_EQ(w.frame->gameIndex, 0);
        for (int i = 0; i < 3; ++i) {
            auto screen = w.frame->gameArray[std::size_t(i)];
            if (round == 1) {
                EXPECT_NE(screen, first[std::size_t(i)]) << "screen " << i << " was reused";
            }
            EXPECT_EQ(screen->parent(), w.frame.get());
            w.runtime.advanceFrames(1);
            EXPECT_EQ(w.layers().back(), "CursorView");
            EXPECT_EQ(w.layers(), (Strings{screen->symbol()->name, "SoundButtonView", "LogoView", "CursorView"}));
            w.finishScreen();
            EXPECT_EQ(screen->parent(), nullptr);  // removed before its dispatch returned
        }
        if (round == 0) first = w.frame->gameArray;
        EXPECT_NE(w.frame->cover, cover);
        EXPECT_EQ(w.layers(), (Strings{"CursorView", "CoverView", "SoundButtonView", "LogoView"}));
        w.runtime.advanceFrames(1);
        EXPECT_EQ(w.layers(), (Strings{"CoverView", "SoundButtonView", "LogoView", "CursorView"}));
    }
    EXPECT_EQ(w.frame->cursor, cursor);
    EXPECT_EQ(w.frame->soundButton, sound);
    EXPECT_EQ(w.frame->logo, logo);
    Strings t = w.traces();
    EXPECT_EQ(std::count(t.begin(), t.end(), "initGame()"), 2);
}

TEST(Frame, StrayCompletionsChangeNothing) {
    Module m;
    World w(m);
    w.finishPreloader();
    w.play();
    auto shop = w.frame->gameArray[0];
    // A child's completion does not bubble (the bubble sends one when it closes after 5 s);
    // a second "completedEvent" finds no listener.
    w.runtime.advanceTo(w.runtime.clock().now() + rt::fromMs(6000));
    shop->getChildAt(0)->dispatchEvent(rt::Event(rt::events::COMPLETE));
    w.runtime.stage().dispatchEvent(game::CustomEvent(game::CustomEvent::COMPLETE, game::emptyData(), true));
    EXPECT_EQ(w.frame->gameIndex, 0);
    EXPECT_EQ(shop->parent(), w.frame.get());
    w.finishScreen();
    EXPECT_EQ(w.frame->gameIndex, 1);
    // The removed shop's completion is no longer heard, although it was registered twice.
    shop->dispatchEvent(rt::Event(rt::events::COMPLETE));
    EXPECT_EQ(w.frame->gameIndex, 1);
    EXPECT_EQ(w.frame->gameArray[1]->parent(), w.frame.get());
}

TEST(Frame, OneRollOutSendsOneRollOutBroadcastAfterManyPlays) {
    struct Count : rt::Receiver {
        int n = 0;
        void on(rt::Event&) { ++n; }
    } count;
    Module m;
    World w(m);
    w.runtime.stage().addEventListener(game::CustomEvent::ROLL_OUT, rt::Handler(&count, &Count::on));
    w.finishPreloader();
    for (int round = 0; round < 3; ++round) {
        w.play();
        for (int i = 0; i < 3; ++i) w.finishScreen();
    }
    w.play();
    w.runtime.pointerLeave();
    EXPECT_EQ(count.n, 1);
}

TEST(Frame, GuardedHandlersStopAtTheFailingStepAndTraceIt) {
    {
        Module m;
        m.dropChild("CoverView", "moreButton");
        World w(m);
        w.finishPreloader();
        EXPECT_NE(w.traces().back().find("moreButton"), std::string::npos) << w.traces().back();
        // The cover was added and its play button wired before the failure; the sound button
        // and the logo were not brought up again.
        EXPECT_EQ(w.layers(), (Strings{"CursorView", "SoundButtonView", "LogoView", "CoverView"}));
        w.play();
        EXPECT_EQ(w.frame->gameArray.size(), 3u);
    }
    {
        Module m;
        m.rename("ScreenKitchen", "NoKitchen");
        World w(m);
        w.finishPreloader();
        w.play();
        Strings t = w.traces();
        EXPECT_EQ(t[t.size() - 2], "initGame()");
        EXPECT_EQ(t.back(), "ArgumentError: unknown symbol ScreenKitchen");
        EXPECT_TRUE(w.frame->gameArray.empty());  // stopped before the screens were kept
        EXPECT_EQ(w.frame->cover->parent(), nullptr);
    }
    {
        Module m;
        m.dropChild("ScreenKitchen", "arrow");
        World w(m);
        w.finishPreloader();
        w.play();
        w.finishScreen();
        EXPECT_EQ(w.traces().back().rfind("main - TypeError: ", 0), 0u) << w.traces().back();
        EXPECT_EQ(w.frame->gameIndex, 1);
        EXPECT_EQ(w.frame->gameArray[1]->parent(), w.frame.get());  // added; its set-up failed part way
    }
}

TEST(Frame, MutingSilencesTheMixLetsTheSoundtrackRunAndSurvivesAPlayThrough) {
    Module m;
    World w(m);
    auto& mixer = w.runtime.mixer();
    w.finishPreloader();
    auto channel = w.frame->soundChannel;
    w.releaseOn(*w.frame->soundButton);  // mute
    EXPECT_FALSE(w.frame->isSoundOn);
    EXPECT_EQ(w.frame->soundButton->currentFrame(), 2);
    mixer.setPullMode(true);
    std::vector<std::int16_t> out(2 * 4410, 5);
    mixer.render(out.data(), 4410);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));
    w.play();
    for (int i = 0; i < 3; ++i) w.finishScreen();
    EXPECT_EQ(w.frame->soundButton->currentFrame(), 2);  // still off after the play-through
    EXPECT_EQ(w.frame->soundChannel, channel);           // the same pass: no restart
    w.releaseOn(*w.frame->soundButton);                  // one release unmutes, and only that
    EXPECT_TRUE(w.frame->isSoundOn);
    EXPECT_EQ(w.frame->soundButton->currentFrame(), 1);
    mixer.render(out.data(), 4410);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](std::int16_t v) { return v != 0; }));
    w.runtime.advanceTo(w.runtime.clock().now() + rt::fromMs(80000));  // the soundtrack loops
    EXPECT_NE(w.frame->soundChannel, channel);
}

// The end of a play-through applies the chosen sound state again, on or off: the volume is
// set once more, the button leaves its start picture, and one release changes the state.
TEST(Frame, TheEndOfAPlayThroughAppliesTheSoundStateAgain) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "sound on");
        Module m;
        World w(m);
        w.finishPreloader();
        if (muted) w.releaseOn(*w.frame->soundButton);
        if (muted) {
            EXPECT_EQ(w.frame->soundButton->currentFrame(), 2);
        } else {
            EXPECT_EQ(w.frame->soundButton->currentFrameLabel(), "unmute") << "the start picture until a play-through ends";
        }
        w.play();
        w.finishScreen();
        w.finishScreen();
        w.platform.clearLines();
        w.finishScreen();
        Strings lines = w.platform.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), muted ? "volume 0" : "volume 1"), 1);
        EXPECT_EQ(w.runtime.mixer().volume(), muted ? 0 : 1);
        EXPECT_EQ(w.frame->soundButton->currentFrame(), muted ? 2 : 1);
        EXPECT_EQ(w.frame->isSoundOn, !muted);
        w.releaseOn(*w.frame->soundButton);
        EXPECT_EQ(w.frame->isSoundOn, muted);
        EXPECT_EQ(w.frame->soundButton->currentFrame(), muted ? 1 : 2);
    }
}

}  // namespace
