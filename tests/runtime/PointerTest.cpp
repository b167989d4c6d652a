// Which object receives each pointer event.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"
#include "runtime/events/Events.hpp"

using namespace rt;

namespace {

// Writes each event as type@name in order of arrival, using the object whose listener is running,
// not the one that was hit. One bubbling event therefore gives an entry for each listening object
// it passes.
struct Recorder : Receiver {
    std::vector<std::string> seen;
    void on(Event& e) {
        // The cast is unchecked, so attach a Recorder to display objects only. An object without a
        // name is recorded as "stage", so the boxes in a test need names.
        auto* t = static_cast<DisplayObject*>(e.currentTarget());
        seen.push_back(e.type() + "@" + (t->name().empty() ? "stage" : t->name()));
    }
    void listen(EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types) d.addEventListener(t, Handler(this, &Recorder::on));
    }
};

// Two boxes 100 wide overlap on the stage: back covers x 0 to 100 and front, added later and so on
// top, covers 50 to 150. At y 50, x 20 meets only back, 75 meets both, 120 only front and 300
// neither.
struct PointerTest : ::testing::Test, fixture::WorldWithLibrary {
    int square = 0;
    std::shared_ptr<Sprite> back, front;

    void SetUp() override {
        square = lib.image("square", {0, 0, 100, 100});
        lib.image("holed", {0, 0, 100, 100}, true);
        l = lib.done();
        resetBoxes();
    }
    // Builds new boxes instead of repairing the old ones, so switches and children set by one case
    // cannot reach the next.
    void resetBoxes() {
        while (world.stage().numChildren()) world.stage().removeChildAt(0);
        back = fixture::box(l, square, "back", 0, 0);
        front = fixture::box(l, square, "front", 50, 0);
        world.stage().addChild(back);
        world.stage().addChild(front);
    }
    // The result is used without a null check because a point that meets no box gives the stage.
    std::string targetAt(double x, double y) {
        auto t = world.runtime.pointer().targetAt({x, y});
        return t->name().empty() ? "stage" : t->name();
    }
};

TEST_F(PointerTest, TargetIsTopmostShownPictureHonouringMouseSwitches) {
    struct Case {
        const char* what;
        std::function<void(PointerTest&)> setup;
        double x;
        const char* expected;
    };
    std::vector<Case> cases = {
        {"overlap goes to the top", [](PointerTest&) {}, 75, "front"},
        {"outside both is the stage", [](PointerTest&) {}, 300, "stage"},
        {"hidden passes through", [](PointerTest& t) { t.front->setVisible(false); }, 75, "back"},
        {"alpha 0 still takes input", [](PointerTest& t) { t.front->setAlpha(0); }, 75, "front"},
        {"mouse-disabled passes through", [](PointerTest& t) { t.front->setMouseEnabled(false); }, 75, "back"},
        {"disabled without children input passes through",
         [](PointerTest& t) {
             // With both switches off neither front nor its picture can be the target, so the same
             // point falls through to back.
             t.front->setMouseEnabled(false);
             t.front->setMouseChildren(false);
         },
         75, "back"},
        {"children-off container takes its child's hit",
         [](PointerTest& t) {
             auto inner = fixture::box(t.l, t.square, "inner");
             t.front->addChild(inner);
             t.front->setMouseChildren(false);
         },
         75, "front"},
        {"disabled parent lets an enabled child be hit",
         [](PointerTest& t) {
             auto inner = fixture::box(t.l, t.square, "inner");
             // The inner box lies over front's area, so at x 75 it is the one hit even though its
             // parent takes no input itself.
             t.front->addChild(inner);
             t.front->setMouseEnabled(false);
         },
         75, "inner"},
        {"transparent pixels are not hit",
         [](PointerTest& t) {
             // The solid square has to go first, or it would still take the hit at x 75.
             t.front->removeChildAt(0);
             t.front->addChild(make<Picture>(t.l, 1));
         },
         75, "back"},
    };
    for (auto& c : cases) {
        resetBoxes();
        c.setup(*this);
        EXPECT_EQ(targetAt(c.x, 50), c.expected) << c.what;
    }
}

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Recorder r;
    r.listen(*front, {events::MOUSE_DOWN, events::MOUSE_UP, events::CLICK});
    r.listen(*back, {events::MOUSE_DOWN, events::MOUSE_UP, events::CLICK});
    auto& rt = world.runtime;
    rt.pointerMove(20, 50);
    rt.pointerDown();
    // Pressed on back at x 20, released on front at x 120: each object hears its own half and
    // neither gets a click.
    rt.pointerMove(120, 50);
    rt.pointerUp();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown@back", "mouseUp@front"}));
    r.seen.clear();
    rt.pointerDown();
    rt.pointerUp();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown@front", "mouseUp@front", "click@front"}));
}

TEST_F(PointerTest, NoClickFromAReleaseWithoutAPressAndNoPressOnceThePointerHasLeft) {
    Recorder r;
    r.listen(*front, {events::MOUSE_DOWN, events::MOUSE_UP, events::CLICK});
    auto& rt = world.runtime;
    rt.pointerMove(120, 50);
    rt.pointerDown();
    rt.pointerUp();
    rt.pointerUp();  // a second release, with no press between
    // The first release uses up the press, so the second gives a mouseUp but no further click.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown@front", "mouseUp@front", "click@front", "mouseUp@front"}));
    r.seen.clear();
    rt.pointerLeave();
    // After the pointer has left, its last position no longer counts: neither the press nor the
    // release reaches front until a new move arrives.
    rt.pointerDown();
    rt.pointerUp();
    EXPECT_EQ(r.seen, std::vector<std::string>{});
}

TEST_F(PointerTest, PressOnHiddenOrDisabledReachesNobodyThere) {
    Recorder r;
    r.listen(*front, {events::MOUSE_DOWN});
    r.listen(world.stage(), {events::MOUSE_DOWN});
    front->setVisible(false);
    world.runtime.pointerMove(120, 50);
    world.runtime.pointerDown();
    front->setVisible(true);
    front->setMouseEnabled(false);
    front->setMouseChildren(false);
    // The pointer has not moved since the first press, so the target must be worked out from the
    // current switches at the time of the press.
    world.runtime.pointerDown();
    // A press on front would also bubble to the stage, but "mouseDown@front" would then stand in
    // the list before it.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseDown@stage", "mouseDown@stage"}));
}

TEST_F(PointerTest, OverOutBubbleRollEventsPerObjectEnteredOrLeft) {
    auto inner = fixture::box(l, square, "inner", 0, 0);
    front->addChild(inner);  // inner covers the same area as front's own picture
    Recorder r;
    r.listen(*front, {events::ROLL_OVER, events::ROLL_OUT, events::MOUSE_OVER, events::MOUSE_OUT});
    r.listen(*inner, {events::ROLL_OVER, events::ROLL_OUT});
    // Starts outside both boxes so that the next move enters front and inner together.
    world.runtime.pointerMove(300, 50);
    world.runtime.pointerMove(120, 50);  // onto inner, inside front
    // rollOver goes to each object entered, the outer one first. The mouseOver is sent to inner,
    // where nobody listens for it, and is heard on front because it bubbles.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"rollOver@front", "rollOver@inner", "mouseOver@front"}));
    r.seen.clear();
    world.runtime.pointerLeave();
    // Leaving runs the other way: the bubbling mouseOut first, then rollOut from the inner object
    // outwards.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseOut@front", "rollOut@inner", "rollOut@front"}));
}

// Only what changes is announced: a move inside the object under the pointer sends no
// over/out, and a move between two children of one container leaves that container and
// the stage out of the roll events, in both directions.
TEST_F(PointerTest, MovesSendOverOutAndRollEventsOnlyForWhatChanged) {
    auto shelf = make<Sprite>();
    shelf->setName("shelf");
    shelf->setY(200);
    // On the stage left covers x 0 to 100 and right 150 to 250, both at y 200 to 300. So (170,
    // 250) is on right, and (400, 400) is outside the shelf.
    auto left = fixture::box(l, square, "left", 0, 0), right = fixture::box(l, square, "right", 150, 0);
    shelf->addChild(left);
    shelf->addChild(right);
    world.stage().addChild(shelf);
    Recorder r;
    for (EventDispatcher* d : std::initializer_list<EventDispatcher*>{&world.stage(), shelf.get(), left.get(), right.get()})
        r.listen(*d, {events::ROLL_OVER, events::ROLL_OUT, events::MOUSE_OVER, events::MOUSE_OUT});
    auto& rt = world.runtime;
    rt.pointerMove(400, 400);
    rt.pointerMove(20, 250);
    // Drops the events of entering left, so the lists below hold only what later moves cause.
    r.seen.clear();

    rt.pointerMove(60, 260);
    rt.pointerMove(90, 290);
    EXPECT_EQ(r.seen, std::vector<std::string>{}) << "moves inside the same object";

    rt.pointerMove(170, 250);
    // mouseOut and mouseOver bubble, so the shelf and the stage hear them although the pointer
    // never left either. The roll events do not bubble and go only to left and right.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseOut@left", "mouseOut@shelf", "mouseOut@stage", "rollOut@left",
                                                 "rollOver@right", "mouseOver@right", "mouseOver@shelf",
                                                 "mouseOver@stage"}));
    r.seen.clear();
    rt.pointerMove(60, 250);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseOut@right", "mouseOut@shelf", "mouseOut@stage", "rollOut@right",
                                                 "rollOver@left", "mouseOver@left", "mouseOver@shelf",
                                                 "mouseOver@stage"}));
    r.seen.clear();

    // A press and release inside the object send no over/out either.
    rt.pointerDown();
    rt.pointerMove(70, 255);
    rt.pointerUp();
    EXPECT_EQ(r.seen, std::vector<std::string>{});
}

TEST_F(PointerTest, RollOutWhenTheTreeChangesUnderAStillPointer) {
    Recorder r;
    r.listen(*front, {events::ROLL_OUT});
    world.runtime.pointerMove(120, 50);
    // The fixture still holds front, so the object exists and can receive its rollOut after it has
    // left the tree. No pointer move is needed for it.
    world.stage().removeChild(*front);
    world.runtime.advanceFrames(1);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"rollOut@front"}));
}

TEST_F(PointerTest, EscapingErrorIsTracedAndTheAppGoesOn) {
    struct Thrower : Receiver {
        void on(Event&) { throw RangeError("boom"); }
    } t;
    front->addEventListener(events::MOUSE_DOWN, Handler(&t, &Thrower::on));
    world.runtime.pointerMove(120, 50);
    world.runtime.pointerDown();
    // An exception leaving pointerDown() would fail the test here; instead the error's type and
    // message become one trace line.
    EXPECT_EQ(world.lines(), (std::vector<std::string>{"trace RangeError: boom"}));
}

}  // namespace
