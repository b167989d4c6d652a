// The headless player's script language: commands, paths, output lines and every error.
#include <gtest/gtest.h>

#include <sstream>

#include "backends/headless/Player.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/events/Events.hpp"

using namespace rt;
using namespace headless;

namespace {

struct Echo : Receiver {
    void down(Event& e) { Runtime::require().trace("down " + static_cast<DisplayObject*>(e.currentTarget())->name()); }
    void key(KeyboardEvent& e) { Runtime::require().trace("key " + std::to_string(e.keyCode)); }
};

struct PlayerTest : ::testing::Test {
    LinePlatform platform;
    Runtime runtime{platform, {"", 1}};
    Player player{runtime, platform, {}};
    std::shared_ptr<Library> lib = std::make_shared<Library>();
    std::shared_ptr<MovieClip> panel;
    Echo echo;

    void SetUp() override {
        ImageDef img;
        img.name = "sq";
        img.bounds = {0, 0, 40, 40};
        auto r = std::make_shared<Raster>();
        r->width = r->height = 40;
        r->rgba.assign(40 * 40 * 4, 255);
        img.decoded1x = r;
        lib->images.push_back(img);
        SymbolDef s;
        s.name = "Panel";
        s.className = "PanelClass";
        s.frames.resize(3);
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
        panel->gotoAndStop(3);
        button->addEventListener(events::MOUSE_DOWN, Handler(&echo, &Echo::down));
        runtime.application().addEventListener(events::KEY_DOWN, Handler(&echo, &Echo::key));
    }
    int run(const std::string& script, std::string* err = nullptr) {
        std::istringstream in(script);
        std::ostringstream e;
        int rc = player.run(in, e);
        if (err) *err = e.str();
        return rc;
    }
};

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
    EXPECT_EQ(platform.lines(), (std::vector<std::string>{
                                    "trace down button",
                                    "state panel.button visible=1 alpha=1 x=20 y=0 frame=1 label=- onstage=1",
                                    "trace key 16777234", "trace key 16777238", "trace key 81",
                                    "state Panel visible=1 alpha=1 x=100 y=50 frame=3 label=two onstage=1"}));
    EXPECT_EQ(runtime.pointer().position(), (Point{140, 70}));
    EXPECT_EQ(runtime.clock().now(), fromMs(250) + kFrameUnits);  // the first tick is at time 0
}

TEST_F(PlayerTest, EveryErrorStopsTheRunWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"jump\n", "script line 1: unknown command: jump"},
                   Case{"frames 1\nwait 5\n", "script line 2: bad duration: 5"},
                   Case{"wait -1s\n", "bad duration"}, Case{"wait 1h\n", "bad duration"},
                   Case{"frames x\n", "bad frame count"}, Case{"frames 1.5\n", "bad frame count"},
                   Case{"move 1\n", "move takes 2 arguments"}, Case{"move a b\n", "bad x: a"},
                   Case{"down now\n", "down takes 0 arguments"}, Case{"click nowhere\n", "nothing found at nowhere"},
                   Case{"drag panel.button nowhere\n", "nothing found at nowhere"},
                   Case{"show\n", "show takes 1 argument"}, Case{"key tab\n", "bad key: tab"},
                   Case{"screenshot /nonexistent-dir/x.png\n", "cannot write"}}) {
        std::string err;
        EXPECT_EQ(run(c.script, &err), 2) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave: " << err;
    }
}

TEST(Durations, Units) {
    EXPECT_EQ(parseDuration("250ms"), fromMs(250));
    EXPECT_EQ(parseDuration("5s"), fromMs(5000));
    EXPECT_EQ(parseDuration("2m"), fromMs(120000));
    EXPECT_EQ(parseDuration("1.5s"), fromMs(1500));
    EXPECT_THROW(parseDuration("s"), Player::ScriptError);
    EXPECT_THROW(parseDuration("5 s"), Player::ScriptError);
}

}  // namespace
