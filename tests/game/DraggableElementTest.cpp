// The draggable item: pick-up on press, following on frame ticks, reset to its home place,
// and the failures it catches and traces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayComponentsFixture.hpp"
#include "game/src/DraggableElement.hpp"
#include "runtime/display/Stage.hpp"

using game::DraggableElement;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// A screen symbol "Shop" with a floor picture under three groceries a, b, c (40x40 each) at
// (100,100), (200,100) and (300,100), so their home depths are 1, 2 and 3.
struct DraggableElementTest : ::testing::Test {
    // Members are destroyed in reverse order, so the screen and its items go before the world they
    // were made in.
    playtest::World world;
    playtest::Recorder recorder;
    std::shared_ptr<rt::MovieClip> screen;
    std::shared_ptr<DraggableElement> a, b, c;

    // The library and the class must be registered before addShop() creates "Shop" by name, or the
    // groceries could not come out as DraggableElement objects.
    void SetUp() override {
        playtest::Lib lib;
        int floor = lib.image("floor", {0, 0, 800, 480});
        int square = lib.image("square", {0, 0, 40, 40});
        int grocery = lib.clip("grocery", 1, "DraggableElement");
        lib.place(grocery, 1, rt::Placement::Kind::Picture, square, "", 1, 1);
        int shop = lib.clip("Shop");
        lib.place(shop, 1, rt::Placement::Kind::Picture, floor, "floor", 1, 1);
        lib.place(shop, 2, rt::Placement::Kind::Symbol, grocery, "a", 1, 1, 100, 100);
        lib.place(shop, 3, rt::Placement::Kind::Symbol, grocery, "b", 1, 1, 200, 100);
        lib.place(shop, 4, rt::Placement::Kind::Symbol, grocery, "c", 1, 1, 300, 100);
        world.runtime.symbols().addLibrary(lib.done());
        world.runtime.symbols().registerClass<DraggableElement>("DraggableElement");
        addShop();
    }

    // Builds a fresh shop on the stage and points the fixture's fields at it. It does not take an
    // earlier shop away, so a test calling it again removes the old one first.
    void addShop() {
        screen = world.runtime.symbols().create<rt::MovieClip>("Shop");
        screen->setName("shop");
        world.stage().addChild(screen);
        a = screen->child<DraggableElement>("a");
        b = screen->child<DraggableElement>("b");
        c = screen->child<DraggableElement>("c");
        // A second call must start with an empty record, or events from the previous shop would be
        // counted against the new one.
        recorder.seen.clear();
        for (auto& item : {a, b, c}) recorder.listen(*item, {rt::events::MOUSE_DOWN, rt::events::MOUSE_UP});
    }

    // Names run from back to front: index 0 is the floor, and an item lifted to the front comes
    // last.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (auto& child : screen->children()) names.push_back(child->name());
        return names;
    }
    static rt::Point at(const DraggableElement& item) { return {item.x(), item.y()}; }
};

TEST_F(DraggableElementTest, SetsItselfUpOnItsFirstAddingToTheStageOnly) {
    auto item = world.runtime.symbols().create<DraggableElement>("grocery");
    EXPECT_FALSE(item->draggable);
    EXPECT_FALSE(item->buttonMode());
    item->setName("late");
    // The position is set before the adding because that is when it is taken as the reset point,
    // here (40,60).
    item->setX(40);
    item->setY(60);
    screen->addChild(item);
    EXPECT_TRUE(item->draggable);
    EXPECT_FALSE(item->isDragging);
    EXPECT_TRUE(item->buttonMode());
    EXPECT_TRUE(item->mouseEnabled());
    EXPECT_EQ(item->getInitPos(), (rt::Point{40, 60}));

    // A second adding is not a first: flags and reset point stay as the screen left them.
    item->draggable = false;
    item->isDragging = true;
    screen->removeChild(*item);
    // Moving the item while it is off the stage makes a second recording visible: the reset point
    // would then have x 5 instead of 40.
    item->setX(5);
    world.stage().addChild(item);
    EXPECT_FALSE(item->draggable);
    EXPECT_TRUE(item->isDragging);
    EXPECT_EQ(item->initPos, (rt::Point{40, 60}));

    // The editor-placed items took their placement as reset point and their place as home depth.
    EXPECT_EQ(a->initPos, (rt::Point{100, 100}));
    // The floor is at 0, a at 1 and b at 2, so home depth 3 puts c back on top.
    c->reset();
    EXPECT_EQ(screen->getChildIndex(*c), 3);
}

TEST_F(DraggableElementTest, ItemNeverAddedKeepsItsConstructionStateAndIgnoresTicks) {
    auto dummy = std::make_shared<DraggableElement>();
    dummy->setName("noname");
    EXPECT_EQ(dummy->numChildren(), 0);
    EXPECT_FALSE(dummy->draggable);
    // With dragging switched on and the pointer far away, x staying at 30 shows that frame ticks
    // do not reach an item that was never added.
    dummy->setX(30);
    dummy->isDragging = true;
    world.runtime.pointerMove(500, 400);
    world.runtime.advanceFrames(3);
    EXPECT_EQ(at(*dummy), (rt::Point{30, 0}));
    EXPECT_FALSE(dummy->draggable);
    EXPECT_EQ(dummy->initPos, (rt::Point{0, 0}));
    EXPECT_THAT(world.traces(), IsEmpty());
}

TEST_F(DraggableElementTest, PressPicksUpAndReleaseKeepsItInHandUntilTheScreenLetsGo) {
    // The item covers 100 to 140 on both axes, so the press lands 10 and 20 inside it. That offset
    // is not kept: the item's origin goes to the pointer itself.
    world.pressAt(110, 120);
    EXPECT_TRUE(a->isDragging);
    EXPECT_EQ(at(*a), (rt::Point{110, 120})) << "jumps at once";
    EXPECT_THAT(order(), ElementsAre("floor", "b", "c", "a"));

    world.runtime.pointerMove(400, 300);
    EXPECT_EQ(at(*a), (rt::Point{110, 120})) << "moves on frame ticks, not pointer moves";
    world.runtime.advanceFrames(1);
    EXPECT_EQ(at(*a), (rt::Point{400, 300}));

    // Releasing the button does not clear isDragging. The screen has to clear it, and until then
    // the item goes on following the pointer.
    world.runtime.pointerUp();
    EXPECT_TRUE(a->isDragging);
    world.runtime.pointerMove(420, 320);
    world.runtime.advanceFrames(1);
    EXPECT_EQ(at(*a), (rt::Point{420, 320}));
    EXPECT_THAT(recorder.seen, ElementsAre("mouseDown@a", "mouseUp@a"));

    // A second press on the carried item: another jump, back to the front.
    screen->setChildIndex(*a, 1);
    // The item was just put behind b and c and lies at (420,320), so this press hits it and has to
    // bring it forward again.
    world.pressAt(430, 330);
    EXPECT_EQ(at(*a), (rt::Point{430, 330}));
    EXPECT_THAT(order(), ElementsAre("floor", "b", "c", "a"));
    EXPECT_TRUE(a->draggable);

    a->isDragging = false;
    world.runtime.pointerMove(600, 50);
    world.runtime.advanceFrames(2);
    EXPECT_EQ(at(*a), (rt::Point{430, 330})) << "at rest where it stands";
}

// With the screen shifted by (50,10), the item takes the pointer's (160,120) as its own position
// inside the screen. It is therefore drawn at (210,130) on the stage, 50 and 10 away from the
// pointer.
TEST_F(DraggableElementTest, PointerCoordinatesAreTakenAsTheParentsWithoutConversion) {
    screen->setX(50);
    screen->setY(10);
    world.pressAt(160, 120);  // over a, which lies at (150,110) on the stage
    ASSERT_TRUE(a->isDragging);
    EXPECT_EQ(at(*a), (rt::Point{160, 120}));
}

TEST_F(DraggableElementTest, PressOnAFixedItemMovesNothingButReachesTheScreensListener) {
    // The flag stops the pick-up, the jump and the lift to the front, but the event is still
    // dispatched, so a screen can react to a press on a fixed item.
    a->draggable = false;
    world.pressAt(110, 110);
    EXPECT_FALSE(a->isDragging);
    EXPECT_EQ(at(*a), (rt::Point{100, 100}));
    EXPECT_THAT(order(), ElementsAre("floor", "a", "b", "c"));
    EXPECT_THAT(recorder.seen, ElementsAre("mouseDown@a"));
}

TEST_F(DraggableElementTest, HiddenOrDisabledItemReceivesNoPress) {
    // Each case names the member function that switches the item off. The shop is rebuilt per case
    // so that hiding in the first cannot hide the effect of disabling in the second.
    struct Case {
        const char* what;
        void (DraggableElement::*off)();
    };
    for (const Case& k : {Case{"hidden", &DraggableElement::hide}, Case{"disabled", &DraggableElement::disable}}) {
        SCOPED_TRACE(k.what);
        // The old shop has to leave the stage first, or its untouched items would still lie under
        // the pointer.
        world.stage().removeChild(*screen);
        addShop();
        ((*a).*k.off)();
        world.pressAt(110, 110);
        world.runtime.pointerUp();
        world.runtime.advanceFrames(1);
        EXPECT_THAT(recorder.seen, IsEmpty());
        EXPECT_FALSE(a->isDragging);
        EXPECT_TRUE(a->draggable) << "switching input off leaves the permission alone";
        EXPECT_EQ(at(*a), (rt::Point{100, 100}));
        EXPECT_THAT(order(), ElementsAre("floor", "a", "b", "c"));
    }
}

// Setting isDragging directly skips what a press does at once: there is no jump before the next
// tick, and the item is not lifted to the front.
TEST_F(DraggableElementTest, DraggingSetByTheScreenStartsOnTheNextTickAndKeepsTheDepth) {
    world.runtime.pointerMove(500, 400);
    a->isDragging = true;
    EXPECT_EQ(at(*a), (rt::Point{100, 100}));
    world.runtime.advanceFrames(1);
    EXPECT_EQ(at(*a), (rt::Point{500, 400}));
    world.runtime.pointerMove(510, 410);
    world.runtime.advanceFrames(1);
    EXPECT_EQ(at(*a), (rt::Point{510, 410}));
    EXPECT_THAT(order(), ElementsAre("floor", "a", "b", "c"));

    // No pointer move is needed, as the last tick left the item's origin exactly at the pointer,
    // (510,410).
    world.runtime.pointerDown();  // the item now lies under the pointer
    EXPECT_THAT(order(), ElementsAre("floor", "b", "c", "a"));
}

TEST_F(DraggableElementTest, ResetGoesBackToTheResetPointAndTheHomeDepthNumber) {
    world.pressAt(110, 110);
    world.runtime.pointerUp();
    // The first press made the order floor, b, c, a; this one lifts b and makes it floor, c, a, b.
    // After a tick, a would have followed the pointer to (210,110) and, being in front, taken the
    // press meant for b.
    world.pressAt(210, 110);  // before a tick brings a over here
    world.runtime.pointerUp();
    ASSERT_THAT(order(), ElementsAre("floor", "c", "a", "b"));
    a->hide();
    a->disable();

    // Going to index 1 turns floor, c, a, b into floor, a, c, b. Only position and depth are
    // restored: the item stays in hand, hidden and disabled, so a caller that wants it at rest
    // must clear isDragging itself.
    a->reset();
    EXPECT_EQ(at(*a), (rt::Point{100, 100}));
    EXPECT_THAT(order(), ElementsAre("floor", "a", "c", "b")) << "back to place 1; the others shift";
    EXPECT_TRUE(a->isDragging);
    EXPECT_TRUE(a->draggable);
    EXPECT_FALSE(a->visible());
    EXPECT_FALSE(a->mouseEnabled());

    // A new reset point and home depth taken by the screen.
    screen->setChildIndex(*c, 3);
    c->setIndex();
    c->setResetPoint({7, 8});
    EXPECT_EQ(c->getInitPos(), (rt::Point{7, 8}));
    // Sending c to the back gives the reset a depth to restore as well as a position.
    screen->setChildIndex(*c, 0);
    c->reset();
    EXPECT_EQ(at(*c), (rt::Point{7, 8}));
    EXPECT_EQ(screen->getChildIndex(*c), 3);
    EXPECT_THAT(world.traces(), IsEmpty());
}

// The position survives both failures, so a caller sees the item at its reset point even where the
// depth could not be restored. An item without a parent gives a TypeError, and a depth beyond the
// parent's children gives a RangeError.
TEST_F(DraggableElementTest, ResetThatCannotTakeTheHomeDepthIsTracedAndKeepsThePosition) {
    auto loose = std::make_shared<DraggableElement>();
    loose->setName("loose");
    loose->setResetPoint({12, 34});
    loose->setX(99);
    loose->reset();
    EXPECT_EQ(at(*loose), (rt::Point{12, 34}));

    screen->removeChild(*a);
    screen->removeChild(*b);
    c->setX(400);
    c->reset();  // home depth 3, but the screen holds two children now
    EXPECT_EQ(at(*c), (rt::Point{300, 100}));
    // Only the floor and c are left, so c stays at index 1, where the removals had put it.
    EXPECT_EQ(screen->getChildIndex(*c), 1);

    // The error is caught inside reset() and written as a trace that ends with the item's name,
    // one per failed call and in call order.
    EXPECT_THAT(world.traces(),
                ElementsAre(AllOf(StartsWith("TypeError: "), EndsWith(" | reset of item 'loose'")),
                            AllOf(StartsWith("RangeError: "), EndsWith(" | reset of item 'c'"))));
}

TEST_F(DraggableElementTest, CarriedItemOffTheStageTracesEachTickStaysAndFollowsAgainWhenBack) {
    world.pressAt(110, 110);
    world.runtime.pointerUp();
    // The whole screen is removed, not the item, so the item still has its parent and the trace
    // can name 'shop'.
    world.stage().removeChild(*screen);
    world.runtime.pointerMove(300, 300);
    world.runtime.advanceFrames(2);
    EXPECT_EQ(at(*a), (rt::Point{110, 110}));
    auto offStage = AllOf(StartsWith("TypeError: "), EndsWith(" | item 'a', parent 'shop'"));
    // Two ticks give two traces, so the failure neither ends the dragging nor silences later
    // reports.
    EXPECT_THAT(world.traces(), ElementsAre(offStage, offStage));

    world.stage().addChild(screen);
    // isDragging was never cleared, so the first tick back on the stage moves the item to the
    // waiting pointer at (300,300) without a new press.
    world.runtime.advanceFrames(1);
    EXPECT_EQ(at(*a), (rt::Point{300, 300}));
    EXPECT_EQ(world.traces().size(), 2u);
}

TEST_F(DraggableElementTest, SwitchesChangeOnlyTheirOwnState) {
    a->isDragging = true;
    // A value other than 1 shows which switch touches alpha: hide() leaves it at 0.3, while show()
    // sets it to 1 along with visible.
    a->setAlpha(0.3);

    a->disable();
    EXPECT_FALSE(a->buttonMode());
    EXPECT_FALSE(a->mouseEnabled());
    EXPECT_FALSE(a->mouseChildren());
    a->hide();
    EXPECT_FALSE(a->visible());
    EXPECT_DOUBLE_EQ(a->alpha(), 0.3);
    EXPECT_TRUE(a->draggable);
    EXPECT_TRUE(a->isDragging);

    a->enable();
    EXPECT_TRUE(a->buttonMode());
    EXPECT_TRUE(a->mouseEnabled());
    EXPECT_TRUE(a->mouseChildren());
    a->show();
    EXPECT_TRUE(a->visible());
    EXPECT_DOUBLE_EQ(a->alpha(), 1.0);
    // The item counts as dragged throughout, but no frame tick has run, so it has not moved.
    EXPECT_EQ(at(*a), (rt::Point{100, 100}));
}

}  // namespace
