// The hash lines that show two builds play a script alike: the sound hash covers exactly the
// sound mixed since the line before, and one whole play-through is pinned to known hashes.
//
// The pinned hashes move with the art and the sound (a picture's name or placement, a sound's
// samples); the sound's are compared only on the packages they were made with, as another
// compiler's asset tools make other music bytes. After a change of the art or the sound,
// check that nothing else moved, then write them again with
//   TD_BLESS_ANCHOR=1 build/td_test_player --gtest_filter='Determinism*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/headless/Player.hpp"
#include "support/PlayerApp.hpp"

namespace {

struct HashLine {
    std::string frame, draw, sound;
};

// The hash lines among the platform's lines.
std::vector<HashLine> hashLines(const std::vector<std::string>& lines) {
    std::vector<HashLine> out;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string word, draw, sound;
        HashLine h;
        if (in >> word >> h.frame >> draw >> sound && word == "hash") {
            h.draw = draw.substr(draw.find('=') + 1);
            h.sound = sound.substr(sound.find('=') + 1);
            out.push_back(h);
        }
    }
    return out;
}

std::vector<HashLine> play(headless::HeadlessApp& app, const std::string& script, int every) {
    headless::Player player(app, {1, false, false, every});
    std::istringstream in(script);
    std::ostringstream err;
    EXPECT_EQ(player.run(in, err), 0) << err.str();
    return hashLines(app.platform().lines());
}

TEST(Determinism, EqualSilentIntervalsHashEquallyHowEverLongTheRun) {
    headless::HeadlessApp app({});
    ASSERT_EQ(app.start({}), std::nullopt);  // nothing on the stage
    // Frame 1 comes at time 0: the first interval is a frame short, every later one whole.
    std::vector<HashLine> lines = play(app, "wait 10s\nframes 30\n", 30);
    ASSERT_EQ(lines.size(), 21u);
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].sound, lines[1].sound) << "at frame " << lines[i].frame;
    EXPECT_NE(lines[0].sound, lines[1].sound);
}

TEST(Determinism, TheSoundOfAnIntervalIsHeardInItsHashAlone) {
    fixture::PlayerApp app;
    // The preloader pops at once and sparkles as it stops, then waits in silence.
    std::vector<HashLine> lines = play(app, "wait 8s\n", 30);
    ASSERT_EQ(lines.size(), 16u);
    const std::string& silence = lines.back().sound;
    for (std::size_t i = lines.size() - 4; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].sound, silence) << "at frame " << lines[i].frame;
    EXPECT_NE(lines[1].sound, silence);  // the pop
    EXPECT_NE(lines[3].sound, silence);  // the sparkle
}

// Which packages the hashes were made with: another build's asset tools may make other bytes
// (the music, mostly), whose sound then hashes otherwise.
std::string packagesDigest() {
    std::string out = "# packages:";
    for (const char* name : {"shell.tdm", "game.tdm"}) {
        std::ifstream in(std::string(TD_PACKAGE_DIR) + "/" + name, std::ios::binary);
        std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
        for (char c; in.get(c);) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        std::ostringstream hex;
        hex << std::hex << h;
        out += std::string(" ") + name + "=" + hex.str();
    }
    return out;
}

TEST(Determinism, AWholePlayThroughDrawsAndSoundsAsPinned) {
    std::ifstream scriptFile(TD_SOURCE_DIR "/tests/scenarios/final.script");
    std::stringstream script;
    script << scriptFile.rdbuf();
    ASSERT_FALSE(script.str().empty());
    fixture::PlayerApp app;
    std::vector<HashLine> got = play(app, script.str(), 120);
    const std::string pinned = TD_SOURCE_DIR "/tests/player/play_through.hashes";
    if (std::getenv("TD_BLESS_ANCHOR")) {
        std::ofstream out(pinned);
        out << packagesDigest() << "\n";
        for (const HashLine& h : got) out << "hash " << h.frame << " draw=" << h.draw << " sound=" << h.sound << "\n";
        GTEST_SKIP() << "wrote " << pinned;
    }
    std::ifstream in(pinned);
    std::string made;
    std::getline(in, made);
    std::stringstream rest;
    rest << in.rdbuf();
    std::vector<HashLine> want = hashLines([&] {
        std::vector<std::string> lines;
        for (std::string l; std::getline(rest, l);) lines.push_back(l);
        return lines;
    }());
    ASSERT_EQ(got.size(), want.size()) << "hash lines in " << pinned;
    const bool samePackages = made == packagesDigest();
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("hash line at frame " + want[i].frame);
        EXPECT_EQ(got[i].frame, want[i].frame);
        EXPECT_EQ(got[i].draw, want[i].draw) << "final.script no longer draws as pinned in " << pinned
                                             << "; if only the art changed, bless it again (see DeterminismTest.cpp)";
        if (samePackages) {
            EXPECT_EQ(got[i].sound, want[i].sound)
                << "final.script no longer sounds as pinned in " << pinned
                << "; if only the sound changed, bless it again (see DeterminismTest.cpp)";
        }
    }
    if (!samePackages)
        std::cout << "this build's packages are not those the hashes were pinned with (" << made
                  << "): the drawing is compared, the sound is not\n";
}

}  // namespace
