// The kitchen screen on a small kitchen in memory: its start state, the whole play step by
// step against the hand's guidance, and the edge cases of misses, hidden targets, the oven's
// timing, pick-ups by click and the arrow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "ScreenKitchenFixture.hpp"

using kitchenfixture::Kitchen;
using Watch = game::ScreenKitchen::Watch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Seen = std::vector<std::string>;
// The names the tests compare with the log in k.heard. Reading that log with take() also empties
// it, so each check sees just what happened since the one before.
const std::string kHide = game::CustomEvent::CURSOR_HIDE;
const std::string kShow = game::CustomEvent::CURSOR_SHOW;
const std::string kDone = rt::events::COMPLETE;

// What the hand points at, by the name the guidance uses.
std::shared_ptr<rt::DisplayObject> pointee(const Kitchen& k, const std::string& name) {
    // The door and the oven button are reached through the kitchen's own accessors; any other name
    // is looked up as a child of the screen itself, so a new guidance name for a nested clip needs
    // its own branch here.
    if (name == "door") return k.door();
    if (name == "button") return k.ovenButton();
    return k.screen->child<rt::DisplayObject>(name);
}

// One thing the player does (or waits for), what the stage hears, and where the hand is then.
struct Move {
    // Also the key of the move: moveNamed, watchedAfter and the chain of checks in the guidance
    // test compare this text, so a changed description has to be changed in all of them.
    const char* what;
    // Performs this one move and relies on the state the earlier moves have left. A drop, for
    // instance, assumes that the press before it has put the item in hand.
    std::function<void(Kitchen&)> act;
    // The complete log for the move, in order. An empty list demands silence, which is not the
    // same as leaving the move unchecked.
    Seen heard;
    // A name for pointee(), checked even while the hand is hidden. It need not be the clip the
    // next drop goes to: after "press the pie" the hand is over turkey_dish_dummy, while the drop
    // is made on pie_dummy.
    const char* handAt;
    bool handShown;
};

// The script the other helpers walk through. It is built once and holds no kitchen; each action
// gets one as its argument, so the same table can drive a new kitchen in every test. The order of
// the rows is the order of the play, and inserting a row shifts what playUpTo and playRange cover.
const std::vector<Move>& play() {
    static const std::vector<Move> moves = {
        {"the first bubble closes", [](Kitchen& k) { k.waitForStart(); }, {}, "turkey_dish", true},
        {"press the dish", [](Kitchen& k) { k.pressAt(k.centre(*k.item("turkey_dish"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the dish on its copy", [](Kitchen& k) { k.bringTo(*k.item("turkey_dish_dummy")); }, {kShow}, "spoon", true},
        {"press the spoon", [](Kitchen& k) { k.pressAt(k.centre(*k.item("spoon"))); }, {kHide}, "bowl", true},
        {"drop the spoon in the bowl", [](Kitchen& k) { k.bringTo(*k.clip("bowl")); }, {kShow}, "bowl", false},
        {"the stuffing animation", [](Kitchen& k) { k.tick(10); }, {}, "turkey_dish_dummy", true},
        {"press the dish copy", [](Kitchen& k) { k.pressAt(k.centre(*k.item("turkey_dish_dummy"))); }, {kHide}, "door", true},
        {"drop the dish copy on the door", [](Kitchen& k) { k.bringTo(*k.door()); }, {kShow}, "button", true},
        {"the door closes", [](Kitchen& k) { k.tick(10); }, {}, "button", true},
        {"release on the oven button", [](Kitchen& k) { k.clickAt(k.centre(*k.ovenButton())); }, {}, "pie", true},
        {"press the pie", [](Kitchen& k) { k.pressAt(k.centre(*k.item("pie"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the pie on its copy", [](Kitchen& k) { k.bringTo(*k.item("pie_dummy")); }, {kShow}, "cream", true},
        {"press the cream", [](Kitchen& k) { k.pressAt(k.centre(*k.item("cream"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the cream on the pie", [](Kitchen& k) { k.bringTo(*k.item("pie_dummy")); }, {kShow}, "turkey_dish_dummy", false},
        {"the decorating animation", [](Kitchen& k) { k.tick(8); }, {}, "door", true},
        {"release on the door", [](Kitchen& k) { k.clickAt(k.centre(*k.door())); }, {}, "door", true},
        {"the door opens", [](Kitchen& k) { k.tick(6); }, {}, "door", true},
        {"press the turkey in the oven", [](Kitchen& k) { k.pressAt(k.centre(*k.ovenTurkey())); }, {kHide}, "turkey_dish", true},
        {"drop the turkey in the dish", [](Kitchen& k) { k.bringTo(*k.item("turkey_dish")); }, {kShow}, "door", true},
        {"press the door", [](Kitchen& k) { k.pressAt(k.centre(*k.door())); }, {}, "door", true},
        {"the door closes again", [](Kitchen& k) { k.release(), k.tick(10); }, {}, "plates", true},
        {"press the plates", [](Kitchen& k) { k.pressAt(k.centre(*k.clip("plates"))); }, {kHide}, "turkey_done", true},
        {"drop the plate on the table", [](Kitchen& k) { k.bringTo(*k.item("turkey_done")); }, {kShow}, "turkey_dish", true},
        {"press the dish with the roasted turkey", [](Kitchen& k) { k.pressAt(k.centre(*k.item("turkey_dish"))); }, {kHide}, "turkey_done", true},
        {"drop the turkey on the plate", [](Kitchen& k) { k.bringTo(*k.item("turkey_done")); }, {kShow}, "salad", true},
        {"press the salad", [](Kitchen& k) { k.pressAt(k.centre(*k.item("salad"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the salad", [](Kitchen& k) { k.bringTo(*k.item("turkey_done")); }, {kShow}, "oranges", true},
        {"press the oranges", [](Kitchen& k) { k.pressAt(k.centre(*k.item("oranges"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the oranges", [](Kitchen& k) { k.bringTo(*k.item("turkey_done")); }, {kShow}, "lemons", true},
        {"press the lemons", [](Kitchen& k) { k.pressAt(k.centre(*k.item("lemons"))); }, {kHide}, "turkey_dish_dummy", true},
        {"drop the lemons", [](Kitchen& k) { k.bringTo(*k.item("turkey_done")); }, {kShow}, "turkey_dish_dummy", false},
        {"press the arrow", [](Kitchen& k) { k.pressAt(k.centre(*k.clip("arrow"))); }, {kHide}, "turkey_dish_dummy", false},
        {"release on the arrow", [](Kitchen& k) { k.release(); }, {kShow, kDone}, "turkey_dish_dummy", false},
    };
    return moves;
}

// The animation the frame watcher follows once the move `what` is done; nothing after others.
Watch watchedAfter(const std::string& what) {
    // Lists just the moves that leave an animation being followed. "press the dish copy" and the
    // drop on the door share IsOvenOpen, since the watch started by the press lasts until the door
    // has closed. "the door opens" is absent because by then the watch on the door has ended.
    static const std::map<std::string, Watch> following = {
        {"drop the spoon in the bowl", Watch::StuffingTurkey}, {"press the dish copy", Watch::IsOvenOpen},
        {"drop the dish copy on the door", Watch::IsOvenOpen}, {"drop the cream on the pie", Watch::Ornating},
        {"release on the door", Watch::IsTurkeyDone},          {"press the door", Watch::IsTurkeyDone},
    };
    auto it = following.find(what);
    return it == following.end() ? Watch::Nothing : it->second;
}

// Index in play() of the first move whose description is `what`.
std::size_t moveNamed(const std::string& what) {
    // The description is a std::string on one side, so the characters are compared and not the
    // pointers. The first match wins, so descriptions have to stay unique.
    for (std::size_t i = 0; i < play().size(); ++i)
        if (what == play()[i].what) return i;
    // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be
    // returned. The size of the table is one past the last move: playUpTo then plays the whole
    // table, and playRange starting from an unknown name plays nothing.
    ADD_FAILURE() << "no move " << what;
    return play().size();
}

// Plays the moves from `from` to `to`, both included, and forgets what was heard on the way.
void playRange(Kitchen& k, const std::string& from, const std::string& to) {
    // Since `to` is included the loop runs while i <= end, and for an unknown `to` that end equals
    // the table's size. The second bound stops the loop before it reads past the last move.
    for (std::size_t i = moveNamed(from), end = moveNamed(to); i <= end && i < play().size(); ++i) play()[i].act(k);
    k.heard.take();
}
// Plays every move before `what`.
void playUpTo(Kitchen& k, const std::string& what) {
    // Stops just short of `what`: for "press the spoon", at index 3, moves 0 to 2 are played and
    // the dish lies on its copy. For a drop it stops with the item in hand, which is how most
    // tests here get a carried item.
    for (std::size_t i = 0, end = moveNamed(what); i < end; ++i) play()[i].act(k);
    k.heard.take();
}
// Starts at the first move, so it needs a kitchen in which nothing has been played yet; unlike
// playUpTo it includes `what` itself.
void playThrough(Kitchen& k, const std::string& what) { playRange(k, play().front().what, what); }

rt::Point hand(const Kitchen& k) { return {k.screen->handTooltip()->x(), k.screen->handTooltip()->y()}; }
rt::Point handAbove(const Kitchen& k, const std::string& name) {
    rt::Point p = Kitchen::placeOf(*pointee(k, name));
    // The hand hovers 65 above the place of what it points at. The y axis grows downwards, so a
    // place of (300, 300) gives (300, 235).
    return {p.x, p.y - 65};
}

TEST(ScreenKitchenTest, AddingSetsUpTheBubbleThePointerAndEveryChildsStartState) {
    Kitchen k;
    auto& s = *k.screen;
    // The placeholder stands for an empty hand, so the current clip is never compared with null
    // here. It has no parent and so is not on the display list. Later tests compare currentClip()
    // with dummyClip() to see whether an item is still carried.
    EXPECT_EQ(s.currentClip(), s.dummyClip());
    EXPECT_EQ(s.dummyClip()->name(), "noname");
    EXPECT_EQ(s.dummyClip()->parent(), nullptr);
    EXPECT_FALSE(s.handTooltip()->visible());
    EXPECT_TRUE(s.bubbleText()->visible());
    // The first bubble shows content 4. The one that comes with the oven shows content 5, so the
    // two can be told apart by this frame.
    EXPECT_EQ(s.bubbleText()->anim()->currentFrame(), 4);
    EXPECT_EQ(s.bubbleText()->bubble()->currentFrameLabel(), "right_center");
    EXPECT_EQ((rt::Point{s.bubbleText()->x(), s.bubbleText()->y()}), (rt::Point{195, 40}));
    // Children are drawn in index order, so the last index is on top. Looking up the hand and the
    // bubble from the end keeps the check independent of how many clips the editor has placed.
    int n = s.numChildren();
    EXPECT_EQ(s.getChildAt(n - 2), s.handTooltip()) << "the hand lies above every editor child";
    EXPECT_EQ(s.getChildAt(n - 1), s.bubbleText()) << "and the bubble above the hand";
    EXPECT_EQ(s.watching(), Watch::Nothing);

    struct Start {
        const char* name;
        bool shown;
        // Every row but turkey_done keeps this default. That row sets it to false, and the loop
        // below then skips the two input checks for the served plate.
        bool disabled = true;
    };
    // The first row names its type because the element type of the braced list is deduced from it;
    // the rows in plain braces are then converted to Start.
    for (Start c : {Start{"turkey_dish", true}, {"turkey_dish_dummy", false}, {"turkey_cooked", false}, {"pie", true},
                    {"pie_dummy", false}, {"spoon", true}, {"cream", true}, {"cream_dummy", false}, {"plate", false},
                    {"salad", true}, {"oranges", true}, {"lemons", true}, {"turkey", false}, {"turkey_done", false, false}}) {
        auto item = k.item(c.name);
        EXPECT_EQ(item->visible(), c.shown) << c.name;
        if (!c.disabled) continue;
        EXPECT_FALSE(item->mouseEnabled()) << c.name << " takes no input before the play starts";
        EXPECT_FALSE(item->mouseChildren()) << c.name;
    }
    // Both dishes contain a spoon and a turkey of their own. The raw turkey stands on "empty"
    // until the stuffing animation turns the one in the copy to "full".
    for (const char* dish : {"turkey_dish", "turkey_dish_dummy"}) {
        auto d = k.item(dish);
        auto spoon = d->child<rt::MovieClip>("spoon");
        EXPECT_FALSE(spoon->visible()) << dish;
        EXPECT_EQ(spoon->currentFrame(), 1) << dish;
        EXPECT_FALSE(spoon->isPlaying()) << dish;
        auto turkey = d->child<game::DraggableElement>("turkey");
        EXPECT_FALSE(turkey->mouseEnabled()) << dish;
        EXPECT_EQ(Kitchen::rawLabel(*turkey), "empty") << dish;
        EXPECT_FALSE(Kitchen::part(*turkey, "cooked")->visible()) << dish;
    }
    // The served plate is built up by visibility alone: its five parts start hidden, and the drops
    // of the plate, turkey, salad, oranges and lemons show one part each.
    auto served = k.item("turkey_done");
    for (const char* part : {"turkey", "plate", "salad", "oranges", "lemons"})
        EXPECT_FALSE(Kitchen::part(*served, part)->visible()) << part;
    auto arrow = k.clip("arrow");
    EXPECT_TRUE(arrow->buttonMode());
    EXPECT_FALSE(arrow->visible());
    for (const char* pie : {"pie", "pie_dummy"}) EXPECT_FALSE(Kitchen::part(*k.item(pie), "ornament")->visible()) << pie;
    EXPECT_FALSE(Kitchen::part(*k.item("spoon"), "stuffing")->visible());

    // The cream and its copy start on different frames, 1 and 2, and only the copy shows its
    // decoration. Once the decorating is over the copy is hidden and back on frame 1.
    auto cream = k.item("cream");
    auto creamCopy = k.item("cream_dummy");
    EXPECT_EQ(cream->currentFrame(), 1);
    EXPECT_FALSE(cream->isPlaying());
    EXPECT_EQ(creamCopy->currentFrame(), 2);
    auto ornate = cream->child<rt::MovieClip>("ornate");
    auto copyOrnate = creamCopy->child<rt::MovieClip>("ornate");
    EXPECT_FALSE(ornate->visible());
    EXPECT_EQ(ornate->currentFrame(), 1);
    EXPECT_TRUE(copyOrnate->visible());
    EXPECT_EQ(copyOrnate->currentFrame(), 1);

    // The turkey in the oven is a clip of its own with all its parts hidden. Its raw part already
    // stands on "full", so the drop on the door has to show the parts but not stuff the bird
    // again.
    auto inOven = k.ovenTurkey();
    EXPECT_FALSE(inOven->mouseEnabled());
    EXPECT_FALSE(inOven->isDragging);
    EXPECT_EQ(Kitchen::rawLabel(*inOven), "full");
    for (const char* part : {"raw", "plate", "cooked"}) EXPECT_FALSE(Kitchen::part(*inOven, part)->visible()) << part;
    // This is the roasted turkey that is carried from the oven to the dish. Its cooked part is
    // visible from the start while the item as a whole is hidden, so showing the item is enough to
    // give the right picture.
    auto turkey = k.item("turkey");
    EXPECT_FALSE(turkey->isDragging);
    EXPECT_TRUE(Kitchen::part(*turkey, "cooked")->visible());
    EXPECT_FALSE(Kitchen::part(*turkey, "raw")->visible());
    EXPECT_EQ(Kitchen::rawLabel(*turkey), "full");

    EXPECT_TRUE(k.ovenButton()->buttonMode());
    EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "idle");
    EXPECT_FALSE(k.ovenButton()->isPlaying());
    EXPECT_EQ(k.door()->currentFrameLabel(), "idle");
    EXPECT_FALSE(k.door()->isPlaying());
    // The box is there to measure overlap. With its input switched off, a press on that spot is
    // not aimed at the box itself.
    auto doorBox = k.door()->child<rt::DisplayObjectContainer>("hitTestBox");
    EXPECT_FALSE(doorBox->mouseEnabled());
    EXPECT_FALSE(doorBox->mouseChildren());
}

TEST(ScreenKitchenTest, ForFiveSecondsNothingAnswersButTheMoreButton) {
    Kitchen k;
    // Each item gets a full attempt at a drag. The tick between move and release matters, because
    // a carried item follows the pointer on ticks; without it an item that had wrongly been picked
    // up could still be at its old place.
    for (const char* name : {"turkey_dish", "spoon", "pie", "cream", "salad", "oranges", "lemons"}) {
        rt::Point before{k.item(name)->x(), k.item(name)->y()};
        k.pressAt(k.centre(*k.item(name)));
        k.moveTo({400, 460});
        k.tick();
        k.release();
        EXPECT_EQ((rt::Point{k.item(name)->x(), k.item(name)->y()}), before) << name;
    }
    k.clickAt(k.centre(*k.ovenButton()));
    k.clickAt(k.centre(*k.clip("plates")));
    k.clickAt(k.centre(*k.screen->getChildByName("moreButton")));
    // Ten milliseconds before the bubble closes, so a start that comes too early shows up here.
    k.runtime.advanceTo(rt::fromMs(4990));
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_FALSE(k.screen->handTooltip()->visible());
    EXPECT_EQ(k.screen->currentClip(), k.screen->dummyClip());
    EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "idle");

    k.waitForStart();
    EXPECT_TRUE(k.screen->handTooltip()->visible());
    EXPECT_EQ(hand(k), handAbove(k, "turkey_dish"));
    // bubbleFrame() has already moved on to 5, the content the oven will bring, although no bubble
    // is showing now.
    EXPECT_EQ(k.screen->bubbleFrame(), 5);
    EXPECT_FALSE(k.screen->bubbleText()->visible());

    // The more button keeps working during the play.
    playRange(k, "press the dish", "drop the dish on its copy");
    k.clickAt(k.centre(*k.screen->getChildByName("moreButton")));
    int links = 0;
    // Each comparison adds 0 or 1. The expected 2 is one click during the waiting time and one
    // after the dish has been placed, which shows that the button worked in both phases.
    for (auto& t : k.world.traces()) links += t == "Button Event Web: moregames";
    EXPECT_EQ(links, 2);
}

// The whole play, move by move: what the stage hears, where the hand points (turned by 115
// degrees, left hand) and whether it shows, with the oven and the served plate along the way.
TEST(ScreenKitchenTest, TheEighteenStepsInOrderFollowTheGuidance) {
    Kitchen k;
    std::size_t completions = 0;
    for (const Move& m : play()) {
        SCOPED_TRACE(m.what);
        m.act(k);
        // Taken straight after the move and compared as a whole, so an extra event, a missing one
        // or a wrong order all fail on the move that caused them.
        Seen heard = k.heard.take();
        EXPECT_EQ(heard, m.heard);
        // Summed over the whole play, so that the total after the loop shows the screen ending
        // once and not again.
        completions += std::size_t(std::count(heard.begin(), heard.end(), kDone));
        EXPECT_EQ(k.screen->handTooltip()->visible(), m.handShown);
        // The place is checked for hidden hands too. After "drop the spoon in the bowl", for
        // example, the hand is hidden but has to stay above the bowl until the stuffing is done.
        EXPECT_EQ(hand(k), handAbove(k, m.handAt));
        EXPECT_EQ(k.screen->handTooltip()->rotation(), 115);
        EXPECT_EQ(k.screen->handTooltip()->hand()->currentFrameLabel(), "left");
        EXPECT_EQ(k.screen->watching(), watchedAfter(m.what));

        // A std::string makes the comparisons below work on the text; with the plain const char*
        // they would compare addresses.
        const std::string what = m.what;
        auto inOven = k.ovenTurkey();
        auto served = k.item("turkey_done");
        if (what == "the stuffing animation") {
            EXPECT_EQ(Kitchen::rawLabel(*k.item("turkey_dish_dummy")->child<rt::DisplayObjectContainer>("turkey")), "full");
            EXPECT_FALSE(k.dishSpoon()->visible());
            EXPECT_EQ(k.dishSpoon()->currentFrame(), 1);
            EXPECT_FALSE(k.clip("bowl")->visible());
        } else if (what == "drop the dish copy on the door") {
            // Nothing is moved into the oven. The copy of the dish disappears and the oven's own
            // raw turkey and plate appear, which looks the same to the player.
            EXPECT_TRUE(Kitchen::part(*inOven, "raw")->visible());
            EXPECT_TRUE(Kitchen::part(*inOven, "plate")->visible());
            EXPECT_FALSE(k.item("turkey_dish_dummy")->visible());
        } else if (what == "the door closes") {
            EXPECT_EQ(k.door()->currentFrame(), k.door()->totalFrames());
            EXPECT_FALSE(k.door()->isPlaying());
        } else if (what == "release on the oven button") {
            EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "30min");
            EXPECT_TRUE(k.screen->bubbleText()->visible());
            EXPECT_EQ(k.screen->bubbleText()->anim()->currentFrame(), 5);
        } else if (what == "drop the cream on the pie") {
            EXPECT_TRUE(k.item("cream_dummy")->visible());
            EXPECT_TRUE(k.item("cream_dummy")->child<rt::MovieClip>("ornate")->isPlaying());
            // The finished ornament is set on the original pie while that pie is hidden, stopped
            // on its last frame. When the pie comes back after the turkey is out, it is already
            // decorated and has nothing left to play.
            auto finished = k.item("pie")->child<rt::MovieClip>("ornament");
            EXPECT_TRUE(finished->visible());
            EXPECT_EQ(finished->currentFrame(), finished->totalFrames());
            EXPECT_FALSE(finished->isPlaying());
            EXPECT_FALSE(k.item("pie")->visible()) << "the pie stays away until the turkey is out";
        } else if (what == "the decorating animation") {
            // The end of the decoration also finishes the roasting: the button goes to "done", the
            // raw turkey is swapped for the cooked one, and the door becomes a button. The
            // five-second bubble plays no part in this.
            EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "done");
            EXPECT_FALSE(Kitchen::part(*inOven, "raw")->visible());
            EXPECT_TRUE(Kitchen::part(*inOven, "cooked")->visible());
            EXPECT_FALSE(k.item("cream_dummy")->visible());
            EXPECT_EQ(k.item("cream_dummy")->currentFrame(), 1);
            EXPECT_TRUE(k.item("cream")->visible());
            EXPECT_FALSE(k.item("cream")->mouseEnabled());
            EXPECT_TRUE(k.door()->buttonMode());
        } else if (what == "the door opens") {
            EXPECT_EQ(k.door()->currentFrameLabel(), "pause");
            EXPECT_FALSE(k.door()->isPlaying());
            EXPECT_TRUE(inOven->mouseEnabled());
        } else if (what == "press the turkey in the oven") {
            // The press hides the clip in the oven, and the separate item "turkey" is carried in
            // its place, so the clip keeps its position of (0, 0).
            EXPECT_FALSE(inOven->visible());
            EXPECT_EQ((rt::Point{inOven->x(), inOven->y()}), (rt::Point{0, 0})) << "the clip in the oven never moves";
        } else if (what == "drop the turkey in the dish") {
            auto dish = k.item("turkey_dish");
            EXPECT_TRUE(dish->visible());
            // The dish is back with the roasted turkey but takes no input yet: the door has to be
            // closed and the plate laid before the dish is pressed again.
            EXPECT_FALSE(dish->mouseEnabled());
            EXPECT_TRUE(Kitchen::part(*dish->child<rt::DisplayObjectContainer>("turkey"), "cooked")->visible());
            EXPECT_FALSE(k.item("pie_dummy")->visible());
            EXPECT_TRUE(k.item("pie")->visible());
            EXPECT_FALSE(k.item("pie")->mouseEnabled());
        } else if (what == "the door closes again") {
            EXPECT_EQ(k.door()->currentFrameLabel(), "end");
            EXPECT_FALSE(k.door()->isPlaying());
        } else if (what == "drop the plate on the table") {
            EXPECT_TRUE(served->visible());
            // Here and in the branches for the turkey, salad and oranges, the part just dropped
            // must show while the next one is still hidden. A drop that revealed too much would
            // fail here.
            EXPECT_TRUE(Kitchen::part(*served, "plate")->visible());
            EXPECT_FALSE(Kitchen::part(*served, "turkey")->visible());
        } else if (what == "drop the turkey on the plate") {
            EXPECT_FALSE(k.item("turkey_dish")->visible());
            EXPECT_TRUE(Kitchen::part(*served, "turkey")->visible());
            EXPECT_FALSE(Kitchen::part(*served, "salad")->visible());
        } else if (what == "drop the salad") {
            EXPECT_TRUE(Kitchen::part(*served, "salad")->visible());
            EXPECT_FALSE(Kitchen::part(*served, "oranges")->visible());
        } else if (what == "drop the oranges") {
            EXPECT_TRUE(Kitchen::part(*served, "oranges")->visible());
            EXPECT_FALSE(Kitchen::part(*served, "lemons")->visible());
        } else if (what == "drop the lemons") {
            EXPECT_TRUE(Kitchen::part(*served, "lemons")->visible());
            EXPECT_TRUE(k.clip("arrow")->visible());
        }
    }
    EXPECT_EQ(completions, 1u);
    // Every press writes the pressed clip's name.
    std::vector<std::string> names;
    // Searching backwards from position 0 can match only at the start, so this drops the traces
    // beginning with "Button": "Button Event Web: moregames" is skipped and "spoon" is kept. The
    // presses on the oven's turkey, the door and the plates, and the second press of the dish,
    // leave no name in the list.
    for (auto& t : k.world.traces())
        if (!t.empty() && t.rfind("Button", 0) != 0) names.push_back(t);
    EXPECT_THAT(names, ElementsAre("turkey_dish", "spoon", "turkey_dish_dummy", "pie", "cream", "salad", "oranges",
                                   "lemons", "arrow"));
}

TEST(ScreenKitchenTest, APlacedItemRestsHiddenAtItsPlaceAndDepthAndAnswersNothing) {
    Kitchen k;
    auto dish = k.item("turkey_dish");
    // Read before the first press, so that the comparison after the drop shows the dish back at
    // its old index among the children.
    int depth = k.screen->getChildIndex(*dish);
    playThrough(k, "drop the dish on its copy");
    EXPECT_FALSE(dish->visible());
    // The dish was released over its copy, yet it rests at its own starting place; the copy is
    // what stands for it from now on.
    EXPECT_EQ((rt::Point{dish->x(), dish->y()}), (rt::Point{300, 300}));
    EXPECT_EQ(k.screen->getChildIndex(*dish), depth);
    EXPECT_FALSE(dish->draggable);
    EXPECT_FALSE(dish->isDragging);
    EXPECT_FALSE(dish->mouseEnabled());
    EXPECT_EQ(k.screen->currentClip(), k.screen->dummyClip());

    // Shown again by hand, it still answers no press with the screen's handlers.
    dish->show();
    // Being hidden or disabled would be reason enough for silence. With both undone, the click at
    // the dish's place can only stay unanswered because the screen no longer listens to this item.
    dish->enable();
    k.clickAt({300, 300});
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_EQ(k.screen->currentClip(), k.screen->dummyClip());
}

TEST(ScreenKitchenTest, AMissKeepsTheItemInHandAndALaterHitCompletesTheStep) {
    Kitchen k;
    playUpTo(k, "drop the dish on its copy");
    k.moveTo({620, 80});
    // The dish follows the pointer on ticks and the drop is tested where the dish is. Without this
    // tick the release would be judged at the dish's previous place.
    k.tick();
    k.release();
    auto dish = k.item("turkey_dish");
    // A miss does not send CURSOR_SHOW: the item is still in hand, so the cursor stays hidden.
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_TRUE(dish->isDragging);
    EXPECT_EQ(k.screen->currentClip(), dish);
    EXPECT_EQ(hand(k), handAbove(k, "turkey_dish_dummy"));
    k.moveTo({640, 90});
    k.tick();
    EXPECT_EQ((rt::Point{dish->x(), dish->y()}), (rt::Point{640, 90})) << "still follows the pointer";

    // Another press on it (each press hides the cursor again), then the drop.
    k.press();
    EXPECT_THAT(k.heard.take(), ElementsAre(kHide));
    k.bringTo(*k.item("turkey_dish_dummy"));
    EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
    EXPECT_TRUE(k.item("turkey_dish_dummy")->visible());
    EXPECT_EQ(hand(k), handAbove(k, "spoon"));
}

TEST(ScreenKitchenTest, AReleaseOverAnItemNotPressedFindsThePlaceholderAndChangesNothing) {
    Kitchen k;
    k.waitForStart();
    // The pointer is over the dish but was never pressed there, so the current clip is still the
    // placeholder and the release has nothing to drop.
    k.moveTo(k.centre(*k.item("turkey_dish")));
    k.release();
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_FALSE(k.item("turkey_dish_dummy")->visible());
    EXPECT_EQ(hand(k), handAbove(k, "turkey_dish"));
}

// Four targets are hidden when they are tested; each is shown by the drop alone.
TEST(ScreenKitchenTest, HiddenTargetsTakeTheirDropsAllTheSame) {
    struct Case {
        const char* drop;
        const char* target;
    };
    for (Case c : {Case{"drop the dish on its copy", "turkey_dish_dummy"}, {"drop the pie on its copy", "pie_dummy"},
                   {"drop the turkey in the dish", "turkey_dish"}, {"drop the plate on the table", "turkey_done"}}) {
        SCOPED_TRACE(c.drop);
        Kitchen k;
        playUpTo(k, c.drop);
        // Makes sure the target really is hidden before the drop; otherwise the check after it
        // would prove nothing.
        EXPECT_FALSE(k.item(c.target)->visible());
        play()[moveNamed(c.drop)].act(k);
        EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
        EXPECT_TRUE(k.item(c.target)->visible());
            }
}

// Each drop tests the carried item's own hit box where it has one, else the whole item,
// against the target's hit box. Items are 40 wide with 30-wide boxes, so released 32 to
// the right of the target box's centre an item overlaps that box with its picture only;
// at 28 its box overlaps too, and at 36 nothing does.
TEST(ScreenKitchenTest, DropsTestTheCarriedHitBoxWhereThereIsOneAndTheWholeItemElsewhere) {
    using Target = std::function<std::shared_ptr<rt::DisplayObjectContainer>(const Kitchen&)>;
    // Captures just the pointer to a string literal, which lives as long as the program. The clip
    // is looked up later, because every case below plays in a kitchen of its own and the target
    // must come from that one.
    auto itemNamed = [](const char* name) -> Target { return [name](const Kitchen& k) { return k.item(name); }; };
    struct Case {
        const char* drop;
        Target target;
        bool byHitBox;
    };
    const std::vector<Case> cases = {
        {"drop the dish on its copy", itemNamed("turkey_dish_dummy"), true},
        {"drop the spoon in the bowl", [](const Kitchen& k) { return k.clip("bowl"); }, false},
        {"drop the dish copy on the door", [](const Kitchen& k) { return k.door(); }, true},
        {"drop the pie on its copy", itemNamed("pie_dummy"), true},
        {"drop the cream on the pie", itemNamed("pie_dummy"), true},
        {"drop the turkey in the dish", itemNamed("turkey_dish"), true},
        {"drop the plate on the table", itemNamed("turkey_done"), false},
        {"drop the turkey on the plate", itemNamed("turkey_done"), false},
        {"drop the salad", itemNamed("turkey_done"), false},
        {"drop the oranges", itemNamed("turkey_done"), false},
        {"drop the lemons", itemNamed("turkey_done"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        Kitchen k;
        playUpTo(k, c.drop);
        // Has to be read before the releases, since a successful drop puts the placeholder back as
        // the current clip.
        auto carried = k.screen->currentClip();
        auto target = c.target(k);
        // The tick brings the carried item to the pointer before the release tests it, so dx is
        // the real distance between the item and the centre of the target's box.
        auto releaseBeside = [&](double dx) {
            rt::Point p = Kitchen::boxOf(*target);
            k.moveTo({p.x + dx, p.y});
            k.tick();
            k.release();
        };
        // With centred boxes the limits are 15 + 15 = 30 for box against box and 20 + 15 = 35 for
        // the whole item against the box. So 32 misses by hit box though the picture overlaps, and
        // 36 misses either way. The second release, at 28 or 32, lies just inside the limit and
        // needs no new press, as the item is still in hand.
        releaseBeside(c.byHitBox ? 32 : 36);
        EXPECT_THAT(k.heard.take(), IsEmpty());
        EXPECT_EQ(k.screen->currentClip(), carried) << "still in hand";
        releaseBeside(c.byHitBox ? 28 : 32);
        EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
        EXPECT_EQ(k.screen->currentClip(), k.screen->dummyClip());
    }
}

TEST(ScreenKitchenTest, TheDishCopyDroppedBeforeTheDoorHasOpenedSendsItToPauseAndOnToItsLastFrame) {
    Kitchen k;
    playUpTo(k, "drop the dish copy on the door");
    auto door = k.door();
    // The press of the dish copy, the last move played, has started the door from its first frame.
    // Two ticks later it is on frame 3, still short of "pause", when the drop comes.
    EXPECT_EQ(door->currentFrame(), 1);
    EXPECT_TRUE(door->isPlaying());
    k.moveTo(Kitchen::boxOf(*door));
    k.tick(2);
    EXPECT_EQ(door->currentFrame(), 3);
    k.release();
    EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
    EXPECT_EQ(door->currentFrameLabel(), "pause");

    // The button waits for the door's last frame.
    std::vector<int> frames;
    // The cap of 20 ends the loop if the door should ever stop short of its last frame; the test
    // then fails on the list of frames instead of hanging.
    while (door->currentFrame() < door->totalFrames() && frames.size() < 20) {
        k.clickAt(k.centre(*k.ovenButton()));
        frames.push_back(door->currentFrame());
        k.tick();
    }
    // The drop made the door skip from frame 3 to "pause" at frame 5. It then advances one frame
    // per tick, and the tick after 11 reaches the last frame and ends the loop, so every click was
    // made while the door was still moving.
    EXPECT_THAT(frames, ElementsAre(5, 6, 7, 8, 9, 10, 11));
    EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "idle") << "releases came before the door had closed";
    k.tick();
    EXPECT_EQ(door->currentFrame(), door->totalFrames());
    EXPECT_FALSE(door->isPlaying());
    EXPECT_EQ(k.screen->watching(), Watch::Nothing);
    k.clickAt(k.centre(*k.ovenButton()));
    EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "30min");
}

TEST(ScreenKitchenTest, EachPressOfTheDishCopyOpensTheDoorAgainFromItsFirstFrame) {
    Kitchen k;
    playUpTo(k, "drop the dish copy on the door");
    auto door = k.door();
    // More ticks than the door needs from frame 1 to "pause", so this also shows that it waits
    // there while the dish is still in hand.
    k.tick(8);
    EXPECT_EQ(door->currentFrameLabel(), "pause");
    EXPECT_FALSE(door->isPlaying());
    k.moveTo({620, 80});
    k.tick();
    k.release();  // a miss
    EXPECT_EQ(door->currentFrameLabel(), "pause");

    // The item is still in hand after the miss, so this press lands on it and starts the opening
    // over, with the same CURSOR_HIDE as the first time.
    k.press();
    EXPECT_THAT(k.heard.take(), ElementsAre(kHide));
    EXPECT_EQ(door->currentFrame(), 1);
    EXPECT_TRUE(door->isPlaying());
    EXPECT_EQ(hand(k), handAbove(k, "door"));
    k.tick(6);
    EXPECT_EQ(door->currentFrameLabel(), "pause");
    EXPECT_FALSE(door->isPlaying());
    k.bringTo(*door);
    EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
}

TEST(ScreenKitchenTest, TheOvenButtonAnswersItsFirstReleaseOnlyAndTheClosedDoorNothing) {
    Kitchen k;
    // The door ignores presses and releases before the decoration is done.
    playUpTo(k, "release on the oven button");
    k.clickAt(k.centre(*k.door()));
    EXPECT_EQ(k.door()->currentFrame(), k.door()->totalFrames());
    EXPECT_FALSE(k.door()->isPlaying());

    std::vector<rt::Time> closes;
    // A local struct cannot use the test's local variables, so it gets a pointer to the list. It
    // stores the clock's time at each close, which shows both how often and when the bubble
    // closed.
    struct Closes : rt::Receiver {
        std::vector<rt::Time>* at;
        void on(rt::Event&) { at->push_back(rt::Runtime::require().clock().now()); }
    } listener;
    listener.at = &closes;
    k.screen->bubbleText()->addEventListener(game::BubbleText::COMPLETE, rt::Handler(&listener, &Closes::on));
    rt::Time started = k.runtime.clock().now();
    k.clickAt(k.centre(*k.ovenButton()));
    k.clickAt(k.centre(*k.ovenButton()));
    // Puts the label back by hand. Otherwise the button would read "30min" whether or not it had
    // answered again; now a further answer would change "idle".
    k.ovenButton()->gotoAndStop("idle");
    k.clickAt(k.centre(*k.ovenButton()));
    EXPECT_EQ(k.ovenButton()->currentFrameLabel(), "idle") << "a second release changes nothing";
    EXPECT_EQ(hand(k), handAbove(k, "pie"));
    // Runs two seconds past the expected close, so a bubble reopened by one of the later releases
    // would have time to add a second entry.
    k.runtime.advanceTo(started + rt::fromMs(7000));
    EXPECT_EQ(closes, std::vector<rt::Time>{started + rt::fromMs(5000)}) << "one content 5, closed five seconds on";
}

TEST(ScreenKitchenTest, ContentFiveClosesFiveSecondsAfterTheOvenStartsAndNothingFollows) {
    Kitchen k;
    playUpTo(k, "release on the oven button");
    rt::Time started = k.runtime.clock().now();
    k.clickAt(k.centre(*k.ovenButton()));
    auto& bubble = *k.screen->bubbleText();
    // The player goes on meanwhile: pie and cream are placed within the five seconds.
    playRange(k, "press the pie", "drop the cream on the pie");
    k.runtime.advanceTo(started + rt::fromMs(4990));
    EXPECT_TRUE(bubble.visible());
    EXPECT_EQ(bubble.anim()->currentFrame(), 5);
    k.runtime.advanceTo(started + rt::fromMs(5000));
    EXPECT_FALSE(bubble.visible());
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_EQ(k.screen->bubbleFrame(), 5);
    // The decorating animation ran to its end while the time advanced, and that is what sent the
    // hand to the door. The closing bubble sends nothing and leaves the guidance alone.
    EXPECT_EQ(hand(k), handAbove(k, "door"));
}

// The watcher looks at the frame each clip has reached on each tick: the stuffing leaves at
// "out", the turkey is stuffed exactly on the spoon's last frame.
TEST(ScreenKitchenTest, TheStuffingFollowsTheSpoonFrameByFrame) {
    Kitchen k;
    playUpTo(k, "the stuffing animation");
    auto spoon = k.dishSpoon();
    auto stuffing = spoon->child<rt::DisplayObjectContainer>("anim")->child<rt::DisplayObject>("stuffing");
    auto turkey = k.item("turkey_dish_dummy")->child<rt::DisplayObjectContainer>("turkey");
    std::vector<std::string> seen;
    // Each state is noted before the tick, so the first entry is the one right after the drop. The
    // stuffing is gone from frame 5 on. The frame that fills the turkey never shows in the list,
    // because the same tick sends the spoon back to 1: "7 empty" is followed by "1 full".
    for (int i = 0; i < 8; ++i) {
        seen.push_back(std::to_string(spoon->currentFrame()) + (stuffing->visible() ? " stuffing" : "") + " " +
                       Kitchen::rawLabel(*turkey));
        k.tick();
    }
    EXPECT_THAT(seen, ElementsAre("1 stuffing empty", "2 stuffing empty", "3 stuffing empty", "4 stuffing empty",
                                  "5 empty", "6 empty", "7 empty", "1 full"));
    EXPECT_EQ(k.screen->watching(), Watch::Nothing);
    EXPECT_TRUE(k.item("turkey_dish_dummy")->mouseEnabled());
}

// The turkey in the oven, the plates and the dish with the roasted turkey: a click is enough;
// the carried item shows at its editor place, joins the pointer on the next tick, and a release
// before then changes nothing.
TEST(ScreenKitchenTest, AClickPicksUpAndTheItemJoinsThePointerOnTheNextTick) {
    // What is pressed and what is carried are different clips here. Pressing turkey_dish, for
    // example, puts turkey_cooked in hand.
    struct Case {
        const char* press;
        const char* carried;
        const char* target;
    };
    for (Case c : {Case{"press the turkey in the oven", "turkey", "turkey_dish"},
                   {"press the plates", "plate", "turkey_done"},
                   {"press the dish with the roasted turkey", "turkey_cooked", "turkey_done"}}) {
        SCOPED_TRACE(c.carried);
        Kitchen k;
        playUpTo(k, c.press);
        auto carried = k.item(c.carried);
        int depth = k.screen->getChildIndex(*carried);
        rt::Point editorPlace = carried->initPos;
        play()[moveNamed(c.press)].act(k);
        // No tick has passed since the press, so the item is still at its editor place and this
        // release neither drops it nor sends CURSOR_SHOW.
        k.release();
        EXPECT_THAT(k.heard.take(), ElementsAre(kHide)) << "the release before the tick changed nothing";
        EXPECT_TRUE(carried->visible());
        EXPECT_TRUE(carried->isDragging);
        EXPECT_EQ((rt::Point{carried->x(), carried->y()}), editorPlace);
        EXPECT_EQ(k.screen->currentClip(), carried);
        k.tick();
        rt::Point pointer{k.world.stage().mouseX(), k.world.stage().mouseY()};
        EXPECT_EQ((rt::Point{carried->x(), carried->y()}), pointer);
        EXPECT_EQ(k.screen->getChildIndex(*carried), depth) << "carried without a press on it, it keeps its depth";
        EXPECT_LT(depth, k.screen->getChildIndex(*k.screen->handTooltip()));
        k.press();
        // The extra press hides the cursor again. Emptying the log here leaves just the drop's own
        // event for the check below.
        k.heard.take();
        k.bringTo(*k.item(c.target));
        EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
        EXPECT_FALSE(carried->visible());
            }
}

TEST(ScreenKitchenTest, ThePlatesAnswerTheirFirstPressOnly) {
    Kitchen k;
    playThrough(k, "press the plates");
    auto plate = k.item("plate");
    k.release();
    k.tick();
    // The plate is already in hand. A second answer would send another CURSOR_HIDE or move the
    // hand, and neither may happen; the click after the drop checks the same once the plate is on
    // the table.
    k.clickAt(k.centre(*k.clip("plates")));
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_EQ(k.screen->currentClip(), plate);
    EXPECT_EQ(hand(k), handAbove(k, "turkey_done"));
    EXPECT_TRUE(plate->isDragging);
    k.bringTo(*k.item("turkey_done"));
    EXPECT_THAT(k.heard.take(), ElementsAre(kShow));
    k.clickAt(k.centre(*k.clip("plates")));
    EXPECT_THAT(k.heard.take(), IsEmpty());
    EXPECT_FALSE(plate->visible());
}

// Once the roasted turkey is out, the door closes on its first press; later presses, while
// it closes or once it is shut, neither send it back nor open the oven again.
TEST(ScreenKitchenTest, TheDoorClosesOnItsFirstPressOnly) {
    Kitchen k;
    playThrough(k, "press the door");
    auto door = k.door();
    k.release();
    k.tick(2);
    // The reference for the second press: exactly one more frame after one more tick means that
    // the press neither restarted nor stopped the closing.
    const int frame = door->currentFrame();
    k.clickAt(k.centre(*door));
    k.tick();
    EXPECT_EQ(door->currentFrame(), frame + 1) << "a second press does not send it back";
    k.tick(10);
    // An ASSERT, because the clicks below are meant for a door that is shut; if it is not, the
    // rest would say nothing useful.
    ASSERT_EQ(door->currentFrameLabel(), "end");
    k.clickAt(k.centre(*door));
    k.tick(10);
    EXPECT_EQ(door->currentFrameLabel(), "end");
    EXPECT_FALSE(door->isPlaying());
    EXPECT_FALSE(k.ovenTurkey()->visible());
    EXPECT_EQ(hand(k), handAbove(k, "plates"));
    EXPECT_THAT(k.heard.take(), IsEmpty());
}

TEST(ScreenKitchenTest, TheArrowEndsTheScreenOnlyOnAReleaseAfterAPressOnIt) {
    Kitchen k;
    playUpTo(k, "press the arrow");
    auto arrow = k.centre(*k.clip("arrow"));
    k.moveTo(arrow);
    k.release();
    EXPECT_THAT(k.heard.take(), IsEmpty()) << "no press on the arrow yet";

    k.press();
    k.moveTo({400, 460});
    k.release();
    k.press();  // on nothing of the play
    k.moveTo(arrow);
    // A single CURSOR_HIDE, from the press on the arrow. The release away from it and the press on
    // an empty spot added nothing.
    EXPECT_THAT(k.heard.take(), ElementsAre(kHide)) << "the cursor stays hidden until the release on the arrow";
    EXPECT_FALSE(k.screen->handTooltip()->visible());
    // The press on the arrow still counts although the button has been released and pressed
    // elsewhere since. The cursor comes back first and the completion follows.
    k.release();
    EXPECT_THAT(k.heard.take(), ElementsAre(kShow, kDone));
}

TEST(ScreenKitchenTest, TheCompletionIsPlainAndOnTheScreenItself) {
    Kitchen k;
    struct Catch : rt::Receiver {
        std::vector<std::string> seen;
        void on(rt::Event& e) {
            // The traits are added to the event's type, so one string comparison checks the name,
            // that it does not bubble and that it is not a CustomEvent.
            seen.push_back(e.type() + (e.bubbles() ? " bubbling" : "") +
                           (dynamic_cast<game::CustomEvent*>(&e) ? " custom" : ""));
        }
    } stage;
    k.world.stage().addEventListener(rt::events::COMPLETE, rt::Handler(&stage, &Catch::on));
    // The same receiver listens on the stage and on the screen. A completion that bubbled would be
    // noted twice, so the single entry also shows that the event stays on the screen.
    k.screen->addEventListener(rt::events::COMPLETE, rt::Handler(&stage, &Catch::on));
    playThrough(k, "release on the arrow");
    EXPECT_THAT(stage.seen, ElementsAre("complete"));
}

}  // namespace
