/*
 * Checks that input recorded by a Session gives the same platform lines when the headless player
 * replays it. The session rounds positions, drops what changes nothing, applies the rest to the
 * runtime and writes it as script text, with the ticks between inputs summed into one frames line.
 * The first tests fix the text form and these rules; the last two record a whole run and read it
 * back into a fresh app. finish comes before the record is read, because it writes the frames
 * still pending.
 */
#include "backends/common/Session.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "backends/common/CheckedPlatform.hpp"
#include "backends/common/ReplayScript.hpp"
#include "backends/headless/Player.hpp"
#include "backends/headless/StagePaths.hpp"
#include "runtime/events/Events.hpp"
#include "support/AppRuntime.hpp"
#include "support/PlayerApp.hpp"

namespace backend {
namespace {

using testing::ElementsAre;

TEST(ScriptText, NumbersReadBackAsTheValueTheRuntimeSaw) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {-0.0, "0"},        {1.5, "1.5"},        {-0.25, "-0.25"},
        {799.99, "799.99"}, {0.1, "0.1"},      {0.01, "0.01"},      {-1234.05, "-1234.05"},
        {480, "480"},      {12.3, "12.3"},
    };
    // Numbers are written as short as they go, 0.1 and not 0.10, and negative zero loses its sign.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(script::number(c.value), c.text);
        EXPECT_EQ(std::stod(script::number(c.value)), c.value == 0 ? 0.0 : c.value);
    }
    // Whatever the pointer's position, its rounded value survives the trip through the text.
    for (double x = -3; x < 3; x += 0.0137) {
        // Rounded to hundredths as a position is: -2.9863 becomes -298.63, then -299, then -2.99.
        double rounded = double(std::llround(x * 100)) / 100;
        EXPECT_EQ(std::stod(script::number(rounded)), rounded) << x;
    }
}

// Every key the recorder names reads back as the same key; the rest have no name.
TEST(ScriptText, KeyNamesReadBackAsTheirKeys) {
    EXPECT_EQ(script::keyName(rt::keys::MENU), "menu");
    EXPECT_EQ(script::keyName(rt::keys::BACK), "back");
    EXPECT_EQ(script::keyName('A'), "a");
    EXPECT_EQ(script::keyName('1'), "");
    for (unsigned k : {rt::keys::MENU, rt::keys::BACK, unsigned('A'), unsigned('Q'), unsigned('Z')})
        EXPECT_EQ(script::keyCode(script::keyName(k)), k) << k;
    // Capitals are accepted on reading, though the recorder writes small letters.
    EXPECT_EQ(script::keyCode("Q"), unsigned('Q'));
    for (const char* bad : {"", "tab", "1", "menu2", "qq"}) EXPECT_EQ(script::keyCode(bad), std::nullopt) << bad;
}

// A closing line break adds no empty entry at the end, so the expected lists need none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(Session, WritesFramesBetweenInputsAndSkipsWhatChangesNothing) {
    fixture::AppRuntime app;
    std::ostringstream record;
    Session s(app.runtime, linesTo(record));
    s.tick();
    s.tick();
    s.move({10.004, 20.006});
    s.move({30.5, 40.25});  // coalesced: only the last move before the press counts
    s.down();
    s.move({30.5, 40.25});  // where it is already
    s.up();
    s.tick();
    s.leave();
    s.leave();  // already off the stage
    s.key('Q');
    // Applying a key the script cannot name would make the live run differ from its replay.
    s.key(12345);  // no script name: not applied either
    s.tick();
    s.tick();
    s.tick();
    s.finish();
    EXPECT_THAT(lines(record.str()),
                ElementsAre("frames 2", "move 30.5 40.25", "down", "up", "frames 1", "leave", "key q", "frames 3"));
    // The sum of the frames lines above: 2 + 1 + 3.
    EXPECT_EQ(s.frames(), 6);
    EXPECT_EQ(app.runtime.clock().frameCount(), 6);
}

TEST(Session, AppliesRoundedPositions) {
    fixture::AppRuntime app;
    // Without a line writer nothing is recorded, but positions are rounded all the same.
    Session s(app.runtime, nullptr);
    s.tick();
    s.move({123.456, 7.891});
    s.tick();
    // The runtime must see what the script would say, 123.46 for 123.456; with the raw value a
    // live run could hit something its replay misses.
    EXPECT_EQ(app.runtime.pointer().position(), (rt::Point{123.46, 7.89}));
}

TEST(Session, NothingReachesTheRuntimeAfterTheQuit) {
    fixture::AppRuntime app;
    std::ostringstream record;
    Session s(app.runtime, linesTo(record));
    s.tick();
    s.key(rt::keys::MENU);
    ASSERT_TRUE(app.runtime.quitRequested());
    std::size_t linesBefore = app.platform.lines().size();
    s.move({100, 100});
    s.down();
    s.tick();
    s.key('A');
    s.finish();
    // The key that quits is still written, since the replay needs it to quit too; nothing after it
    // is, not even by finish.
    EXPECT_THAT(lines(record.str()), ElementsAre("frames 1", "key menu"));
    EXPECT_EQ(app.platform.lines().size(), linesBefore);
    EXPECT_EQ(app.runtime.clock().frameCount(), 1);
}

// A session through the preloader, its play button and the cover, recorded, then replayed
// in the headless player: the same lines, in the same order.
TEST(Session, RecordingReplaysHeadlessToTheSameLines) {
    std::ostringstream record;
    std::vector<std::string> live;
    {
        fixture::AppRuntime app(7);
        Session s(app.runtime, linesTo(record));
        // Uses EXPECT because ASSERT cannot stand in a function that returns a value; a missing
        // path gives an empty rectangle. The uneven offsets leave more than two decimals, so the
        // presses depend on rounding.
        auto centre = [&](const std::string& path) {
            auto o = headless::findPath(app.runtime.stage(), path);
            EXPECT_TRUE(o) << path;
            rt::Rect b = o ? o->getBounds(nullptr) : rt::Rect{};
            return rt::Point{b.x + b.width / 2 + 0.333, b.y + b.height / 2 - 0.117};
        };
        for (int i = 0; i < 30; ++i) s.tick();
        s.move({12.345, 67.891});
        for (int i = 0; i < 70; ++i) s.tick();
        s.move(centre("PreloaderView.playBut"));
        s.tick();
        s.down();
        s.tick();
        s.up();
        for (int i = 0; i < 20; ++i) s.tick();
        s.leave();
        s.key('B');
        s.key(rt::keys::BACK);
        for (int i = 0; i < 5; ++i) s.tick();
        s.move({-20.5, 100});  // over a letterbox bar
        s.down();
        s.up();
        s.tick();
        s.key(rt::keys::MENU);
        s.finish();
        live = app.platform.lines();
    }
    // Had the press missed the button, the two runs could still agree while showing much less.
    ASSERT_THAT(live, testing::Contains("sound SoundtrackSound 1"));  // the play button was hit
    ASSERT_EQ(live.back(), "quit");

    fixture::PlayerApp replay(7);
    headless::Player player(replay, {});
    std::istringstream script(record.str());
    std::ostringstream errors;
    ASSERT_EQ(player.run(script, errors), 0) << errors.str();
    EXPECT_EQ(replay.platform().lines(), live);
}

// With the grown-up check on, input over the check is written like any other and reaches
// the check, live and in the replay alike: a cancel by the Back key, a wrong digit, a press
// slid off, a pass by the digits and a held OK, then the game's input again.
TEST(Session, InputOverTheGrownUpCheckReplaysToTheSameLines) {
    auto startApp = [](rt::Runtime& runtime) {
        backend::registerAll(runtime.symbols());
        runtime.startApp(fixture::shellPackage());
    };
    std::ostringstream record;
    std::vector<std::string> live;
    {
        CheckedPlatform platform(nullptr, true, 5);
        // The record holds presses at the places of the digits, not the answer itself, so the
        // replay has to be asked the same questions. The same 5 goes to the platform, to the
        // runtime and to the replay below.
        rt::Runtime runtime(platform, {TD_PACKAGE_DIR, 5});
        startApp(runtime);
        GrownUpCheck& check = *platform.grownUpCheck();
        // With the check handed over, the session sends input to it while it is up and to the game
        // otherwise.
        Session s(runtime, linesTo(record), &check);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) s.tick();
        };
        auto at = [](const rt::Rect& r) { return rt::Point{r.x + r.width / 2 + 0.25, r.y + r.height / 2 - 0.5}; };
        auto tap = [&](rt::Point p) {
            s.move(p);
            s.down();
            frames(3);
            s.up();
            frames(2);
        };
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        auto link = [&] {
            auto o = headless::findPath(runtime.stage(), "PreloaderView.link1Btn");
            ASSERT_TRUE(o);
            tap(at(o->getBounds(nullptr)));
            ASSERT_TRUE(check.up());
        };
        frames(70);
        link();
        s.key('Q');  // not for the check: neither applied nor written
        s.key(rt::keys::BACK);
        EXPECT_FALSE(check.up());
        frames(5);
        link();
        std::string answer = std::to_string(check.answer());
        // One above the right first digit, wrapping around so that it is still a key: 3 gives 4,
        // and 9 gives 0.
        tap(at(GrownUpCheck::keyArea((answer[0] - '0' + 1) % 10)));
        EXPECT_FALSE(check.up()) << "a wrong digit ends the check";
        // A wrong digit makes the check rest, so these frames have to pass before the link can
        // bring it up again.
        frames(int(GrownUpCheck::kFirstRestMs / 1000 * rt::kFrameRate));
        link();
        // Read afresh, because the check has come up anew and the earlier answer may no longer
        // hold.
        answer = std::to_string(check.answer());
        s.move(at(GrownUpCheck::keyArea(answer[0] - '0')));
        s.down();
        // A digit counts only if the release is on its key too. Were this one entered, the
        // comparison with answer below would fail.
        s.move({400, 5});  // slid off: no digit
        s.up();
        s.leave();
        for (char d : answer) tap(at(GrownUpCheck::keyArea(d - '0')));
        ASSERT_EQ(check.entered(), answer);
        s.move(at(GrownUpCheck::keyArea(GrownUpCheck::kOk)));
        s.down();
        // The cast to int cuts off a part of a frame, so one more is added to be sure the hold is
        // long enough.
        frames(int(GrownUpCheck::kHoldMs / 1000 * rt::kFrameRate) + 1);
        s.up();
        EXPECT_FALSE(check.up());
        s.move({300, 200});
        frames(10);
        s.key(rt::keys::MENU);
        s.finish();
        live = platform.lines();
    }
    ASSERT_THAT(live, testing::Contains(testing::StartsWith("open https://")));
    // One for the Back key and one for the wrong digit; the press that slid off cancels nothing.
    EXPECT_EQ(std::count(live.begin(), live.end(), "check cancelled"), 2);
    ASSERT_EQ(live.back(), "quit");
    EXPECT_THAT(lines(record.str()), testing::Contains("key back"));
    EXPECT_THAT(lines(record.str()), testing::Not(testing::Contains("key q")));

    // The check has to be on here as well, or the recorded taps on its keys would land on the
    // game.
    fixture::PlayerApp replay(5, true);
    headless::Player player(replay, {});
    std::istringstream script(record.str());
    std::ostringstream errors;
    ASSERT_EQ(player.run(script, errors), 0) << errors.str();
    EXPECT_EQ(replay.platform().lines(), live);
}

}  // namespace
}  // namespace backend
