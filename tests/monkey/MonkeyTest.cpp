// The monkey's own machinery: a run is the same for the same seed, and a failure is cut down to
// a short script that the headless player replays to the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Monkey.hpp"

namespace {

namespace fs = std::filesystem;

monkey::Stats play(std::uint64_t seed, std::size_t events, std::vector<std::string>* lines = nullptr) {
    monkey::Run run(seed);
    monkey::Driver driver(seed);
    for (std::size_t i = 0; i < events; ++i) {
        monkey::Event e = driver.next(run);
        if (lines) lines->push_back(e.line());
        EXPECT_EQ(run.apply(e), std::nullopt) << "seed " << seed << " event " << i;
    }
    return run.stats();
}

TEST(Monkey, TheSameSeedGivesTheSameEventsAndTheSameRun) {
    std::vector<std::string> a, b, c;
    monkey::Stats first = play(7, 3000, &a), again = play(7, 3000, &b);
    play(8, 3000, &c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.covers, again.covers);
    EXPECT_GE(first.kitchens, 1u) << "guided play reaches the kitchen within a few thousand events";
}

TEST(Monkey, ScreensKeptAliveAfterTheirPlayThroughAreALeak) {
    // A stand-in leak: every screen that has been on show is kept.
    std::vector<std::shared_ptr<rt::DisplayObject>> kept;
    monkey::Check keep = [&](monkey::Run& run) -> std::optional<std::string> {
        if (auto s = run.screen(); s && (kept.empty() || kept.back() != s)) kept.push_back(s);
        return std::nullopt;
    };
    monkey::Run run(5, keep);
    monkey::Driver driver(5);
    std::optional<monkey::Failure> failure;
    for (int i = 0; i < 40000 && !failure; ++i) failure = run.apply(driver.next(run));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), "leak") << failure->what;
}

TEST(Monkey, AFailureIsCutDownToAScriptThePlayerReplays) {
    // A stand-in fault: the shop of a second play-through counts as a failure.
    monkey::Check shop = [](monkey::Run& run) -> std::optional<std::string> {
        if (run.stats().shops >= 2) return "shop: a second shop on show";
        return std::nullopt;
    };
    const std::uint64_t seed = 3;
    monkey::Run run(seed, shop);
    monkey::Driver driver(seed);
    std::vector<monkey::Event> events;
    std::optional<monkey::Failure> failure;
    while (!failure && events.size() < 20000) {
        events.push_back(driver.next(run));
        failure = run.apply(events.back());
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, events.size() - 1);
    std::vector<monkey::Event> least = monkey::shrink(seed, events, *failure, shop);
    EXPECT_LT(least.size(), events.size() * 3 / 4);
    auto again = monkey::replay(seed, least, shop);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind(), "shop");
    // Without its last event the shortest list no longer gets there.
    EXPECT_EQ(monkey::replay(seed, {least.begin(), least.end() - 1}, shop), std::nullopt);

    const fs::path file = fs::temp_directory_path() / ("td-monkey-" + std::to_string(::getpid()) + ".script");
    std::ofstream(file) << monkey::script(seed, least, "the shop") << "show ScreenShoppingTovina\n";
    std::string command = std::string(TD_BINARY_DIR) + "/turkey-dinner --headless --seed " + std::to_string(seed) +
                          " --script " + file.string() + " > " + file.string() + ".out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(file.string() + ".out");
    std::stringstream text;
    text << out.rdbuf();
    EXPECT_NE(text.str().find("state ScreenShoppingTovina visible=1"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("onstage=1"), std::string::npos) << text.str();
    fs::remove(file);
    fs::remove(file.string() + ".out");
}

}  // namespace
