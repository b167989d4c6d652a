// The kitchen's art from the real game package: the names, frames and labels its code reaches
// for, the places that make each drop land where the hand points, and pictures of every
// animation, written under the build folder (kitchen_art/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "backends/headless/Png.hpp"
#include "backends/headless/SoftwareRenderer.hpp"
#include "game/registerClasses.hpp"
#include "game/src/BubbleText.hpp"
#include "game/src/DraggableElement.hpp"
#include "game/src/HandTooltip.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/display/SimpleButton.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace {

const std::filesystem::path kOut = std::filesystem::path(TD_BINARY_DIR) / "kitchen_art";
constexpr std::uint32_t kBackdrop = 0xff00ffff;  // magenta: nothing of the kitchen is this colour

// The screen symbol as a plain clip, so that its art is seen as placed, without the play.
struct KitchenArt : rt::MovieClip {};

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string p; std::getline(in, p, '/');) parts.push_back(p);
    return parts;
}

// Bounds of what is shown (visible and not transparent) of a subtree, in `space`.
rt::Rect shownBounds(rt::DisplayObject& o, const rt::DisplayObject* space) {
    if (!o.visible() || o.alpha() <= 0) return {};
    rt::DisplayObjectContainer* c = o.asContainer();
    if (!c || dynamic_cast<rt::SimpleButton*>(&o)) return o.getBounds(space);
    rt::Rect r;
    for (auto& k : c->children()) r = r.united(shownBounds(*k, space));
    return r;
}

struct KitchenArtTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    std::shared_ptr<rt::MovieClip> screen;

    void SetUp() override {
        ASSERT_NO_THROW(fixture::loadGame(runtime));
        runtime.symbols().registerClass<KitchenArt>("ScreenKitchen");
        screen = std::dynamic_pointer_cast<rt::MovieClip>(runtime.symbols().instantiate("ScreenKitchen"));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->symbol() && screen->symbol()->name == "ScreenKitchen");
        runtime.stage().addChild(screen);
        std::filesystem::create_directories(kOut);
    }

    // A descendant by its path of instance names ("oven/door/turkey_oven").
    template <class T = rt::MovieClip>
    std::shared_ptr<T> at(const std::string& path) {
        std::shared_ptr<rt::DisplayObject> o = screen;
        for (const std::string& name : split(path)) {
            rt::DisplayObjectContainer* c = o ? o->asContainer() : nullptr;
            o = c ? c->getChildByName(name) : nullptr;
        }
        auto t = std::dynamic_pointer_cast<T>(o);
        if (!t) throw std::runtime_error("no " + path + " of the expected kind");
        return t;
    }
    void show(const std::string& path, bool on = true) { at<rt::DisplayObject>(path)->setVisible(on); }
    void hide(const std::string& path) { show(path, false); }
    void stopAt(const std::string& path, const std::string& label) { at(path)->gotoAndStop(label); }
    void stopAt(const std::string& path, int frame) { at(path)->gotoAndStop(frame); }
    int lastFrame(const std::string& path) { return at(path)->totalFrames(); }
    rt::Point placeOf(const std::string& path) {
        auto o = at<rt::DisplayObject>(path);
        return o->parent()->localToGlobal({o->x(), o->y()});
    }

    // What the screen looks like once set up, before the first step.
    void startState() {
        for (const char* dish : {"turkey_dish", "turkey_dish_dummy"}) {
            std::string d = dish;
            stopAt(d + "/spoon", 1);
            hide(d + "/spoon");
            stopAt(d + "/turkey/raw", "empty");
            hide(d + "/turkey/cooked");
        }
        for (const char* part : {"turkey_done", "turkey_done/turkey", "turkey_done/plate", "turkey_done/salad",
                                 "turkey_done/oranges", "turkey_done/lemons", "turkey_dish_dummy", "turkey_cooked",
                                 "arrow", "pie/ornament", "pie_dummy", "pie_dummy/ornament", "spoon/stuffing",
                                 "cream/ornate", "cream_dummy", "plate", "oven/door/turkey_oven/raw",
                                 "oven/door/turkey_oven/plate", "oven/door/turkey_oven/cooked", "turkey", "turkey/raw"})
            hide(part);
        stopAt("cream", 1);
        stopAt("cream/ornate", 1);
        stopAt("cream_dummy", 2);
        stopAt("cream_dummy/ornate", 1);
        stopAt("oven/door/turkey_oven/raw", "full");
        stopAt("turkey/raw", "full");
        stopAt("oven/button", "idle");
        stopAt("oven/door", "idle");
    }

    rt::Raster render(double scale = 1) {
        rt::Raster frame;
        headless::renderFrame(runtime.drawList(), scale, frame, kBackdrop);
        return frame;
    }
    static std::vector<std::uint8_t> cut(const rt::Raster& r, rt::Rect a) {
        std::vector<std::uint8_t> out;
        for (int y = int(a.y); y < int(a.bottom()); ++y)
            for (int x = int(a.x); x < int(a.right()); ++x) {
                const std::uint8_t* p = &r.rgba[(std::size_t(y) * std::size_t(r.width) + std::size_t(x)) * 4];
                out.insert(out.end(), p, p + 4);
            }
        return out;
    }
    void write(const rt::Raster& r, const std::string& name) {
        std::string error;
        EXPECT_TRUE(headless::writePng(r, (kOut / (name + ".png")).string(), &error)) << error;
    }
    // Frames of one clip side by side, each cut to `area` of the stage.
    void strip(const std::string& name, const std::string& clip, const std::vector<int>& frames, rt::Rect area,
               const std::vector<std::string>& alongside = {}) {
        rt::Raster out;
        out.width = int(area.width) * int(frames.size());
        out.height = int(area.height);
        out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            stopAt(clip, frames[i]);
            for (const std::string& other : alongside) stopAt(other, std::min(frames[i], lastFrame(other)));
            std::vector<std::uint8_t> pixels = cut(render(), area);
            for (int y = 0; y < out.height; ++y)
                std::memcpy(&out.rgba[(std::size_t(y) * std::size_t(out.width) + i * std::size_t(area.width)) * 4],
                            &pixels[std::size_t(y) * std::size_t(area.width) * 4], std::size_t(area.width) * 4);
        }
        write(out, name);
    }
    // Mean brightness (0..255) of the pixels in `area`.
    static double brightness(const rt::Raster& r, rt::Rect a) {
        std::vector<std::uint8_t> px = cut(r, a);
        double sum = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) sum += 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
        return sum / double(px.size() / 4);
    }
};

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
    for (const Part& p : parts) {
        SCOPED_TRACE(p.path);
        std::shared_ptr<rt::MovieClip> clip;
        ASSERT_NO_THROW(clip = at(p.path));
        if (*p.symbol) {
            EXPECT_EQ(clip->symbol()->name, p.symbol);
        }
        EXPECT_EQ(std::dynamic_pointer_cast<game::DraggableElement>(clip) != nullptr, p.item);
    }
    EXPECT_NO_THROW(at<rt::SimpleButton>("moreButton"));
}

TEST_F(KitchenArtTest, LabelsLieWhereTheStepsLookForThem) {
    auto door = at("oven/door");
    const int pause = door->frameOfLabel("pause");
    EXPECT_EQ(door->frameOfLabel("idle"), 1);
    EXPECT_GE(pause - 1, 20) << "the door opens in too few frames";
    EXPECT_GE(door->totalFrames() - pause, 20) << "the door closes in too few frames";
    EXPECT_EQ(door->frameOfLabel("end"), door->totalFrames());
    // Any reading of "the label here" past "pause" must not find "pause" again.
    door->gotoAndStop(pause + 1);
    EXPECT_NE(door->currentLabel(), "pause");

    for (const char* dish : {"turkey_dish", "turkey_dish_dummy"}) {
        SCOPED_TRACE(dish);
        auto spoon = at(std::string(dish) + "/spoon");
        const int out = spoon->frameOfLabel("out");
        EXPECT_GT(out, 1);
        EXPECT_LT(out, spoon->totalFrames());
        auto raw = at(std::string(dish) + "/turkey/raw");
        EXPECT_NE(raw->frameOfLabel("empty"), raw->frameOfLabel("full"));
    }
    for (const char* raw : {"oven/door/turkey_oven/raw", "turkey/raw"}) EXPECT_NO_THROW(at(raw)->frameOfLabel("full")) << raw;

    auto button = at("oven/button");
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
        std::vector<std::shared_ptr<rt::DisplayObject>> first;
        for (const char* c : w.children) first.push_back(clip->getChildByName(c));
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
        for (const char* part : {"raw", "cooked", "plate", "turkey", "salad", "oranges", "lemons"})
            if (auto c = item->asContainer(); c && c->getChildByName(part)) c->getChildByName(part)->setVisible(true);
        item->setVisible(true);
        runtime.advanceFrames(90);  // what answers a showing (stars, confetti) is over by now
        rt::Rect b = shownBounds(*item, item.get());
        ASSERT_FALSE(b.isEmpty());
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
        EXPECT_LE(std::abs(p.x - work.x), 10) << other;
        EXPECT_LE(std::abs(p.y - work.y), 30) << other;
    }
}

// Each step's carried item, brought to where the hand points, lands on its target; left at
// its own place it does not, so a press and release without a move is no drop.
TEST_F(KitchenArtTest, DropsLandWhereTheHandPointsAndNotWhereTheItemsStart) {
    startState();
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
        const rt::Point home{item->x(), item->y()};
        EXPECT_FALSE(moving->hitTestObject(*target)) << "already on its target where it starts";
        rt::Point aim = placeOf(d.pointedAt);
        item->setX(aim.x);
        item->setY(aim.y);
        EXPECT_TRUE(moving->hitTestObject(*target)) << "misses its target where the hand points";
        item->setX(home.x);
        item->setY(home.y);
    }
}

TEST_F(KitchenArtTest, ThingsToPressStayOnStageAndClearOfTheBubbleTheLogoAndTheSoundButton) {
    startState();
    const rt::Rect bubble{195, 40, 340 + 52, 150};
    const rt::Rect logo{0, 0, 100, 100};
    const rt::Rect sound{740, 0, 60, 60};
    auto check = [&](const std::string& path) {
        SCOPED_TRACE(path);
        auto o = at<rt::DisplayObject>(path);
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
        EXPECT_GE(std::min(b.width, b.height), 40) << "too small to find and press";
    };
    for (const char* part : {"plate", "turkey", "salad", "oranges", "lemons"}) show(std::string("turkey_done/") + part);
    for (const char* p : {"turkey_dish", "spoon", "bowl", "pie", "cream", "plates", "salad", "oranges", "lemons",
                          "arrow", "moreButton", "oven/door", "oven/button", "turkey_done", "turkey_dish_dummy"})
        check(p);
    rt::Rect dial = shownBounds(*at("oven/button"), nullptr);
    EXPECT_GE(std::min(dial.width, dial.height), 64) << "the oven's dial is a control";
}

TEST_F(KitchenArtTest, TheDoorClosesAsItOpenedAndTheOrnamentGrowsFromNothing) {
    startState();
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
    EXPECT_NE(open, closed);

    show("pie_dummy");
    const rt::Rect pie{350, 320, 160, 90};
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
    const rt::Rect bird{dish.x - 80, dish.y - 76, 160, 86};
    const double raw = brightness(render(), bird);
    auto empty = cut(render(), bird);
    stopAt("turkey_dish/turkey/raw", "full");
    EXPECT_NE(cut(render(), bird), empty) << "the stuffing does not show";
    hide("turkey_dish/turkey/raw");
    show("turkey_dish/turkey/cooked");
    const double roasted = brightness(render(), bird);
    EXPECT_GT(raw - roasted, 40) << "pale raw " << raw << " against golden roasted " << roasted;
}

// Not a check: the pictures of the screen and its animations, to be looked at.
TEST_F(KitchenArtTest, WritesPicturesOfEveryStage) {
    startState();
    auto hand = runtime.symbols().create<game::HandTooltip>("HandTooltip");
    screen->addChild(hand);
    auto point = [&](const std::string& path) {
        rt::Point p = placeOf(path);
        hand->updateHandPos(p.x, p.y - 65, 115, true);
    };
    auto bubble = runtime.symbols().create<game::BubbleText>("BubbleText");
    bubble->intervalCount = 0;
    bubble->setX(195);
    bubble->setY(40);
    screen->addChild(bubble);
    bubble->content(4);
    bubble->rightCenter();
    hand->setVisible(false);
    write(render(), "01_start_bubble");
    bubble->setVisible(false);
    hand->setVisible(true);
    point("turkey_dish");
    write(render(), "02_start_hand");
    write(render(2), "02_start_hand_2x");

    // Step 1 done, the spoon carried over the bowl.
    hide("turkey_dish");
    show("turkey_dish_dummy");
    auto spoon = at<rt::DisplayObject>("spoon");
    spoon->setX(placeOf("bowl").x + 10);
    spoon->setY(placeOf("bowl").y - 6);
    point("bowl");
    write(render(), "03_spoon_over_bowl");
    hide("spoon");

    // Step 3: the stuffing.
    show("turkey_dish_dummy/spoon");
    const int out = at("turkey_dish_dummy/spoon")->frameOfLabel("out");
    hand->setVisible(false);
    strip("04_stuffing_strip", "turkey_dish_dummy/spoon", {1, 10, 20, 30, 40, out - 1, out, out + 6, 66, 76, 84},
          {180, 240, 320, 180});
    hide("turkey_dish_dummy/spoon/anim/stuffing");
    hide("turkey_dish_dummy/spoon");
    stopAt("turkey_dish_dummy/turkey/raw", "full");
    hide("bowl");

    // Step 4: the door opens and the dish goes in.
    hand->setVisible(true);
    point("oven/door");
    const int pause = at("oven/door")->frameOfLabel("pause");
    stopAt("oven/door", "pause");
    auto dummy = at<rt::DisplayObject>("turkey_dish_dummy");
    const rt::Point work{dummy->x(), dummy->y()};
    dummy->setX(placeOf("oven/door").x + 20);
    dummy->setY(placeOf("oven/door").y - 10);
    write(render(), "05_dish_into_oven");
    dummy->setX(work.x);
    dummy->setY(work.y);
    hide("turkey_dish_dummy");
    hand->setVisible(false);
    show("oven/door/turkey_oven/raw");
    show("oven/door/turkey_oven/plate");
    const int last = lastFrame("oven/door");
    strip("06_door_strip", "oven/door", {1, 7, 13, 14, 19, pause, pause + 1, pause + 7, 37, 38, 44, last},
          {0, 140, 210, 340});
    stopAt("oven/door", "end");
    strip("07_button_strip", "oven/button", {1, 2, 3}, {80, 150, 96, 96});
    stopAt("oven/button", "30min");

    // Steps 7 to 9: the pie is decorated.
    hand->setVisible(true);
    point("pie");
    write(render(), "08_oven_on_hand_at_pie");
    hand->setVisible(false);
    hide("pie");
    show("pie_dummy");
    show("pie_dummy/ornament");
    show("cream_dummy");
    hide("cream");
    strip("09_ornament_strip", "pie_dummy/ornament", {1, 6, 12, 18, 24, 30, 36, 42, 48}, {340, 200, 180, 210},
          {"cream_dummy/ornate"});
    strip("10_cream_flow_strip", "cream_dummy/ornate", {1, 5, 10, 15, 20, 25, 30}, {395, 210, 70, 170});
    stopAt("pie_dummy/ornament", 24);
    write(render(2), "11_decorating_2x");

    // Steps 9 to 11: the roast is done, the turkey comes out.
    hide("cream_dummy");
    show("cream");
    stopAt("pie_dummy/ornament", lastFrame("pie_dummy/ornament"));
    stopAt("oven/button", "done");
    hide("oven/door/turkey_oven/raw");
    show("oven/door/turkey_oven/cooked");
    hand->setVisible(true);
    point("oven/door");
    write(render(), "12_roast_done");
    stopAt("oven/door", "pause");
    write(render(), "13_oven_open_roast");
    hide("oven/door/turkey_oven");
    show("turkey");
    auto turkey = at<rt::DisplayObject>("turkey");
    turkey->setX(520);
    turkey->setY(300);
    point("turkey_dish");
    write(render(), "14_turkey_carried");
    hide("turkey");
    hide("turkey_dish/turkey/raw");
    show("turkey_dish/turkey/cooked");
    show("turkey_dish");
    hide("pie_dummy");
    show("pie");
    show("pie/ornament");
    stopAt("pie/ornament", lastFrame("pie/ornament"));
    stopAt("oven/door", "end");

    // Steps 13 to 17: the platter is laid.
    show("turkey_done");
    show("turkey_done/plate");
    point("turkey_dish");
    write(render(), "15_plate_laid");
    hide("turkey_dish");
    for (const char* part : {"turkey", "salad", "oranges", "lemons"}) {
        show(std::string("turkey_done/") + part);
        hide(part == std::string("turkey") ? "turkey_cooked" : part);
    }
    hide("salad");
    hide("oranges");
    hide("lemons");
    show("arrow");
    hand->setVisible(false);
    write(render(), "16_dinner_served");
    write(render(2), "16_dinner_served_2x");
}

}  // namespace
