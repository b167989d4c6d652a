// Timelines: frames, labels, scripts, looping and timeline children.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"

using namespace rt;

namespace {

// Drives MovieClip playheads through a small library and a test world, checking how frames decide
// children, scripts, labels and sounds. SetUp runs before each test and builds a five-frame clip:
// a named symbol spans frames 2 to 4, a picture lies on all five, and frame 3 has a label. It ends
// with done(), whose result the tests hand to make to get clips. A clip has to be on the stage
// before advanceFrames moves it, so tests that need no ticks steer it with gotoAndStop alone.
struct TimelineTest : ::testing::Test, fixture::WorldWithLibrary {
    int anim = 0;
    void SetUp() override {
        int pic = lib.image("p", {0, 0, 10, 10});
        int star = lib.clip("Star");
        lib.place(star, 1, Placement::Kind::Picture, pic, "", 1, 1);
        anim = lib.clip("Anim", 5);
        lib.place(anim, 1, Placement::Kind::Symbol, star, "star", 2, 4, 10, 0);  // frames 2..4
        // Timeline frames count from 1 but this vector counts from 0, so index 2 is frame 3. The
        // symbol is the only child placed so far, hence children[0]; it stands at x 10 on frame 2
        // and at x 20 on frame 3.
        lib.sym(anim).frames[2].children[0].x = 20;                              // moves on frame 3
        lib.place(anim, 2, Placement::Kind::Picture, pic, "bg", 1, 5);
        lib.label(anim, "middle", 3);
        l = lib.done();
    }
};

TEST_F(TimelineTest, GotoByNumberAndLabelAndMissingLabelIsAnError) {
    auto clip = make<MovieClip>(l, anim);
    EXPECT_EQ(clip->totalFrames(), 5);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(clip->isPlaying());
    clip->gotoAndStop("middle");
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(clip->currentFrameLabel(), "middle");
    clip->gotoAndStop(4);
    // Frame 4 carries no label of its own, so currentFrameLabel is empty, while currentLabel still
    // gives the last one passed, set on frame 3.
    EXPECT_EQ(clip->currentFrameLabel(), "");
    EXPECT_EQ(clip->currentLabel(), "middle");
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_THROW(clip->gotoAndStop("nowhere"), ArgumentError);
    // The failed goto must leave the playhead where the previous one put it.
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->gotoAndStop(99);  // clamped
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST_F(TimelineTest, TimelineChildrenKeepTheirIdentityWhileTheirFramesLast) {
    auto clip = make<MovieClip>(l, anim);
    EXPECT_EQ(clip->getChildByName("star"), nullptr);
    clip->gotoAndStop(2);
    auto star = clip->getChildByName("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(clip->getChildIndex(*star), 0);  // its layer is below the background's, which came first
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("star"), star);
    EXPECT_EQ(star->x(), 20);
    clip->gotoAndStop(5);
    EXPECT_EQ(clip->getChildByName("star"), nullptr);
    // The local pointer keeps the removed child alive, so its parent can still be asked, and the
    // comparison below is with a living object whose address no new child can have taken.
    EXPECT_EQ(star->parent(), nullptr);
    clip->gotoAndStop(2);
    EXPECT_NE(clip->getChildByName("star"), star);  // a new span is a new object
}

TEST_F(TimelineTest, FrameScriptsRunOnEnteringAndLoopingWrapsToOne) {
    auto clip = make<MovieClip>(l, anim);
    world.stage().addChild(clip);
    std::vector<int> ran;
    clip->addFrameScript(1, [&] { ran.push_back(1); });
    clip->addFrameScript(3, [&] { ran.push_back(3); });
    world.runtime.advanceFrames(1);  // the script of the frame on show runs at the next tick
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(clip->currentFrame(), 1);
    world.runtime.advanceFrames(5);  // 2 3 4 5 1
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndStop(3);  // a goto from code runs the script at once
    // The last entry was 1 before the goto, so a 3 here, with no tick in between, comes from the
    // goto itself.
    EXPECT_EQ(ran.back(), 3);
    world.runtime.advanceFrames(3);
    EXPECT_EQ(clip->currentFrame(), 3);
}

struct Placed : MovieClip {
    // Member initialisers run during construction, right after the MovieClip base, so these two
    // keep what a constructor would see; values set later would not show in them.
    Point seenAtConstruction{x(), y()};
    std::string nameAtConstruction = name();
};

TEST_F(TimelineTest, ABoundClassSeesItsEditorPlacementInItsConstructor) {
    world.runtime.symbols().registerClass<Placed>("Placed");
    // The symbol is bound by giving it the name registered above, and this has to happen before
    // the clip reaches frame 2, where the symbol's object is made.
    lib.sym(lib.lib->symbolIndex("Star")).className = "Placed";
    auto clip = make<MovieClip>(l, anim);
    clip->gotoAndStop(2);
    auto star = std::dynamic_pointer_cast<Placed>(clip->getChildByName("star"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->seenAtConstruction, (Point{10, 0}));
    EXPECT_EQ(star->nameAtConstruction, "star");
}

// A one-shot burst: sounds on frames 1 and 3, stops on 4, replays from 1 when shown.
TEST_F(TimelineTest, MarkedClipsStopOnceAndReplayWhenShownAndAreHeardOnlyInView) {
    SoundDef pop;
    pop.name = "Pop";
    pop.decoded = std::make_shared<std::vector<std::int16_t>>(20, 0);
    lib.lib->sounds.push_back(pop);
    int burst = lib.clip("Burst", 4);
    lib.sym(burst).frames[0].sounds.push_back(0);
    lib.sym(burst).frames[2].sounds.push_back(0);
    // The two marks are ordinary frame labels with reserved names: the first makes the clip stop
    // on frame 4, the second names frame 1 as the place to replay from.
    lib.label(burst, MovieClip::kStopMark, 4);
    lib.label(burst, MovieClip::kOnShowMark, 1);
    l = lib.done();
    // Counts over all lines since the test began, so the expected totals add up: 0 while hidden, 1
    // and 2 in the first showing, 3 after the second.
    auto sounds = [&] {
        int n = 0;
        for (auto& line : world.lines()) n += line == "sound Pop 1";
        return n;
    };

    auto holder = make<Sprite>();
    holder->setVisible(false);
    world.stage().addChild(holder);
    auto clip = make<MovieClip>(l, burst);
    holder->addChild(clip);
    // Six ticks are more than four frames need, so a clip that looped instead of stopping would
    // not be found on frame 4.
    world.runtime.advanceFrames(6);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(sounds(), 0) << "a hidden clip is not heard, nor one that is being made";

    holder->setVisible(true);  // the parent's showing reaches the clip
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(sounds(), 1);
    world.runtime.advanceFrames(6);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(sounds(), 2);

    holder->setVisible(true);  // already shown: nothing happens
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->setVisible(false);
    holder->setVisible(false);
    holder->setVisible(true);  // the clip itself is still hidden
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->setVisible(true);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(sounds(), 3);

    world.stage().removeChild(*holder);
    world.runtime.advanceFrames(6);  // off the stage the clip stays where it was
    clip->setVisible(false);
    clip->setVisible(true);
    EXPECT_EQ(clip->currentFrame(), 1);
    // The clip was already on frame 1 from its last showing, so the unchanged count, not the frame
    // number, tells that no replay took place.
    EXPECT_EQ(sounds(), 3) << "off the stage nothing comes into view";
}

TEST_F(TimelineTest, UnderCalmMotionAMarkedClipHoldsItsFrameFromItsMakingAndGoesOnAfter) {
    int idle = lib.clip("Idle", 6);
    lib.label(idle, MovieClip::kCalmMark, 2);
    l = lib.done();
    world.runtime.setCalmMotion(true);
    auto calm = make<MovieClip>(l, idle);
    auto plain = make<MovieClip>(l, anim);  // no mark: it plays as it is
    world.stage().addChild(calm);
    world.stage().addChild(plain);
    EXPECT_EQ(calm->currentFrame(), 2) << "never seen at another frame, not even once";
    world.runtime.advanceFrames(3);
    EXPECT_EQ(calm->currentFrame(), 2);
    EXPECT_EQ(plain->currentFrame(), 3);  // its first tick runs the script of frame 1

    // Code may still move it, and it comes back to the held frame on the next tick.
    calm->gotoAndPlay(5);
    world.runtime.advanceFrames(1);
    EXPECT_EQ(calm->currentFrame(), 2);
    // A stopped clip is where it was stopped; calm motion holds only what would play.
    calm->gotoAndStop(4);
    world.runtime.advanceFrames(2);
    EXPECT_EQ(calm->currentFrame(), 4);

    calm->play();
    world.runtime.setCalmMotion(false);
    world.runtime.advanceFrames(2);
    EXPECT_EQ(calm->currentFrame(), 6) << "it plays on from where it stood";
    EXPECT_TRUE(calm->isPlaying());
}

TEST_F(TimelineTest, ClipsOffTheStageDoNotAdvance) {
    auto clip = make<MovieClip>(l, anim);
    world.runtime.advanceFrames(3);
    EXPECT_EQ(clip->currentFrame(), 1);
}

}  // namespace
