// The headless player's script language: commands, paths, output lines and every error.
#include <gtest/gtest.h>

#include <sstream>

#include "backends/headless/Player.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"

using namespace rt;
using namespace headless;

namespace {

// Both handlers write to the runtime's trace, which lands among the platform's lines, so a test
// can compare what the app heard and what the player printed as one ordered list.
struct Echo : Receiver {
    // currentTarget is the object whose listener is running, not the picture under the pointer, so
    // a press on the button's picture is reported as the button. The cast holds only while this
    // handler is added to display objects.
    void down(Event& e) { Runtime::require().trace("down " + static_cast<DisplayObject*>(e.currentTarget())->name()); }
    void key(KeyboardEvent& e) { Runtime::require().trace("key " + std::to_string(e.keyCode)); }
    void any(Event& e) { Runtime::require().trace(e.type()); }
};

// Members are built in the order they are declared: app has to stay first, because platform and
// runtime refer into it and player is constructed from it.
struct PlayerTest : ::testing::Test {
    HeadlessApp app{{}};
    LinePlatform& platform = app.platform();
    Runtime& runtime = app.runtime();
    Player player{app, {}};
    std::shared_ptr<Library> lib = std::make_shared<Library>();
    std::shared_ptr<MovieClip> panel;
    Echo echo;

    // Builds the stage the tests share: a panel at (100, 50) holding a button at x 20, which holds
    // an unnamed 40 by 40 picture. Expected paths, depths and pointer positions all follow from
    // these numbers.
    void SetUp() override {
        ASSERT_EQ(app.start({}), std::nullopt);  // no package: the stage is the test's
        ImageDef img;
        img.name = "sq";
        img.bounds = {0, 0, 40, 40};
        // The pixels are supplied already decoded, four bytes each and all 255, so the picture is
        // opaque throughout and no package is needed to load it.
        auto r = std::make_shared<Raster>();
        r->width = r->height = 40;
        r->rgba.assign(40 * 40 * 4, 255);
        img.decoded1x = r;
        lib->images.push_back(img);
        SymbolDef s;
        s.name = "Panel";
        s.className = "PanelClass";
        s.frames.resize(3);
        // Only frame 2 is labelled. The panel is later stopped on frame 3, where state lines still
        // say label=two: a label holds until a later one replaces it.
        s.labels = {{"two", 2}};
        lib->symbols.push_back(s);
        lib->index();
        panel = make<MovieClip>(lib, 0);
        panel->setName("panel");
        panel->setX(100);
        panel->setY(50);
        auto button = make<Sprite>();
        button->setName("button");
        button->setX(20);
        button->addChild(make<Picture>(lib, 0));
        panel->addChild(button);
        runtime.stage().addChild(panel);
        // Stopping here keeps the panel on frame 3 however many frames a script runs, so expected
        // lines can name the frame.
        panel->gotoAndStop(3);
        button->addEventListener(events::MOUSE_DOWN, Handler(&echo, &Echo::down));
        runtime.application().addEventListener(events::KEY_DOWN, Handler(&echo, &Echo::key));
    }
    // Runs a whole script through the fixture's one player and returns its status. Player, app and
    // clock persist between calls, and the platform's lines pile up until a test clears them.
    int run(const std::string& script, std::string* err = nullptr) {
        std::istringstream in(script);
        std::ostringstream e;
        int rc = player.run(in, e);
        if (err) *err = e.str();
        return rc;
    }
};

// The first step of a path may name an object at any depth, so "button" is found without its
// parent. An empty step or an empty path finds nothing and is not skipped.
TEST_F(PlayerTest, PathsFindBySymbolClassOrInstanceNameThenChildren) {
    EXPECT_EQ(player.find("panel"), panel);
    EXPECT_EQ(player.find("Panel"), panel);
    EXPECT_EQ(player.find("PanelClass.button")->name(), "button");
    EXPECT_EQ(player.find("button")->name(), "button");
    EXPECT_EQ(player.find("panel.nothing"), nullptr);
    EXPECT_EQ(player.find("panel..button"), nullptr);
    EXPECT_EQ(player.find(""), nullptr);
}

TEST_F(PlayerTest, CommandsDriveThePointerKeysAndClock) {
    EXPECT_EQ(run("# a comment\n"
                  "press panel.button   # centre of the button on the stage\n"
                  "show panel.button\n"
                  "key menu\nkey back\nkey q\n"
                  "frames 2\nwait 250ms\nshow Panel\n"),
              0);
    // Output comes in script order. Positions are relative to the parent, so the button shows x=20
    // and not 120, and a clip with no label prints a dash. The letter q arrives as 81, the code of
    // the capital.
    EXPECT_EQ(platform.lines(), (std::vector<std::string>{
                                    "trace down button",
                                    "state panel.button visible=1 alpha=1 x=20 y=0 frame=1 label=- onstage=1 depth=0 sx=1 sy=1 r=0",
                                    "trace key 16777234", "trace key 16777238", "trace key 81",
                                    "state Panel visible=1 alpha=1 x=100 y=50 frame=3 label=two onstage=1 depth=0 sx=1 sy=1 r=0"}));
    // The press goes to the centre of the target: x is 100 + 20 + half of 40 = 140, y is 50 + 0 +
    // 20 = 70.
    EXPECT_EQ(runtime.pointer().position(), (Point{140, 70}));
    EXPECT_EQ(runtime.clock().now(), fromMs(250) + kFrameUnits);  // the first tick is at time 0
}

// All cases run on the same app, so their order matters: the last one leaves the app in the
// background, and the lone "foreground" before it needs an app that is still in front.
TEST_F(PlayerTest, EveryErrorStopsTheRunWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"jump\n", "script line 1: unknown command: jump"},
                   Case{"frames 1\nwait 5\n", "script line 2: bad duration: 5"},
                   Case{"wait -1s\n", "bad duration"}, Case{"wait 1h\n", "bad duration"},
                   Case{"wait .s\n", "script line 1: bad duration: .s (use 250ms, 5s or 2m)"},
                   Case{"wait 1.2.3s\n", "bad duration: 1.2.3s (use"},
                   Case{"frames 0x10\n", "bad frame count: 0x10"}, Case{"move 0x10 5\n", "bad x: 0x10"},
                   Case{"move 1 +5\n", "bad y: +5"}, Case{"move inf 5\n", "bad x: inf"},
                   Case{"frames x\n", "bad frame count"}, Case{"frames 1.5\n", "bad frame count"},
                   Case{"move 1\n", "move takes 2 arguments"}, Case{"move a b\n", "bad x: a"},
                   Case{"down now\n", "down takes 0 arguments"}, Case{"click nowhere\n", "nothing found at nowhere"},
                   Case{"drag panel.button nowhere\n", "nothing found at nowhere"},
                   Case{"show\n", "show takes 1 argument"}, Case{"key tab\n", "bad key: tab"},
                   Case{"screenshot /nonexistent-dir/x.png\n", "cannot write"},
                   Case{"tree\n", "tree takes 1 argument"}, Case{"tree panel.@1\n", "nothing found at panel.@1"},
                   Case{"show panel.@99999999999\n", "nothing found"},
                   Case{"foreground\n", "the app is not in the background"},
                   Case{"background\nbackground\n", "script line 2: the app is in the background already"}}) {
        std::string err;
        EXPECT_EQ(run(c.script, &err), 2) << c.script;
        // A substring is enough, so some cases give the full text with its line number and others
        // just the part that matters.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave: " << err;
    }
}

// Once the app has quit nothing more runs, but the script is still read to its end: a
// mistake there is reported as it would be anywhere else, and not passed over in silence.
TEST_F(PlayerTest, AfterTheAppQuitsTheRestIsCheckedButNotRun) {
    struct Quitter : Receiver {
        void key(KeyboardEvent& e) {
            if (e.keyCode == keys::MENU) Runtime::require().requestQuit();
        }
    } quitter;
    // Echo's listener was added in SetUp, before this one, so the key is traced before the quit is
    // requested.
    runtime.application().addEventListener(events::KEY_DOWN, Handler(&quitter, &Quitter::key));
    // "click nowhere" passes here although it is an error in a running app: after the quit, paths
    // are not looked up, while command words, argument counts and values are still checked. The
    // clock staying at 0 shows that neither the wait nor the frames ran.
    EXPECT_EQ(run("key menu\nwait 5m\nframes 1e3\nshow panel\nclick nowhere\nkey back\ncheck pass\n# done\n"), 0);
    EXPECT_EQ(platform.lines(), (std::vector<std::string>{"trace key 16777234", "quit"}));
    EXPECT_EQ(runtime.clock().now(), 0);
    struct Case {
        const char* after;
        const char* message;
    };
    for (Case c :
         {Case{"wait 5\n", "script line 3: bad duration: 5"}, Case{"jump\n", "script line 3: unknown command: jump"},
          Case{"move 1\n", "script line 3: move takes 2 arguments"}, Case{"move 1 +2\n", "script line 3: bad y: +2"},
          Case{"key tab\n", "script line 3: bad key: tab"}, Case{"check maybe\n", "script line 3: bad check: maybe"},
          Case{"frames 1.5\n", "script line 3: bad frame count: 1.5"}}) {
        std::string err;
        EXPECT_EQ(run(std::string("frames 1\nkey menu\n") + c.after, &err), 2) << c.after;
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.after << " gave: " << err;
    }
}

TEST_F(PlayerTest, UnprintableBytesOfTheScriptAreEscapedInItsErrors) {
    std::string err;
    // The array holds a NUL in mid-line, so the string is built from its size less the final
    // terminator; built from the pointer alone it would end at the j.
    const char line[] = "frames 1\nj\0mp\x1b[2J\xff\n";
    EXPECT_EQ(run(std::string(line, sizeof line - 1), &err), 2);
    EXPECT_EQ(err, "script line 2: unknown command: j\\x00mp\\x1b[2J\\xff\n");
}

// Every line of a tree is the line that show prints for its path: unnamed children and
// children whose name an earlier sibling holds are reached by their index.
TEST_F(PlayerTest, TreeShowsTheSubtreeInDepthOrderWithPathsThatShowAccepts) {
    // An unnamed child at index 1, with unequal scales and a turn, so that mixing up sx and sy
    // would show. The twin after it repeats the name of the button at index 0 and so is listed as
    // @2.
    auto turned = make<Sprite>();
    turned->setScaleX(0.4);
    turned->setScaleY(0.5);
    turned->setRotation(115);
    panel->addChild(turned);
    auto twin = make<Sprite>();
    twin->setName("button");
    panel->addChild(twin);

    ASSERT_EQ(run("tree panel\n"), 0);
    std::vector<std::string> tree = platform.lines();
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "state panel visible=1 alpha=1 x=100 y=50 frame=3 label=two onstage=1 depth=0 sx=1 sy=1 r=0",
                        "state panel.button visible=1 alpha=1 x=20 y=0 frame=1 label=- onstage=1 depth=0 sx=1 sy=1 r=0",
                        "state panel.button.@0 visible=1 alpha=1 x=0 y=0 frame=1 label=- onstage=1 depth=0 sx=1 sy=1 r=0",
                        "state panel.@1 visible=1 alpha=1 x=0 y=0 frame=1 label=- onstage=1 depth=1 sx=0.4 sy=0.5 r=115",
                        "state panel.@2 visible=1 alpha=1 x=0 y=0 frame=1 label=- onstage=1 depth=2 sx=1 sy=1 r=0"}));
    for (const std::string& line : tree) {
        // The path starts after the six characters of "state " and runs to the next space: for
        // "state panel.button visible=1" that space is at 18, giving 12 characters.
        std::string path = line.substr(6, line.find(' ', 6) - 6);
        platform.clearLines();
        ASSERT_EQ(run("show " + path + "\n"), 0) << path;
        EXPECT_EQ(platform.lines(), std::vector<std::string>{line});
    }
    // Bringing a child to the front changes its depth and its siblings'.
    panel->setChildIndex(*turned, 0);
    platform.clearLines();
    // The turned sprite is now at index 0 and the button at 1. The name still reaches the first
    // button, as the twin stays behind it at index 2.
    ASSERT_EQ(run("show panel.@0\nshow panel.button\n"), 0);
    EXPECT_NE(platform.lines()[0].find(" depth=0 sx=0.4 sy=0.5 r=115"), std::string::npos);
    EXPECT_NE(platform.lines()[1].find(" depth=1 "), std::string::npos);
}

TEST_F(PlayerTest, EventsShowTheAppsOwnEventsWithAPathBackToTheirTarget) {
    auto loose = make<Sprite>();
    loose->setName("loose");
    auto info = std::make_shared<LoaderInfo>("", "");
    {
        // The watcher lives only in this block, because its observer must be gone for the check
        // after it. The fixture's own player has no event output and prints nothing for these
        // dispatches.
        Player watcher{app, {.events = true}};
        runtime.stage().dispatchEvent(Event("roll_out", true));
        player.find("button")->dispatchEvent(Event("cursorHide"));
        player.find("button.@0")->dispatchEvent(Event("completedEvent", true));
        panel->dispatchEvent(Event(events::COMPLETE));  // a screen's completion is the app's
        info->dispatchEvent(Event(events::COMPLETE));   // a load's is the runtime's
        loose->dispatchEvent(Event("gameLoaded"));
        ASSERT_EQ(run("press panel.button\nframes 1\n"), 0);  // input and ticks are the runtime's
        // A bubbling event is printed once, with its target's path. The panel appears by its class
        // name, the unnamed picture by index under its button, and the sprite that was never put
        // on the stage as a dash.
        EXPECT_EQ(platform.lines(), (std::vector<std::string>{"event roll_out stage", "event cursorHide button",
                                                              "event completedEvent button.@0", "event complete PanelClass",
                                                              "event gameLoaded -", "trace down button"}));
        EXPECT_EQ(player.find("PanelClass"), panel);
        EXPECT_EQ(player.find("button.@0")->parent()->name(), "button");
    }
    platform.clearLines();
    panel->dispatchEvent(Event("cursorShow"));  // the watcher has gone, and its observer with it
    EXPECT_TRUE(platform.lines().empty());
}

TEST_F(PlayerTest, InTheBackgroundTheAppHearsItAndItsTimeStandsStill) {
    runtime.application().addEventListener(events::DEACTIVATE, Handler(&echo, &Echo::any));
    runtime.application().addEventListener(events::ACTIVATE, Handler(&echo, &Echo::any));
    ASSERT_EQ(run("frames 1\nbackground\nwait 5s\nframes 3\nforeground\nframes 1\n"), 0);
    EXPECT_EQ(platform.lines(), (std::vector<std::string>{"trace deactivate", "trace activate"}));
    // The first frame comes at time 0 and the one after "foreground" adds a single frame; the 5s
    // and the three frames in between add nothing.
    EXPECT_EQ(runtime.clock().now(), kFrameUnits);
}

// The number before the unit is read as every other number of the script is.
TEST(Durations, UnitsAfterAnyNumberOfTheScript) {
    EXPECT_EQ(parseDuration("250ms"), fromMs(250));
    EXPECT_EQ(parseDuration("5s"), fromMs(5000));
    EXPECT_EQ(parseDuration("2m"), fromMs(120000));
    EXPECT_EQ(parseDuration("1.5s"), fromMs(1500));
    EXPECT_EQ(parseDuration("1e3ms"), fromMs(1000));
    EXPECT_EQ(parseDuration("1e3s"), fromMs(1000000));
    // A quarter of a minute: 0.25 × 60000 = 15000 ms.
    EXPECT_EQ(parseDuration("2.5E-1m"), fromMs(15000));
    EXPECT_EQ(parseDuration(".5s"), fromMs(500));
    EXPECT_EQ(parseDuration("0ms"), 0);
    // Refused are a missing number or unit, signs, spaces, hex, an exponent without digits and
    // anything after the unit. "1e9m" is well formed, but refused all the same: it would be 60 000
    // 000 000 000 ms.
    for (const char* bad : {"s", "5 s", "-1s", "+1s", "1e3", "0x10s", "infs", "nans", "1e9m", "1e", "1es", "5sm"})
        EXPECT_THROW(parseDuration(bad), Player::ScriptError) << bad;
}

}  // namespace
