// The shop on the real game package: carrying groceries into the cart with real pointer
// drags over frames, the baskets, the list's ticks, the bubble's three sequences on the
// virtual clock, the arrow that ends the screen, and screenshots of each stage of play
// (written under the build folder's screens/ to be looked at).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "game/customEvents/CustomEvent.hpp"
#include "game/registerClasses.hpp"
#include "game/src/ScreenShoppingTovina.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

using game::DraggableElement;
using game::ScreenShoppingTovina;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const std::filesystem::path kShots = std::filesystem::path(TD_BINARY_DIR) / "screens";
const std::vector<std::string> kGroceries = {"turkey", "potatoes", "lettuce", "carrots",
                                             "oranges", "butter", "bread", "juice"};

// Counts the game events and completions that reach the objects it listens on.
struct Counter : rt::Receiver {
    std::map<std::string, int> seen;
    void on(rt::Event& e) { ++seen[e.type()]; }
};

struct ScreenShoppingTovinaTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    Counter stageEvents, screenEvents;
    std::shared_ptr<ScreenShoppingTovina> shop;

    void SetUp() override {
        ASSERT_NO_THROW(fixture::loadGame(runtime));
        for (const char* type : {game::CustomEvent::CURSOR_HIDE, game::CustomEvent::CURSOR_SHOW})
            runtime.stage().addEventListener(type, rt::Handler(&stageEvents, &Counter::on));

        // As the frame does: made with no arguments, set up by being added.
        shop = rt::make<ScreenShoppingTovina>();
        shop->addEventListener(rt::events::COMPLETE, rt::Handler(&screenEvents, &Counter::on));
        runtime.stage().addChild(shop);
    }

    int hides() { return stageEvents.seen[game::CustomEvent::CURSOR_HIDE]; }
    int shows() { return stageEvents.seen[game::CustomEvent::CURSOR_SHOW]; }
    int completions() { return screenEvents.seen[rt::events::COMPLETE]; }

    std::vector<std::string> traces() const {
        std::vector<std::string> out;
        for (const std::string& l : platform.lines())
            if (l.rfind("trace ", 0) == 0) out.push_back(l.substr(6));
        return out;
    }

    // How often the soft "not here" of a missed drop has played.
    long notHeres() const {
        return std::count_if(platform.lines().begin(), platform.lines().end(),
                             [](const std::string& l) { return l.rfind("sound NotHereSound ", 0) == 0; });
    }

    std::shared_ptr<DraggableElement> grocery(const std::string& name) { return shop->child<DraggableElement>(name); }
    std::shared_ptr<rt::MovieClip> clip(const std::string& name) { return shop->child<rt::MovieClip>(name); }
    std::shared_ptr<DraggableElement> cartCopy(const std::string& name) {
        return clip("shoppingCart")->child<DraggableElement>(name);
    }
    bool tickShown(const std::string& name) {
        return clip("groceryList")->child<rt::DisplayObjectContainer>(name)->child<rt::DisplayObject>("ok")->visible();
    }
    std::shared_ptr<rt::DisplayObject> dropRegion() {
        return clip("shoppingCart")->child<rt::MovieClip>("hitTestBox")->child<rt::DisplayObject>("hitTestBox");
    }
    // The bubble content on show, 0 when the bubble is hidden.
    int bubbleShows() { return shop->bubbleText->visible() ? shop->bubbleText->anim()->currentFrame() : 0; }
    double nowMs() { return rt::toMs(runtime.clock().now()); }

    static rt::Point centre(const rt::DisplayObject& o) {
        rt::Rect b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    rt::Point dropCentre() { return centre(*dropRegion()); }
    // A spot on the wall between the shelves and the cart, where nothing takes a press.
    static constexpr rt::Point kWall{440, 205};

    // Pointer moves towards `to` over several frames, the last frame ticking at `to`.
    void moveOver(rt::Point from, rt::Point to, int frames = 8) {
        for (int i = 1; i <= frames; ++i) {
            double t = double(i) / frames;
            runtime.pointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            runtime.advanceFrames(1);
        }
    }
    void drag(rt::Point from, rt::Point to) {
        runtime.pointerMove(from.x, from.y);
        runtime.advanceFrames(1);
        runtime.pointerDown();
        moveOver(from, to);
        runtime.pointerUp();
    }
    // Where a press picks up the grocery: on it, or on its basket.
    rt::Point grabPoint(const std::string& name) {
        if (name == "potatoes" || name == "carrots") return centre(*clip(name + "_basket"));
        auto item = grocery(name);
        rt::Point p = centre(*item);
        EXPECT_TRUE(item->hitTestPoint(p.x, p.y)) << name << " has a hole at its centre";
        return p;
    }
    void land(const std::string& name) { drag(grabPoint(name), dropCentre()); }
    // The rest of the list once the turkey is in and the greeting over: no bubble until the
    // last grocery brings content 3, which closes five seconds later and leaves the arrow.
    void landTheRestAfterTheGreeting() {
        for (const char* name : {"potatoes", "lettuce", "carrots", "oranges", "butter", "bread"}) land(name);
        EXPECT_EQ(bubbleShows(), 0);
        land("juice");
        const double last = nowMs();
        EXPECT_EQ(bubbleShows(), 3);
        runtime.advanceTo(rt::fromMs(last + 4900));
        EXPECT_EQ(bubbleShows(), 3);
        EXPECT_FALSE(clip("arrow")->visible());
        runtime.advanceTo(rt::fromMs(last + 5100));
        EXPECT_EQ(bubbleShows(), 0);
        EXPECT_TRUE(clip("arrow")->visible());
    }

    void shoot(const std::string& name) {
        std::filesystem::create_directories(kShots);
        for (double scale : {1.0, 2.0}) {
            rt::Raster frame;
            software::renderFrame(runtime.drawList(), scale, frame, 0x000000ff);
            std::string error;
            std::string file = "shop_" + name + (scale == 1 ? "" : "@2x") + ".png";
            EXPECT_TRUE(headless::writePng(frame, (kShots / file).string(), &error)) << error;
        }
    }
};

TEST_F(ScreenShoppingTovinaTest, StartsWithSixGroceriesOutTwoFullBasketsAnEmptyCartAndTheGreeting) {
    for (const std::string& name : kGroceries) {
        bool inBasket = name == "potatoes" || name == "carrots";
        EXPECT_EQ(grocery(name)->visible(), !inBasket) << name;
        EXPECT_TRUE(grocery(name)->mouseEnabled()) << name << " is live from the start";
        EXPECT_FALSE(tickShown(name)) << name;
        EXPECT_FALSE(cartCopy(name)->visible()) << name;
        EXPECT_FALSE(cartCopy(name)->mouseEnabled()) << name;
    }
    for (const char* basket : {"potatoes_basket", "carrots_basket"}) {
        EXPECT_TRUE(clip(basket)->buttonMode());
        auto heap = clip(basket)->child<DraggableElement>(std::string(basket).substr(0, std::string(basket).find('_')));
        EXPECT_TRUE(heap->visible());
        EXPECT_FALSE(heap->mouseEnabled());
    }
    EXPECT_FALSE(clip("arrow")->visible());
    EXPECT_TRUE(clip("arrow")->buttonMode());

    std::vector<std::string> order;
    for (auto& g : shop->stuffArr) order.push_back(g->name());
    EXPECT_THAT(order, ElementsAre("turkey", "juice", "carrots", "potatoes", "oranges", "lettuce", "bread", "butter"));
    EXPECT_EQ(shop->currentClip->name(), "noname");
    EXPECT_FALSE(shop->gameHasEnded);

    EXPECT_EQ(shop->getChildAt(shop->numChildren() - 1), shop->bubbleText) << "the bubble lies over the shop";
    EXPECT_EQ(shop->bubbleText->x(), 230);
    EXPECT_EQ(shop->bubbleText->y(), 21);
    EXPECT_EQ(shop->bubbleText->bubble()->currentFrameLabel(), "right_center");
    EXPECT_EQ(bubbleShows(), 1);
    EXPECT_EQ(hides() + shows(), 0);
    shoot("1_start");
}

// The art's promises to a child: what must be pressed is big, clear of the bubble, the logo
// and the sound button, and off the very bottom edge; nothing lands just by being pressed
// where it lies.
TEST_F(ScreenShoppingTovinaTest, EverythingToPressIsBigAndClearOfTheBubbleAndTheCorners) {
    const rt::Rect bubble = shop->bubbleText->getBounds(nullptr);
    const rt::Rect logo{0, 0, 100, 100}, sound{740, 0, 60, 60};
    auto overlaps = [](rt::Rect a, rt::Rect b) {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    clip("arrow")->setVisible(true);
    std::vector<std::string> pressable = kGroceries;
    for (const char* control : {"potatoes_basket", "carrots_basket", "arrow", "moreButton"}) pressable.push_back(control);
    for (const std::string& name : pressable) {
        rt::Rect b = shop->child<rt::DisplayObject>(name)->getBounds(nullptr);
        EXPECT_FALSE(overlaps(b, bubble)) << name << " lies under the bubble";
        EXPECT_FALSE(overlaps(b, logo)) << name << " lies in the logo's corner";
        EXPECT_FALSE(overlaps(b, sound)) << name << " lies on the sound button";
        EXPECT_LE(b.bottom(), 470) << name << " reaches the bottom edge";
        EXPECT_GE(std::max(b.width, b.height), 70) << name << " is small";
        EXPECT_GE(std::min(b.width, b.height), 48) << name << " is thin";
        EXPECT_FALSE(overlaps(b, dropRegion()->getBounds(nullptr))) << name << " starts in the cart";
    }
    for (const char* control : {"potatoes_basket", "carrots_basket", "arrow", "moreButton"}) {
        rt::Rect b = shop->child<rt::DisplayObject>(control)->getBounds(nullptr);
        EXPECT_GE(b.width, 64) << control;
        EXPECT_GE(b.height, 64) << control;
    }
    rt::Rect cart = clip("shoppingCart")->getBounds(nullptr), drop = dropRegion()->getBounds(nullptr);
    EXPECT_GE(drop.width * drop.height, 0.3 * cart.width * cart.height) << "the drop region is a small part of the cart";
    EXPECT_FALSE(overlaps(drop, bubble)) << "a grocery from a basket would be released on the bubble";
}

TEST_F(ScreenShoppingTovinaTest, GroceryReleasedAwayStaysInHandWithTheCursorHiddenUntilReleasedOverTheCart) {
    auto turkey = grocery("turkey");
    rt::Point away{320, 205};
    drag(grabPoint("turkey"), away);
    EXPECT_THAT(traces(), ElementsAre("turkey"));
    EXPECT_EQ(notHeres(), 1) << "no soft \"not here\"";
    EXPECT_EQ(hides(), 1);
    EXPECT_EQ(shows(), 0);
    EXPECT_TRUE(turkey->isDragging);
    EXPECT_TRUE(turkey->visible());
    EXPECT_FALSE(tickShown("turkey"));
    EXPECT_FALSE(shop->isChecked(*turkey));
    EXPECT_EQ(shop->currentClip, turkey);

    moveOver(away, {360, 210}, 3);
    EXPECT_EQ(turkey->x(), 360) << "still follows the pointer";
    EXPECT_EQ(turkey->y(), 210);

    // Pressing it again picks it up again; releasing over the cart lands it.
    runtime.pointerDown();
    EXPECT_EQ(hides(), 2);
    moveOver({360, 210}, dropCentre());
    runtime.pointerUp();
    EXPECT_THAT(traces(), ElementsAre("turkey", "turkey"));
    EXPECT_EQ(notHeres(), 1) << "a landing is no miss";
    EXPECT_EQ(shows(), 1);
    EXPECT_TRUE(shop->isChecked(*turkey));
    EXPECT_TRUE(tickShown("turkey"));
    EXPECT_TRUE(cartCopy("turkey")->visible());
    EXPECT_FALSE(turkey->visible());
    EXPECT_FALSE(turkey->isDragging);
    EXPECT_FALSE(turkey->draggable);
    EXPECT_FALSE(turkey->mouseEnabled());
    EXPECT_EQ(shop->currentClip, shop->dummyClip);
    rt::Point left{turkey->x(), turkey->y()};
    moveOver(dropCentre(), {300, 300}, 3);
    EXPECT_EQ(turkey->x(), left.x) << "a landed grocery stays where it was released";
    EXPECT_EQ(turkey->y(), left.y);
}

// A grocery lands when its bounds overlap the drop region, wherever its own position lies:
// one reaching a few pixels over an edge lands, one stopping a few pixels short does not.
TEST_F(ScreenShoppingTovinaTest, AGroceryLandsByItsBoundsOverTheDropRegionsEdgeNotByItsPosition) {
    struct Case {
        const char* grocery;
        bool fromLeft;  // over the region's left edge, else over its top edge
        double reach;   // how far its bounds pass the edge; negative: short of it
    };
    for (Case c : {Case{"turkey", true, 3}, {"turkey", true, -3}, {"juice", false, 3}, {"juice", false, -3},
                   {"bread", true, 3}, {"bread", false, -3}}) {
        SCOPED_TRACE(std::string(c.grocery) + (c.fromLeft ? " left " : " top ") + std::to_string(c.reach));
        runtime.stage().removeChild(*shop);
        platform.clearLines();
        shop = rt::make<ScreenShoppingTovina>();
        runtime.stage().addChild(shop);

        auto g = grocery(c.grocery);
        const rt::Rect region = dropRegion()->getBounds(nullptr), b = g->getBounds(nullptr);
        const rt::Point at = g->parent()->localToGlobal({g->x(), g->y()});
        const rt::Point centreOfRegion = centre(*dropRegion());
        // Where its position must be for its right (or bottom) side to lie `reach` past the edge.
        const rt::Point to = c.fromLeft ? rt::Point{region.x + c.reach - (b.right() - at.x), centreOfRegion.y}
                                        : rt::Point{centreOfRegion.x, region.y + c.reach - (b.bottom() - at.y)};
        ASSERT_FALSE(region.contains(to.x, to.y));
        drag(grabPoint(c.grocery), to);
        ASSERT_THAT(traces(), ElementsAre(c.grocery)) << "the release reached the grocery";
        const bool lands = c.reach > 0;
        EXPECT_EQ(g->getBounds(nullptr).intersects(region), lands) << "the fixture's geometry";
        EXPECT_EQ(shop->isChecked(*g), lands);
        EXPECT_EQ(tickShown(c.grocery), lands);
        EXPECT_EQ(g->isDragging, !lands);
    }
}

// The loose groceries breathe now and then while they wait; what decides a landing (their
// bounds) and where a finger takes them stay those at rest through every moment of it.
TEST_F(ScreenShoppingTovinaTest, IdleLifeNeverChangesAGroceryBounds) {
    std::map<std::string, rt::Rect> atRest;
    for (const std::string& name : kGroceries)
        if (grocery(name)->visible()) atRest[name] = grocery(name)->getBounds(nullptr);
    ASSERT_EQ(atRest.size(), 6u);
    for (int frame = 1; frame <= 300; ++frame) {
        runtime.advanceFrames(1);
        for (const auto& [name, rest] : atRest) {
            const rt::Rect now = grocery(name)->getBounds(nullptr);
            ASSERT_TRUE(now.x == rest.x && now.y == rest.y && now.width == rest.width && now.height == rest.height)
                << name << " at frame " << frame;
        }
    }
}

TEST_F(ScreenShoppingTovinaTest, PressOnTheBackgroundThenReleaseOnAGroceryDoesNothing) {
    auto lettuce = grocery("lettuce");
    rt::Point before{lettuce->x(), lettuce->y()};
    drag(kWall, grabPoint("lettuce"));
    EXPECT_THAT(traces(), ElementsAre("noname"));
    EXPECT_EQ(hides() + shows(), 0);
    EXPECT_FALSE(lettuce->isDragging);
    EXPECT_EQ(lettuce->x(), before.x);
    EXPECT_EQ(lettuce->y(), before.y);
    EXPECT_EQ(shop->currentClip->name(), "noname");

    // A release over the cart after a background press lands nothing either.
    drag(kWall, dropCentre());
    EXPECT_THAT(traces(), ElementsAre("noname")) << "the cart itself hears no release";
    EXPECT_EQ(notHeres(), 0) << "nothing was carried, so nothing missed";
    for (const std::string& name : kGroceries) EXPECT_FALSE(tickShown(name)) << name;
}

// The release lands on whatever is under the pointer before the carried grocery catches up
// on the next tick; the carried grocery is what counts.
TEST_F(ScreenShoppingTovinaTest, ReleaseOnAnotherGroceryTestsTheCarriedOne) {
    auto turkey = grocery("turkey"), bread = grocery("bread"), butter = grocery("butter");
    rt::Point breadAt{bread->x(), bread->y()};

    runtime.pointerMove(grabPoint("butter").x, grabPoint("butter").y);
    runtime.pointerDown();
    moveOver(grabPoint("butter"), {330, 205});
    runtime.pointerMove(grabPoint("bread").x, grabPoint("bread").y);
    runtime.pointerUp();
    EXPECT_THAT(traces(), ElementsAre("butter")) << "heard on the bread, about the butter";
    EXPECT_EQ(notHeres(), 1);
    EXPECT_FALSE(shop->isChecked(*butter));
    EXPECT_FALSE(shop->isChecked(*bread));

    // The butter follows onto the bread now; press it, carry it over the cart, then release
    // with the pointer already back on the turkey.
    runtime.advanceFrames(1);
    runtime.pointerDown();
    moveOver({breadAt.x, breadAt.y}, dropCentre());
    runtime.pointerMove(grabPoint("turkey").x, grabPoint("turkey").y);
    runtime.pointerUp();
    EXPECT_THAT(traces(), ElementsAre("butter", "butter"));
    EXPECT_TRUE(shop->isChecked(*butter));
    EXPECT_TRUE(tickShown("butter"));
    EXPECT_FALSE(shop->isChecked(*turkey));
    EXPECT_FALSE(tickShown("turkey"));
    EXPECT_EQ(bread->x(), breadAt.x);
    EXPECT_EQ(bread->y(), breadAt.y);
    EXPECT_FALSE(bread->isDragging);
}

TEST_F(ScreenShoppingTovinaTest, BasketEmptiesOnAPressAndItsGroceryFollowsFromTheNextTick) {
    auto basket = clip("potatoes_basket");
    auto heap = basket->child<DraggableElement>("potatoes");
    auto potatoes = grocery("potatoes");
    const rt::Point home{potatoes->x(), potatoes->y()};
    const int depth = shop->getChildIndex(*potatoes);
    rt::Rect heapBox = heap->getBounds(nullptr), basketBox = basket->getBounds(nullptr);
    // Low on the basket, below the heap and the loose potatoes: the basket itself.
    rt::Point low{centre(*basket).x, basketBox.bottom() - 8};
    ASSERT_GT(low.y, heapBox.bottom());
    ASSERT_GT(low.y, potatoes->getBounds(nullptr).bottom());

    runtime.pointerMove(low.x, low.y);
    runtime.pointerDown();
    EXPECT_FALSE(heap->visible());
    EXPECT_FALSE(basket->buttonMode());
    EXPECT_TRUE(potatoes->visible());
    EXPECT_TRUE(potatoes->isDragging);
    EXPECT_TRUE(potatoes->draggable);
    EXPECT_EQ(shop->currentClip, potatoes);
    EXPECT_EQ(hides(), 1);
    EXPECT_EQ(potatoes->x(), home.x) << "not pressed itself: it does not jump";

    // Released on the basket, which hears no release: still carried.
    runtime.pointerUp();
    EXPECT_THAT(traces(), IsEmpty());
    EXPECT_TRUE(potatoes->isDragging);

    runtime.pointerMove(330, 205);
    EXPECT_EQ(potatoes->x(), home.x);
    runtime.advanceFrames(1);
    EXPECT_EQ(potatoes->x(), 330);
    EXPECT_EQ(potatoes->y(), 205);
    EXPECT_EQ(shop->getChildIndex(*potatoes), depth) << "keeps its depth until pressed";

    // The basket works once: another press on it, before the potatoes catch up, does nothing.
    runtime.pointerMove(low.x, low.y);
    runtime.pointerDown();
    runtime.pointerUp();
    EXPECT_EQ(hides(), 1);
    EXPECT_EQ(shop->currentClip, potatoes);
    EXPECT_FALSE(heap->visible());

    moveOver(low, dropCentre());
    runtime.pointerUp();
    EXPECT_THAT(traces(), ElementsAre("potatoes"));
    EXPECT_TRUE(tickShown("potatoes"));
    EXPECT_TRUE(cartCopy("potatoes")->visible());
    EXPECT_EQ(shows(), 1);
}

// Mid-shopping, a grocery from a basket passes over the shelves: it stays above them and
// is what a press there picks up.
TEST_F(ScreenShoppingTovinaTest, GroceryFromABasketCarriedOverTheShelvesStaysOnTop) {
    for (const char* name : {"turkey", "juice", "lettuce"}) land(name);
    auto carrots = grocery("carrots");
    runtime.pointerMove(grabPoint("carrots").x, grabPoint("carrots").y);
    runtime.pointerDown();
    runtime.pointerUp();
    const rt::Point overShelf = centre(*grocery("oranges"));
    moveOver(grabPoint("carrots"), overShelf, 12);
    EXPECT_EQ(carrots->x(), overShelf.x);
    shoot("2_grocery_in_hand");

    const int hidesBefore = hides();
    runtime.pointerDown();
    EXPECT_EQ(hides(), hidesBefore + 1);
    EXPECT_EQ(shop->currentClip, carrots) << "the press went to the carrots, not the oranges under them";
    EXPECT_FALSE(grocery("oranges")->isDragging);
    EXPECT_EQ(shop->getChildAt(shop->numChildren() - 1), carrots) << "pressed, it comes to the front";
    for (const char* name : {"turkey", "juice", "lettuce"}) EXPECT_TRUE(tickShown(name)) << name;
    EXPECT_FALSE(tickShown("carrots"));
}

TEST_F(ScreenShoppingTovinaTest, GroceriesLandInAnyOrderAndOnlyTheLastEndsTheShopping) {
    const std::vector<std::vector<std::string>> orders = {
        kGroceries,
        {"butter", "bread", "lettuce", "oranges", "potatoes", "carrots", "juice", "turkey"},
        {"carrots", "juice", "turkey", "potatoes", "bread", "oranges", "butter", "lettuce"},
    };
    for (const auto& order : orders) {
        runtime.stage().removeChild(*shop);
        platform.clearLines();
        stageEvents.seen.clear();
        shop = rt::make<ScreenShoppingTovina>();
        runtime.stage().addChild(shop);
        for (std::size_t i = 0; i < order.size(); ++i) {
            land(order[i]);
            EXPECT_TRUE(tickShown(order[i])) << order[i];
            EXPECT_EQ(shop->gameHasEnded, i + 1 == order.size()) << "after " << order[i];
        }
        EXPECT_THAT(traces(), ElementsAreArray(order)) << "one trace per release, the carried item's name";
        EXPECT_EQ(shows(), 8);
        EXPECT_EQ(hides(), 8);
        EXPECT_EQ(bubbleShows(), 3);
        for (const std::string& name : kGroceries) EXPECT_TRUE(cartCopy(name)->visible()) << name;
    }
    shoot("3_all_ticked");
}

// The three ways the bubble runs, by when the turkey and the last grocery land.
TEST_F(ScreenShoppingTovinaTest, TurkeyAfterTheGreetingClosesContentTwo) {
    runtime.advanceTo(rt::fromMs(4900));
    EXPECT_EQ(bubbleShows(), 1);
    runtime.advanceTo(rt::fromMs(5100));
    EXPECT_EQ(bubbleShows(), 2);
    runtime.advanceTo(rt::fromMs(20000));
    EXPECT_EQ(bubbleShows(), 2) << "content 2 waits for the turkey";
    land("turkey");
    EXPECT_EQ(bubbleShows(), 0);
    landTheRestAfterTheGreeting();
}

TEST_F(ScreenShoppingTovinaTest, TurkeyDuringTheGreetingShowsContentTwoUntilTheFiveSecondMark) {
    land("turkey");
    ASSERT_LT(nowMs(), 1000);
    EXPECT_EQ(bubbleShows(), 2);
    runtime.advanceTo(rt::fromMs(4900));
    EXPECT_EQ(bubbleShows(), 2);
    runtime.advanceTo(rt::fromMs(5100));
    EXPECT_EQ(bubbleShows(), 0) << "the greeting's close hides content 2";
    landTheRestAfterTheGreeting();
}

TEST_F(ScreenShoppingTovinaTest, AllEightDuringTheGreetingBringTheArrowAtTheFiveSecondMark) {
    for (const std::string& name : kGroceries) land(name);
    const double last = nowMs();
    ASSERT_LT(last, 4900);
    EXPECT_EQ(bubbleShows(), 3);
    shoot("4_all_in_content_3");
    runtime.advanceTo(rt::fromMs(4900));
    EXPECT_EQ(bubbleShows(), 3);
    EXPECT_FALSE(clip("arrow")->visible());
    runtime.advanceTo(rt::fromMs(5100));
    EXPECT_EQ(bubbleShows(), 0) << "the greeting's close hides content 3 early";
    EXPECT_TRUE(clip("arrow")->visible());
    runtime.advanceTo(rt::fromMs(last + 5100));
    EXPECT_EQ(bubbleShows(), 0);
    EXPECT_TRUE(clip("arrow")->visible());

    // Content 3's own close repeated the arrow step; the arrow still completes once.
    drag(centre(*clip("arrow")), centre(*clip("arrow")));
    EXPECT_EQ(completions(), 1);
}

TEST_F(ScreenShoppingTovinaTest, ArrowCompletesOnlyOnceItHasBeenPressed) {
    for (const std::string& name : kGroceries) land(name);
    runtime.advanceTo(rt::fromMs(nowMs() + 5100));
    auto arrow = clip("arrow");
    ASSERT_TRUE(arrow->visible());
    shoot("5_arrow");
    const rt::Point at = centre(*arrow);
    platform.clearLines();
    const int hidesBefore = hides(), showsBefore = shows();

    drag(kWall, at);
    EXPECT_THAT(traces(), ElementsAre("noname")) << "not pressed yet: a release on it does nothing";
    EXPECT_EQ(completions(), 0);
    EXPECT_EQ(bubbleShows(), 0) << "the ending does not run again";

    // Pressed, then released elsewhere: the cursor stays hidden.
    drag(at, kWall);
    EXPECT_EQ(hides(), hidesBefore + 1);
    EXPECT_EQ(shows(), showsBefore);
    EXPECT_EQ(completions(), 0);
    EXPECT_EQ(shop->currentClip, arrow);

    // Any later release on it, here after a press on the wall, shows the cursor and completes.
    drag(kWall, at);
    EXPECT_THAT(traces(), ElementsAre("noname", "arrow"));
    EXPECT_EQ(shows(), showsBefore + 1);
    EXPECT_EQ(completions(), 1);
}

TEST_F(ScreenShoppingTovinaTest, MoreButtonCallsTheMoreGamesLinkAndLeavesTheShoppingAlone) {
    drag(grabPoint("juice"), {330, 205});
    const rt::Point more = centre(*shop->child<rt::DisplayObject>("moreButton"));
    // The juice follows the pointer; a release on the button needs the pointer there first.
    runtime.pointerMove(more.x, more.y);
    runtime.pointerDown();
    runtime.pointerUp();
    EXPECT_THAT(traces(), ElementsAre("juice", "Button Event Web: moregames"));
    EXPECT_EQ(shop->currentClip, grocery("juice"));
    EXPECT_EQ(hides(), 1);
    EXPECT_EQ(shows(), 0);
}

}  // namespace
