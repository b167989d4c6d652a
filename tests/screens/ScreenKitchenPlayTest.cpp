// The kitchen on the real game package: a whole play of the 18 steps with real pointer drags,
// every drop aimed at the centre of its target's hit box on the stage (so it holds wherever the
// art puts things), ending in the screen's completion. Pictures of a few moments are written
// under the build folder's screens/ to be looked at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "game/customEvents/CustomEvent.hpp"
#include "game/registerClasses.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

using game::DraggableElement;
using game::ScreenKitchen;
using Watch = game::ScreenKitchen::Watch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Plays the kitchen as a hand would, on the real art. A press is aimed by searching for a stage
// point where the item is really hit, a drop carries it over several frames to the target's box,
// and waiting means advancing frames until a state is reached or a limit runs out. Cursor events
// and the completion gather in one list that is emptied after each step, so every check sees its
// own step. One test checks the names and labels in the art, one plays all the steps in order,
// each building on the last, and one lets go in the wrong places.
const std::filesystem::path kShots = std::filesystem::path(TD_BINARY_DIR) / "screens";
const std::string kHide = game::CustomEvent::CURSOR_HIDE;
const std::string kShow = game::CustomEvent::CURSOR_SHOW;
const std::string kDone = rt::events::COMPLETE;

// One receiver listens on both the stage and the kitchen, so a single list keeps the order between
// the cursor events and the completion.
struct Heard : rt::Receiver {
    std::vector<std::string> seen;
    void on(rt::Event& e) { seen.push_back(e.type()); }
    // Hands the list over and leaves an empty one, so the next take() holds just what came after
    // this one.
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

// Walks up from the object, putting each name in front of the path so far, and stops at the one
// without a parent, which is left out. A door in an oven reads like "oven(A)/door(B)", with symbol
// names in brackets and "?" for a missing name. Null or an object without a parent gives "the
// stage".
std::string describe(const rt::DisplayObject* o) {
    std::string path;
    for (; o && o->parent(); o = o->parent()) {
        std::string n = o->name().empty() ? "?" : o->name();
        if (auto* clip = dynamic_cast<const rt::MovieClip*>(o); clip && clip->symbol()) n += "(" + clip->symbol()->name + ")";
        path = path.empty() ? n : n + "/" + path;
    }
    return path.empty() ? "the stage" : path;
}

// The platform is declared before the runtime that is built on it, so it is made first and
// destroyed last.
struct ScreenKitchenPlayTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    Heard heard;
    std::shared_ptr<ScreenKitchen> kitchen;
    int shots = 0;

    void SetUp() override {
        ASSERT_NO_THROW(fixture::loadGame(runtime));
        // Hung on the stage before the kitchen is added, so cursor events sent during its set-up
        // would be heard as well.
        for (const char* type : {game::CustomEvent::CURSOR_HIDE, game::CustomEvent::CURSOR_SHOW})
            runtime.stage().addEventListener(type, rt::Handler(&heard, &Heard::on));
        std::filesystem::create_directories(kShots);

        // As the frame does: made with no arguments, set up by being added.
        kitchen = rt::make<ScreenKitchen>();
        kitchen->addEventListener(rt::events::COMPLETE, rt::Handler(&heard, &Heard::on));
        runtime.stage().addChild(kitchen);
    }

    // These look the child up by name at each call, so a test does not hold on to a child across
    // steps unless it means to.
    std::shared_ptr<DraggableElement> item(const std::string& name) { return kitchen->child<DraggableElement>(name); }
    std::shared_ptr<rt::MovieClip> clip(const std::string& name) { return kitchen->child<rt::MovieClip>(name); }
    std::shared_ptr<rt::MovieClip> door() { return clip("oven")->child<rt::MovieClip>("door"); }
    std::shared_ptr<rt::MovieClip> ovenButton() { return clip("oven")->child<rt::MovieClip>("button"); }
    std::shared_ptr<DraggableElement> ovenTurkey() { return door()->child<DraggableElement>("turkey_oven"); }

    std::vector<std::string> traces() const {
        std::vector<std::string> out;
        for (const std::string& l : platform.lines())
            if (l.rfind("trace ", 0) == 0) out.push_back(l.substr(6));
        // Cuts off the six characters of the prefix: "trace spoon" becomes "spoon".
        return out;
    }

    // How often the soft "not here" of a missed drop has played.
    long notHeres() const {
        return std::count_if(platform.lines().begin(), platform.lines().end(),
                             [](const std::string& l) { return l.rfind("sound NotHereSound ", 0) == 0; });
    }

    // What a press at a stage point reaches.
    rt::DisplayObject* under(rt::Point p) {
        rt::DisplayObject::Hit h = runtime.stage().hitTest(p, runtime.stage().localMatrix());
        // Where nothing is hit the press goes to the stage, so the result is never null.
        return h.target ? h.target : &runtime.stage();
    }
    // A press on something inside the object counts as well, hence the climb from what was hit up
    // through its parents.
    bool reaches(rt::Point p, const rt::DisplayObject& o) {
        for (rt::DisplayObject* t = under(p); t; t = t->parent())
            if (t == &o) return true;
        return false;
    }
    static rt::Point centre(const rt::DisplayObject& o) {
        rt::Rect b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // A point where a press reaches `o`, as near its centre as the art allows.
    rt::Point pointOn(const rt::DisplayObject& o) {
        rt::Rect b = o.getBounds(nullptr);
        rt::Point c = centre(o), best = c;
        // Negative means that no point has been found yet; real distances are squared and start at
        // 0.
        double bestDistance = -1;
        // Tries points 3 apart, starting 1 inside the bounds: for x from 100 to 110 these are 101,
        // 104 and 107. A part narrower than the step can be missed. The centre alone would not do,
        // as it may be a gap in the art or lie under something else.
        for (double y = b.y + 1; y < b.bottom(); y += 3)
            for (double x = b.x + 1; x < b.right(); x += 3) {
                double d = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
                // The distance is compared first, so the costlier hit test is run just for points
                // that would be an improvement.
                if ((bestDistance < 0 || d < bestDistance) && reaches({x, y}, o)) best = {x, y}, bestDistance = d;
            }
        // On failure the centre is still returned, and the test goes on with a press that lands on
        // something else.
        EXPECT_GE(bestDistance, 0) << "no press reaches " << describe(&o) << ", what lies over it: " << describe(under(c));
        return best;
    }
    static rt::Point boxOf(const rt::DisplayObjectContainer& target) {
        return centre(*target.child<rt::DisplayObject>("hitTestBox"));
    }

    void moveTo(rt::Point p) { runtime.pointerMove(p.x, p.y); }
    // A press on `o`, a few frames as a child takes them, and (unless held) the release.
    void pressOn(const rt::DisplayObject& o, bool hold = true) {
        // The pointer arrives two frames before the press, so hovering is dealt with first. With
        // hold left true the button stays down, and the release is left to dropOn().
        moveTo(pointOn(o));
        runtime.advanceFrames(2);
        runtime.pointerDown();
        if (!hold) runtime.pointerUp();
    }
    // With something carried: over several frames to the centre of the target's box, then let go.
    void dropOn(const rt::DisplayObject& carried, const rt::DisplayObjectContainer& target) {
        // What is carried need not be what was pressed, so it is passed in by itself. The goal is
        // measured once, before the first move.
        rt::Point from{runtime.stage().mouseX(), runtime.stage().mouseY()}, to = boxOf(target);
        for (int i = 1; i <= 12; ++i) {
            // Twelve even steps, with t reaching 1 on the last: from x 100 to x 340 the pointer
            // moves 20 a frame and ends on the box's centre.
            double t = i / 12.0;
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            runtime.advanceFrames(1);
        }
        // The release goes to whatever lies under the pointer, so the carried item must be there.
        // It has to be checked before letting go, since landing may hide or move the item.
        EXPECT_TRUE(reaches(to, carried)) << "the release over " << describe(&target) << "'s box reaches "
                                          << describe(under(to)) << ", not " << describe(&carried);
        runtime.pointerUp();
    }
    // Ticks until `done` holds (at most `limit` frames); false if it never did.
    bool tickUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame, so a state reached on frame `limit` still counts.
        for (int i = 0; i < limit && !done(); ++i) runtime.advanceFrames(1);
        return done();
    }
    void shoot(const std::string& name) {
        rt::Raster frame;
        software::renderFrame(runtime.drawList(), 1, frame, 0xffffffff);
        char number[16];
        // The counter goes up before it is printed, so the first picture is 01 and the files sort
        // in the order of play.
        std::snprintf(number, sizeof number, "%02d", ++shots);
        std::string error;
        EXPECT_TRUE(headless::writePng(frame, (kShots / ("kitchen_" + std::string(number) + "_" + name + ".png")).string(), &error))
            << error;
    }
    // The hand stands 65 above the spot it points at: for an item placed at y 300 the hand's own y
    // is 235.
    rt::Point handAt() const { return {kitchen->handTooltip()->x(), kitchen->handTooltip()->y() + 65}; }
    // An object's x and y are in its parent's space, so the parent does the conversion; the object
    // must have one.
    static rt::Point placeOf(const rt::DisplayObject& o) { return o.parent()->localToGlobal({o.x(), o.y()}); }
};

// Every child, kind and label that the kitchen reaches, so that a change to the art names
// what it lost.
TEST_F(ScreenKitchenPlayTest, TheArtCarriesEveryNameAndLabelTheKitchenUses) {
    // Any asks just that the child exists. Labels are looked up on the clip, so an entry that
    // lists labels has to be of kind Clip.
    enum Kind { Any, Container, Clip, Item };
    struct Need {
        std::string path;
        Kind kind;
        std::vector<std::string> labels;
    };
    std::vector<Need> needs = {
        {"spoon", Item, {}}, {"spoon/stuffing", Any, {}}, {"bowl", Container, {}}, {"bowl/hitTestBox", Any, {}},
        {"oven", Container, {}}, {"oven/door", Clip, {"idle", "pause", "end"}}, {"oven/door/hitTestBox", Container, {}},
        {"oven/door/turkey_oven", Item, {}}, {"oven/door/turkey_oven/raw", Clip, {"full"}},
        {"oven/door/turkey_oven/plate", Any, {}}, {"oven/door/turkey_oven/cooked", Any, {}},
        {"oven/button", Clip, {"idle", "30min", "done"}}, {"turkey", Item, {}}, {"turkey/hitTestBox", Any, {}},
        {"turkey/raw", Clip, {"full"}}, {"turkey/cooked", Any, {}}, {"plates", Any, {}}, {"plate", Item, {}},
        {"turkey_done", Item, {}}, {"turkey_cooked", Item, {}}, {"salad", Item, {}}, {"oranges", Item, {}},
        {"lemons", Item, {}}, {"arrow", Container, {}}, {"moreButton", Any, {}},
        {"turkey_dish_dummy/spoon", Clip, {"out"}}, {"turkey_dish_dummy/spoon/anim", Container, {}},
        {"turkey_dish_dummy/spoon/anim/stuffing", Any, {}},
    };
    // The dish and its dummy need the same parts. The empty path stands for the dish itself, and
    // the others are joined to its name, as in "turkey_dish/spoon".
    for (const char* dish : {"turkey_dish", "turkey_dish_dummy"})
        for (Need n : {Need{"", Item, {}}, {"/hitTestBox", Any, {}}, {"/spoon", Clip, {}}, {"/turkey", Item, {}},
                       {"/turkey/raw", Clip, {"empty", "full"}}, {"/turkey/cooked", Any, {}}})
            needs.push_back({dish + n.path, n.kind, n.labels});
    for (const char* pie : {"pie", "pie_dummy"})
        for (Need n : {Need{"", Item, {}}, {"/hitTestBox", Any, {}}, {"/ornament", Clip, {}}})
            needs.push_back({pie + n.path, n.kind, n.labels});
    for (const char* cream : {"cream", "cream_dummy"})
        for (Need n : {Need{"", Item, {}}, {"/hitTestBox", Any, {}}, {"/ornate", Clip, {}}})
            needs.push_back({cream + n.path, n.kind, n.labels});
    for (const char* part : {"hitTestBox", "plate", "turkey", "salad", "oranges", "lemons"})
        needs.push_back({std::string("turkey_done/") + part, Any, {}});

    for (const Need& n : needs) {
        // Goes down one name at a time from the kitchen. A missing child, or a parent that holds
        // no children, makes the pointer null and ends the walk.
        std::shared_ptr<rt::DisplayObject> o = kitchen;
        std::istringstream path(n.path);
        for (std::string name; o && std::getline(path, name, '/');) {
            auto* c = dynamic_cast<rt::DisplayObjectContainer*>(o.get());
            o = c ? c->getChildByName(name) : nullptr;
        }
        if (!o) {
            ADD_FAILURE() << "the kitchen has no " << n.path;
            // Goes on to the next entry, so one run names everything that is missing.
            continue;
        }
        auto* clip = dynamic_cast<rt::MovieClip*>(o.get());
        if (n.kind == Container) {
            EXPECT_TRUE(dynamic_cast<rt::DisplayObjectContainer*>(o.get())) << n.path << " holds no children";
        }
        if (n.kind == Clip) {
            EXPECT_TRUE(clip) << n.path << " is not a clip";
        }
        if (n.kind == Item) {
            EXPECT_TRUE(dynamic_cast<DraggableElement*>(o.get())) << n.path << " is not bound to DraggableElement";
        }
        for (const std::string& label : n.labels)
            EXPECT_NO_THROW(clip->frameOfLabel(label)) << n.path << " has no frame labelled " << label;
    }
    EXPECT_GE(item("cream")->totalFrames(), 2);

    // The door holds open before it closes, and keeps its turkey and box on every frame.
    auto ovenDoor = door();
    // "pause" must come before the last frame, or there would be nothing left to play for closing.
    EXPECT_LT(ovenDoor->frameOfLabel("pause"), ovenDoor->totalFrames());
    auto turkey = ovenTurkey();
    auto box = ovenDoor->getChildByName("hitTestBox");
    // Frames count from 1. The children are compared by identity and not by name, so a door that
    // made a new turkey on some frame would fail, even under the same name.
    for (int f = 1; f <= ovenDoor->totalFrames(); ++f) {
        ovenDoor->gotoAndStop(f);
        EXPECT_EQ(ovenDoor->getChildByName("turkey_oven"), turkey) << "frame " << f;
        EXPECT_EQ(ovenDoor->getChildByName("hitTestBox"), box) << "frame " << f;
    }
}

TEST_F(ScreenKitchenPlayTest, AWholePlayThroughOfTheEighteenStepsEndsInTheCompletion) {
    shoot("start");
    EXPECT_TRUE(kitchen->bubbleText()->visible());
    runtime.advanceTo(rt::fromMs(5000));
    // ASSERT, as the next line reads where the hand stands. By five seconds without input it must
    // have come up.
    ASSERT_TRUE(kitchen->handTooltip()->visible());
    EXPECT_EQ(handAt(), placeOf(*item("turkey_dish")));
    shoot("first_step");

    // 1, 2: the dish to its working place, the spoon into the bowl.
    pressOn(*item("turkey_dish"));
    dropOn(*item("turkey_dish"), *item("turkey_dish_dummy"));
    // Hide comes with picking up and show with landing. A drop that missed would leave hide alone,
    // so this pair is the proof of a landing at each step below.
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the dish landed";
    pressOn(*item("spoon"));
    dropOn(*item("spoon"), *clip("bowl"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the spoon landed";

    // 3: the stuffing.
    auto spoon = item("turkey_dish_dummy")->child<rt::MovieClip>("spoon");
    // Waits for the label inside the animation first, so that the picture shows the stuffing on
    // its way, and then for the end of the whole step.
    ASSERT_TRUE(tickUntil([&] { return spoon->currentFrameLabel() == "out"; })) << "the spoon reaches \"out\"";
    shoot("stuffing");
    ASSERT_TRUE(tickUntil([&] { return kitchen->watching() == Watch::Nothing; })) << "the stuffing ends";
    EXPECT_EQ(item("turkey_dish_dummy")->child<rt::DisplayObjectContainer>("turkey")->child<rt::MovieClip>("raw")->currentFrameLabel(), "full");
    EXPECT_FALSE(clip("bowl")->visible());

    // 4, 5: into the oven; the door opens while the dish is carried, then closes.
    pressOn(*item("turkey_dish_dummy"));
    // The dish is held still while the door opens, as no pointer call is made in between. A door
    // that never started would also count as not playing, which is why the label is checked as
    // well.
    ASSERT_TRUE(tickUntil([&] { return !door()->isPlaying(); }, 240)) << "the door stops at \"pause\"";
    EXPECT_EQ(door()->currentFrameLabel(), "pause");
    shoot("oven_open");
    dropOn(*item("turkey_dish_dummy"), *door());
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the dish went into the oven";
    ASSERT_TRUE(tickUntil([&] { return kitchen->watching() == Watch::Nothing; })) << "the door closes";
    // The door has played on from "pause" to its last frame, which is its closed state.
    EXPECT_EQ(door()->currentFrame(), door()->totalFrames());

    // 6: the oven starts; content 5 shows.
    pressOn(*ovenButton(), false);
    // Read straight after the press and release with no frame advanced, so the button must change
    // within the click.
    EXPECT_EQ(ovenButton()->currentFrameLabel(), "30min");
    EXPECT_TRUE(kitchen->bubbleText()->visible());
    EXPECT_EQ(kitchen->bubbleText()->anim()->currentFrame(), 5);
    shoot("oven_started");

    // 7, 8, 9: the pie, the cream, the decoration.
    pressOn(*item("pie"));
    dropOn(*item("pie"), *item("pie_dummy"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the pie landed";
    pressOn(*item("cream"));
    // The cream is dropped on the pie and not on its own dummy, so the box that counts is the
    // pie's.
    dropOn(*item("cream"), *item("pie_dummy"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the cream landed";
    // Some frames into the decoration, so the picture catches it half done.
    runtime.advanceFrames(20);
    shoot("decorating");
    ASSERT_TRUE(tickUntil([&] { return kitchen->watching() == Watch::Nothing; })) << "the decoration ends";
    // The oven is ready once the decoration has ended, which lets the next step open the door.
    EXPECT_EQ(ovenButton()->currentFrameLabel(), "done");
    shoot("turkey_roasted");

    // 10, 11: the oven opens; the turkey goes into its dish.
    pressOn(*door(), false);
    // The turkey in the oven takes no press until the door has opened, so the wait is for its
    // mouse input to be enabled and not for a frame of the door.
    ASSERT_TRUE(tickUntil([&] { return ovenTurkey()->mouseEnabled(); }, 240)) << "the door opens to \"pause\"";
    shoot("oven_opened");
    pressOn(*ovenTurkey());
    // The press was on the turkey inside the oven, but what is then carried is the kitchen's own
    // "turkey", so that is the one expected under the pointer.
    dropOn(*item("turkey"), *item("turkey_dish"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the roasted turkey landed in the dish";
    EXPECT_TRUE(item("pie")->visible());

    // 12: the oven closes.
    pressOn(*door(), false);
    ASSERT_TRUE(tickUntil([&] { return kitchen->watching() == Watch::Nothing; }, 240)) << "the door closes";
    EXPECT_EQ(door()->currentFrameLabel(), "end");

    // 13, 14: a plate from the stack, then the turkey onto it.
    pressOn(*clip("plates"));
    // Pressing the stack brings up a single "plate", and that is what is dropped.
    dropOn(*item("plate"), *item("turkey_done"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the plate landed";
    pressOn(*item("turkey_dish"));
    // Here too the carried item differs from the pressed one: the press is on the dish, and the
    // roasted turkey comes out of it as "turkey_cooked".
    dropOn(*item("turkey_cooked"), *item("turkey_done"));
    ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the turkey landed on the plate";
    shoot("turkey_served");

    // 15, 16, 17: the side dishes.
    for (const char* side : {"salad", "oranges", "lemons"}) {
        // The loose side dish and its copy on the served plate share a name, so one string serves
        // to pick up, to drop and to check what now shows.
        pressOn(*item(side));
        dropOn(*item(side), *item("turkey_done"));
        ASSERT_THAT(heard.take(), ElementsAre(kHide, kShow)) << side << " landed";
        EXPECT_TRUE(item("turkey_done")->child<rt::DisplayObject>(side)->visible()) << side;
    }
    // The arrow has to be showing before it can be pressed, so the play stops here if the last
    // side dish did not bring it out.
    ASSERT_TRUE(clip("arrow")->visible());
    runtime.advanceFrames(30);
    shoot("dinner_served");

    // 18: the arrow.
    pressOn(*clip("arrow"), false);
    // Holds all that was heard since the lemons landed. The completion must come last, after the
    // cursor is shown again.
    EXPECT_THAT(heard.take(), ElementsAre(kHide, kShow, kDone));

    std::vector<std::string> pressed;
    // Leaves out empty traces and those that begin with "Button", so that the names of the pressed
    // items remain.
    for (const std::string& t : traces())
        if (!t.empty() && t.rfind("Button", 0) != 0) pressed.push_back(t);
    // Shorter than the list of steps: the oven, its turkey, the plates and the second press on the
    // dish add no name here.
    EXPECT_THAT(pressed, ElementsAre("turkey_dish", "spoon", "turkey_dish_dummy", "pie", "cream", "salad", "oranges",
                                     "lemons", "arrow"));
    // The lines are not cleared during the play, so this covers every drop from the first step on.
    EXPECT_EQ(notHeres(), 0) << "a landing is no miss";
}

// Let go away from its place, an item stays in hand and the kitchen says a soft "not here",
// once for each such release; at its place it lands as ever.
TEST_F(ScreenKitchenPlayTest, ADropAwayFromItsPlaceSaysASoftNotHereAndStaysInHand) {
    runtime.advanceTo(rt::fromMs(5000));
    auto dish = item("turkey_dish");
    pressOn(*dish);
    // The button is not pressed again between the two places: the dish stays in hand after the
    // first miss, follows the pointer, and the second release counts as a miss of its own.
    for (rt::Point away : {rt::Point{420, 130}, rt::Point{700, 420}}) {
        moveTo(away);
        runtime.advanceFrames(3);
        runtime.pointerUp();
        runtime.advanceFrames(1);
    }
    // No show, because the item has not been put down; the second miss adds no further hide
    // either.
    EXPECT_THAT(heard.take(), ElementsAre(kHide));
    EXPECT_EQ(notHeres(), 2);
    EXPECT_TRUE(dish->isDragging);
    EXPECT_FALSE(item("turkey_dish_dummy")->visible());
    // dropOn() ends with a release, so the button goes down again first. The list was emptied
    // above, so the hide expected after the landing is a new one and not the one from picking the
    // dish up.
    runtime.pointerDown();
    dropOn(*dish, *item("turkey_dish_dummy"));
    EXPECT_THAT(heard.take(), ElementsAre(kHide, kShow)) << "the dish landed";
    // Still the two from before, so the landing itself played no "not here".
    EXPECT_EQ(notHeres(), 2);
}

}  // namespace
