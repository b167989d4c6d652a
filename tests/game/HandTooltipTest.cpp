// The hand pointer: ready at construction, placed and posed by its screen, traced state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayComponentsFixture.hpp"
#include "game/src/HandTooltip.hpp"

using game::HandTooltip;
using ::testing::ElementsAre;

namespace {

// The hand's poses sit on frames 2 and 3, so frame 1 (where stopAnimating leaves it) is
// neither pose.
struct HandTooltipTest : ::testing::Test {
    // Declared before the pointer so that it is destroyed after it.
    playtest::World world;
    std::shared_ptr<HandTooltip> pointer;

    void SetUp() override {
        playtest::Lib lib;
        int finger = lib.image("finger", {0, 0, 60, 60});
        int hand = lib.clip("Hand", 4);
        // The picture is on all four frames, so a change of pose alters the label but never what
        // can be pressed.
        lib.place(hand, 1, rt::Placement::Kind::Picture, finger, "", 1, 4);
        lib.label(hand, "left", 2);
        lib.label(hand, "right", 3);
        int top = lib.clip("HandTooltip", 1, "HandTooltip");
        lib.place(top, 1, rt::Placement::Kind::Symbol, hand, "hand", 1, 1);
        world.runtime.symbols().addLibrary(lib.done());
        // Made directly rather than by symbol name, and only after the library is in place,
        // because the constructor already needs its "hand" child.
        pointer = std::make_shared<HandTooltip>();
    }
    std::string pose() const { return pointer->hand()->currentFrameLabel(); }

    // Bundles what updateHandPos() sets, apart from the pose, so one comparison shows that nothing
    // else moved.
    struct Place {
        double x, y, rotation;
        bool visible;
        bool operator==(const Place&) const = default;
    };
    Place place() const { return {pointer->x(), pointer->y(), pointer->rotation(), pointer->visible()}; }
};

TEST_F(HandTooltipTest, ReadyAtConstructionOffTheStage) {
    EXPECT_EQ(pointer->stage(), nullptr);
    EXPECT_EQ(pointer->state(), "");
    EXPECT_THAT(world.lines(), ElementsAre("trace ")) << "the empty state is traced";
    EXPECT_EQ(pose(), "left");
    EXPECT_FALSE(pointer->hand()->isPlaying());
    EXPECT_TRUE(pointer->visible());
}

TEST_F(HandTooltipTest, UpdateHandPosPlacesThenChoosesThePoseAnewEachCall) {
    pointer->updateHandPos(120, 45, 115, false);
    EXPECT_EQ(place(), (Place{120, 45, 115, true}));
    EXPECT_EQ(pose(), "right");
    // The call before left the hand on "right", so "left" here shows that the earlier pose is not
    // carried over.
    pointer->updateHandPos(300, 200, 115);
    EXPECT_EQ(place(), (Place{300, 200, 115, true}));
    EXPECT_EQ(pose(), "left") << "leaving out lefty means left";
    pointer->updateHandPos(10, 20, -30, false);
    // Position and rotation repeat the previous call, so the pose must follow the flag even when
    // nothing else changes.
    pointer->updateHandPos(10, 20, -30, true);
    EXPECT_EQ(pose(), "left");
}

TEST_F(HandTooltipTest, PoseAndVisibilityOperationsLeaveEverythingElseAlone) {
    pointer->updateHandPos(50, 60, 115, false);
    pointer->hide();
    EXPECT_EQ(place(), (Place{50, 60, 115, false}));
    EXPECT_EQ(pose(), "right");
    pointer->show();
    EXPECT_EQ(place(), (Place{50, 60, 115, true}));
    EXPECT_EQ(pose(), "right");

    pointer->isLefty();
    EXPECT_EQ(pose(), "left");
    EXPECT_EQ(place(), (Place{50, 60, 115, true}));
    pointer->hide();
    // Changing the pose while hidden must not bring the hand back into view.
    pointer->isRighty();
    EXPECT_EQ(pose(), "right");
    EXPECT_EQ(place(), (Place{50, 60, 115, false}));
}

TEST_F(HandTooltipTest, StopAnimatingHaltsTheHandOnFrameOne) {
    world.stage().addChild(pointer);
    pointer->hand()->gotoAndPlay("left");
    // "left" is on frame 2, so one tick brings the playing hand to frame 3. That proves it was
    // running before it is stopped.
    world.runtime.advanceFrames(1);
    ASSERT_EQ(pointer->hand()->currentFrame(), 3);
    pointer->stopAnimating();
    // Three more ticks would move a hand that was still playing away from frame 1.
    world.runtime.advanceFrames(3);
    EXPECT_EQ(pointer->hand()->currentFrame(), 1);
    EXPECT_FALSE(pointer->hand()->isPlaying());
}

TEST_F(HandTooltipTest, EveryWriteOfStateIsTraced) {
    pointer->setState("oven");
    pointer->setState("oven");
    pointer->setState("");
    EXPECT_EQ(pointer->state(), "");
    // The first empty entry comes from the constructor. The repeated "oven" shows that equal
    // values are traced too, not only changes.
    EXPECT_THAT(world.traces(), ElementsAre("", "oven", "oven", ""));
}

TEST_F(HandTooltipTest, TakesPointerInputLikeAnyClip) {
    world.stage().addChild(pointer);
    // The 60x60 finger now covers 100 to 160 on both axes with no rotation, so the press at
    // (110,110) hits it.
    pointer->updateHandPos(100, 100, 0);
    playtest::Recorder recorder;
    pointer->setName("hand pointer");
    recorder.listen(*pointer, {rt::events::MOUSE_DOWN});
    world.pressAt(110, 110);
    EXPECT_THAT(recorder.seen, ElementsAre("mouseDown@hand pointer"));
}

}  // namespace
