// The kitchen's art from the real game package: the names, frames and labels its code reaches
// for, and the places that make each drop land where the hand points. Pictures of every
// stage are the kitchen gallery's (tests/gallery/kitchen), not a test's.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/src/DraggableElement.hpp"
#include "screens/KitchenScene.hpp"

namespace {

using kitchen::KitchenScene;
using kitchen::shownBounds;

// Checks the art of the kitchen scene by reading its clips, measuring their bounds and comparing
// rendered pictures. Each test works on its own KitchenScene fixture and reaches parts by
// slash-separated paths through at(). Tests that depend on what is visible or where things start
// call startState() first, then show, hide, move or stop single parts. Labels and child identity
// are checked by moving playheads, drops with hitTestObject, and looks by cutting the same
// rectangle out of two renders.
struct KitchenArtTest : ::testing::Test, KitchenScene {};

TEST_F(KitchenArtTest, EveryChildTheCodeReachesHasItsSymbolAndKind) {
    struct Part {
        const char* path;
        const char* symbol;  // "" when any symbol will do
        bool item;           // a draggable item
    };
    const Part parts[] = {
        {"turkey_dish", "tavacurcan", true},       {"turkey_dish/hitTestBox", "", false},
        {"turkey_dish/spoon", "", false},          {"turkey_dish/turkey", "", true},
        {"turkey_dish/turkey/raw", "", false},     {"turkey_dish/turkey/cooked", "", false},
        {"turkey_dish_dummy", "tavacurcan", true}, {"turkey_dish_dummy/hitTestBox", "", false},
        {"turkey_dish_dummy/turkey", "", true},    {"turkey_dish_dummy/turkey/raw", "", false},
        {"turkey_dish_dummy/turkey/cooked", "", false},
        {"turkey_dish_dummy/spoon/anim/stuffing", "", false},
        {"spoon", "spoonsit", true},               {"spoon/stuffing", "", false},
        {"bowl", "", false},                       {"bowl/hitTestBox", "", false},
        {"oven", "", false},                       {"oven/door", "", false},
        {"oven/door/hitTestBox", "", false},       {"oven/door/turkey_oven", "turkey_oven", true},
        {"oven/door/turkey_oven/raw", "", false},  {"oven/door/turkey_oven/plate", "", false},
        {"oven/door/turkey_oven/cooked", "", false}, {"oven/button", "", false},
        {"pie", "pieView", true},                  {"pie/hitTestBox", "", false},
        {"pie/ornament", "", false},               {"pie_dummy", "pieView", true},
        {"pie_dummy/hitTestBox", "", false},       {"pie_dummy/ornament", "", false},
        {"cream", "tub2", true},                   {"cream/hitTestBox", "", false},
        {"cream/ornate", "", false},               {"cream_dummy", "tub2", true},
        {"cream_dummy/ornate", "", false},         {"turkey", "turkey_oven", true},
        {"turkey/hitTestBox", "", false},          {"turkey/raw", "", false},
        {"turkey/cooked", "", false},              {"plates", "", false},
        {"plate", "plateView", true},              {"turkey_done", "platebig", true},
        {"turkey_done/hitTestBox", "", false},     {"turkey_done/plate", "", false},
        {"turkey_done/turkey", "", false},         {"turkey_done/salad", "", false},
        {"turkey_done/oranges", "", false},        {"turkey_done/lemons", "", false},
        {"turkey_cooked", "turkey_doneVIew", true}, {"salad", "saladView", true},
        {"oranges", "morcoviView", true},          {"lemons", "porto", true},
        {"arrow", "", false},
    };
    // The path goes into the trace because one loop serves the whole table, and a failure would
    // not otherwise tell which part it was about.
    for (const Part& p : parts) {
        SCOPED_TRACE(p.path);
        std::shared_ptr<rt::MovieClip> clip;
        // The assertion ends the test when a part cannot be reached, since the checks below use
        // the clip.
        ASSERT_NO_THROW(clip = at(p.path));
        // An empty symbol name skips this check, for parts whose symbol does not matter.
        if (*p.symbol) {
            EXPECT_EQ(clip->symbol()->name, p.symbol);
        }
        // Compared both ways: a part marked true must be a DraggableElement, and a part marked
        // false must not be one.
        EXPECT_EQ(std::dynamic_pointer_cast<game::DraggableElement>(clip) != nullptr, p.item);
    }
    // Asked for apart from the table because it is a SimpleButton, while the table's parts are
    // fetched as movie clips.
    EXPECT_NO_THROW(at<rt::SimpleButton>("moreButton"));
}

TEST_F(KitchenArtTest, LabelsLieWhereTheStepsLookForThem) {
    auto door = at("oven/door");
    const int pause = door->frameOfLabel("pause");
    EXPECT_EQ(door->frameOfLabel("idle"), 1);
    // With "idle" on frame 1, pause - 1 is the number of steps the opening takes: a "pause" on
    // frame 21 gives exactly 20. The closing is counted from "pause" to the last frame, so that
    // door would need at least 41 frames.
    EXPECT_GE(pause - 1, 20) << "the door opens in too few frames";
    EXPECT_GE(door->totalFrames() - pause, 20) << "the door closes in too few frames";
    EXPECT_EQ(door->frameOfLabel("end"), door->totalFrames());
    // Any reading of "the label here" past "pause" must not find "pause" again.
    door->gotoAndStop(pause + 1);
    // currentLabel goes on giving the last label passed, so this holds only if the very next frame
    // has a label of its own. With "pause" on 21, another label has to lie on 22.
    EXPECT_NE(door->currentLabel(), "pause");

    for (const char* dish : {"turkey_dish", "turkey_dish_dummy"}) {
        SCOPED_TRACE(dish);
        auto spoon = at(std::string(dish) + "/spoon");
        const int out = spoon->frameOfLabel("out");
        // Strictly between the first and the last frame, so the spoon has frames to play both
        // before and after "out".
        EXPECT_GT(out, 1);
        EXPECT_LT(out, spoon->totalFrames());
        auto raw = at(std::string(dish) + "/turkey/raw");
        EXPECT_NE(raw->frameOfLabel("empty"), raw->frameOfLabel("full"));
    }
    // Only the label's presence matters for these two: asking for a label the clip lacks is
    // expected to throw.
    for (const char* raw : {"oven/door/turkey_oven/raw", "turkey/raw"}) EXPECT_NO_THROW(at(raw)->frameOfLabel("full")) << raw;

    auto button = at("oven/button");
    // A set drops duplicates, so a size of 3 means three different frames; if "30min" and "done"
    // shared one, the size would be 2.
    std::set<int> states;
    for (const char* label : {"idle", "30min", "done"}) states.insert(button->frameOfLabel(label));
    EXPECT_EQ(states.size(), 3u);

    EXPECT_GE(at("cream")->totalFrames(), 2);
    for (const char* clip : {"pie/ornament", "pie_dummy/ornament", "cream/ornate", "cream_dummy/ornate"})
        EXPECT_GT(at(clip)->totalFrames(), 1) << clip << " does not animate";
}

// The code keeps references to named children; a child that left the timeline and came back
// would be a new object that the code never sees.
TEST_F(KitchenArtTest, NamedChildrenStayTheSameObjectOnEveryFrame) {
    struct Watch {
        const char* clip;
        std::vector<const char*> children;
    };
    const Watch watches[] = {
        {"oven/door", {"turkey_oven", "hitTestBox"}},
        {"turkey_dish_dummy/spoon", {"anim"}},
        {"cream", {"ornate", "hitTestBox"}},
        {"turkey_dish_dummy/turkey/raw", {}},
        {"oven/button", {}},
    };
    for (const Watch& w : watches) {
        auto clip = at(w.clip);
        // Holding the first objects keeps them alive during the walk, so a child made anew cannot
        // pass for the old one by reusing its address.
        std::vector<std::shared_ptr<rt::DisplayObject>> first;
        for (const char* c : w.children) first.push_back(clip->getChildByName(c));
        // Starts again from frame 1 whatever frame the clip was on, and goes through the last one,
        // so that a gap in a child's span on any single frame is caught.
        for (int f = 1; f <= clip->totalFrames(); ++f) {
            clip->gotoAndStop(f);
            for (std::size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(clip->getChildByName(w.children[i]), first[i]) << w.clip << "/" << w.children[i] << " at frame " << f;
        }
    }
}

// The hand points at an item's registration point, and a carried item hangs on the pointer
// by it, so it has to be the middle of what is seen.
TEST_F(KitchenArtTest, ItemsAreCentredOnTheirRegistrationPoint) {
    startState();
    for (const char* path : {"turkey_dish", "spoon", "pie", "cream", "turkey", "plate", "turkey_done", "turkey_cooked",
                             "salad", "oranges", "lemons", "arrow", "oven/door/turkey_oven", "turkey_dish/turkey"}) {
        SCOPED_TRACE(path);
        auto item = at<rt::DisplayObject>(path);
        // Inner parts that an item may hide are turned on first, so the bounds cover the item with
        // its contents; names that an item does not have are passed over.
        for (const char* part : {"raw", "cooked", "plate", "turkey", "salad", "oranges", "lemons"})
            if (auto c = item->asContainer(); c && c->getChildByName(part)) c->getChildByName(part)->setVisible(true);
        item->setVisible(true);
        runtime.advanceFrames(90);  // what answers a showing (stars, confetti) is over by now
        // Measured in the item's own coordinates, where the registration point is 0, 0. The
        // distance of the middle from zero is then the error itself, wherever the item stands on
        // the stage.
        rt::Rect b = shownBounds(*item, item.get());
        ASSERT_FALSE(b.isEmpty());
        // The middle may be off by 15 percent of the size: an item 100 wide may have its left edge
        // anywhere from -65 to -35.
        EXPECT_LE(std::abs(b.x + b.width / 2), b.width * 0.15) << b.x << " .. " << b.right();
        EXPECT_LE(std::abs(b.y + b.height / 2), b.height * 0.15) << b.y << " .. " << b.bottom();
    }
}

// The hand points at the dish copy whenever the pie, the cream or the side dishes are carried,
// so the pie copy and the platter stand where the dish copy does.
TEST_F(KitchenArtTest, OneWorkingPlaceServesTheDishThePieAndThePlatter) {
    const rt::Point work = placeOf("turkey_dish_dummy");
    for (const char* other : {"pie_dummy", "turkey_done"}) {
        rt::Point p = placeOf(other);
        // The allowance is wider in height than in width: with the dish copy at 400, 300, the
        // others may stand from 390 to 410 across and from 270 to 330 down.
        EXPECT_LE(std::abs(p.x - work.x), 10) << other;
        EXPECT_LE(std::abs(p.y - work.y), 30) << other;
    }
}

// Each step's carried item, brought to where the hand points, lands on its target; left at
// its own place it does not, so a press and release without a move is no drop.
TEST_F(KitchenArtTest, DropsLandWhereTheHandPointsAndNotWhereTheItemsStart) {
    startState();
    // The item is what gets moved; the clip tested is the item itself or a part inside it that
    // moves along. The place pointed at and the target may belong to different objects: the pie is
    // aimed at the dish copy but has to hit the box of the pie copy.
    struct Drop {
        const char* item;
        const char* moving;     // the item's clip that is tested
        const char* pointedAt;  // where the hand points while it is carried
        const char* target;     // whose hitTestBox it must overlap
    };
    const Drop drops[] = {
        {"turkey_dish", "turkey_dish/hitTestBox", "turkey_dish_dummy", "turkey_dish_dummy/hitTestBox"},
        {"spoon", "spoon", "bowl", "bowl/hitTestBox"},
        {"turkey_dish_dummy", "turkey_dish_dummy/hitTestBox", "oven/door", "oven/door/hitTestBox"},
        {"pie", "pie/hitTestBox", "turkey_dish_dummy", "pie_dummy/hitTestBox"},
        {"cream", "cream/hitTestBox", "turkey_dish_dummy", "pie_dummy/hitTestBox"},
        {"turkey", "turkey/hitTestBox", "turkey_dish", "turkey_dish/hitTestBox"},
        {"plate", "plate", "turkey_done", "turkey_done/hitTestBox"},
        {"turkey_cooked", "turkey_cooked", "turkey_done", "turkey_done/hitTestBox"},
        {"salad", "salad", "turkey_dish_dummy", "turkey_done/hitTestBox"},
        {"oranges", "oranges", "turkey_dish_dummy", "turkey_done/hitTestBox"},
        {"lemons", "lemons", "turkey_dish_dummy", "turkey_done/hitTestBox"},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.item);
        auto item = at<rt::DisplayObject>(d.item);
        auto moving = at<rt::DisplayObject>(d.moving);
        auto target = at<rt::DisplayObject>(d.target);
        // Taken before anything moves, both for the check at the starting place and for putting
        // the item back afterwards.
        const rt::Point home{item->x(), item->y()};
        EXPECT_FALSE(moving->hitTestObject(*target)) << "already on its target where it starts";
        rt::Point aim = placeOf(d.pointedAt);
        // The items in the table are direct children of the scene, so a place on the scene can be
        // written straight into their x and y.
        item->setX(aim.x);
        item->setY(aim.y);
        EXPECT_TRUE(moving->hitTestObject(*target)) << "misses its target where the hand points";
        // Later rows rely on this: the dish copy is carried to the oven door in the third row and
        // is itself the place pointed at for the pie, the cream and the side dishes. Left at the
        // door, it would send them all there.
        item->setX(home.x);
        item->setY(home.y);
    }
}

TEST_F(KitchenArtTest, ThingsToPressStayOnStageAndClearOfTheBubbleTheLogoAndTheSoundButton) {
    startState();
    // The bubble's width is the sum of two parts, 392 in all, so it covers x from 195 to 587 and y
    // from 40 to 190.
    const rt::Rect bubble{195, 40, 340 + 52, 150};
    const rt::Rect logo{0, 0, 100, 100};
    const rt::Rect sound{740, 0, 60, 60};
    auto check = [&](const std::string& path) {
        SCOPED_TRACE(path);
        auto o = at<rt::DisplayObject>(path);
        // A part may be hidden at the start, so it is shown for the measuring only and put back
        // before the checks, leaving the scene as it was for the next path.
        bool was = o->visible();
        o->setVisible(true);
        rt::Rect b = shownBounds(*o, nullptr);
        o->setVisible(was);
        EXPECT_GE(b.x, 0);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.right(), 800);
        EXPECT_LE(b.bottom(), 472) << "on the very bottom edge";
        EXPECT_FALSE(b.intersects(bubble)) << "under the bubble";
        EXPECT_FALSE(b.intersects(logo)) << "under the logo";
        EXPECT_FALSE(b.intersects(sound)) << "under the sound button";
        // The smaller side decides: a part 200 wide but 35 high fails.
        EXPECT_GE(std::min(b.width, b.height), 40) << "too small to find and press";
    };
    // The platter is measured with its contents on it, as its bounds can grow with each piece
    // shown.
    for (const char* part : {"plate", "turkey", "salad", "oranges", "lemons"}) show(std::string("turkey_done/") + part);
    for (const char* p : {"turkey_dish", "spoon", "bowl", "pie", "cream", "plates", "salad", "oranges", "lemons",
                          "arrow", "moreButton", "oven/door", "oven/button", "turkey_done", "turkey_dish_dummy"})
        check(p);
    rt::Rect dial = shownBounds(*at("oven/button"), nullptr);
    // The dial has already met the general limit of 40 in the loop; here it is held to a stricter
    // one, so a dial of 100 by 50 would pass there and fail here.
    EXPECT_GE(std::min(dial.width, dial.height), 64) << "the oven's dial is a control";
}

TEST_F(KitchenArtTest, TheDoorClosesAsItOpenedAndTheOrnamentGrowsFromNothing) {
    startState();
    // The contents are made visible before the first picture, so anything of them that shows past
    // the closed door at one end of the timeline and not at the other makes the pictures differ.
    show("oven/door/turkey_oven/raw");
    show("oven/door/turkey_oven/plate");
    const rt::Rect oven{0, 140, 220, 340};
    auto door = at("oven/door");
    door->gotoAndStop("idle");
    auto closed = cut(render(), oven);
    door->gotoAndStop("pause");
    auto open = cut(render(), oven);
    door->gotoAndStop("end");
    EXPECT_EQ(cut(render(), oven), closed) << "the door ends other than it began";
    // Without this a door that did not move at all would pass the check above.
    EXPECT_NE(open, closed);

    show("pie_dummy");
    const rt::Rect pie{350, 320, 160, 90};
    // The picture without the ornament is the reference: on its first frame the ornament must add
    // nothing to it, on its last frame it must add something.
    hide("pie_dummy/ornament");
    auto bare = cut(render(), pie);
    show("pie_dummy/ornament");
    stopAt("pie_dummy/ornament", 1);
    EXPECT_EQ(cut(render(), pie), bare) << "the decoration shows before it begins";
    stopAt("pie_dummy/ornament", lastFrame("pie_dummy/ornament"));
    EXPECT_NE(cut(render(), pie), bare);
}

TEST_F(KitchenArtTest, RawStuffedAndRoastedTurkeysLookApart) {
    startState();
    const rt::Point dish = placeOf("turkey_dish");
    // The rectangle reaches 80 to each side of the dish's place, 76 above it and 10 below: for a
    // dish at 400, 300 it covers x 320 to 480 and y 224 to 310.
    const rt::Rect bird{dish.x - 80, dish.y - 76, 160, 86};
    const double raw = brightness(render(), bird);
    // Taken while the bird is still unstuffed; the next step moves it to "full", so this order
    // gives the comparison its starting picture.
    auto empty = cut(render(), bird);
    stopAt("turkey_dish/turkey/raw", "full");
    EXPECT_NE(cut(render(), bird), empty) << "the stuffing does not show";
    // The raw bird has to go before the roasted one is measured, or both would be drawn in the
    // same rectangle and mix in the brightness.
    hide("turkey_dish/turkey/raw");
    show("turkey_dish/turkey/cooked");
    const double roasted = brightness(render(), bird);
    // The difference is signed, so the roasted bird has to be darker and not merely different: a
    // raw brightness of 200 calls for a roasted one below 160.
    EXPECT_GT(raw - roasted, 40) << "pale raw " << raw << " against golden roasted " << roasted;
}

}  // namespace
