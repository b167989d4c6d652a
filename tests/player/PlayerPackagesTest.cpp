// The headless player's package source: a module read from a file of its own, and packages
// that arrive one chunk a frame.
#include <gtest/gtest.h>

#include "backends/headless/PlayerPackages.hpp"
#include "package/TempDir.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"

using namespace rt;

namespace {

// Records every answer of the package source as text in heard, so a test can compare contents and
// order at once. The member order matters: source is built from dir, and runtime takes a pointer
// to source.
struct PlayerPackagesTest : ::testing::Test {
    TempDir dir;
    headless::PlayerPackages source{dir.path().string()};
    LinePlatform platform;
    Runtime runtime{platform, {"", 1, &source}};
    std::vector<std::string> heard;

    // 100 bytes make the steps easy to read: four steps are 25 bytes each.
    PlayerPackagesTest() { dir.write("m.tdm", std::string(100, 'x')); }

    // The callbacks hold this fixture, and may run during the call or in a later frame.
    void fetch(const std::string& name) {
        PackageReply r;
        r.progress = [this](std::size_t loaded, std::size_t total) {
            heard.push_back("progress " + std::to_string(loaded) + "/" + std::to_string(total));
        };
        r.done = [this](std::vector<std::uint8_t> bytes) { heard.push_back("done " + std::to_string(bytes.size())); };
        r.failed = [this](const std::string& why) { heard.push_back("failed " + why); };
        source.fetch(name, std::move(r));
    }
};

TEST_F(PlayerPackagesTest, StepsArriveOneAFrameWithTheBytesLast) {
    source.arriveInSteps(4, "shell.tdm");
    fetch("m.tdm");
    EXPECT_TRUE(heard.empty());
    // Nothing arrives during fetch itself. Three frames bring 25, 50 and 75 bytes, and the fourth
    // brings done in place of a progress of 100/100.
    runtime.advanceFrames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"progress 25/100", "progress 50/100", "progress 75/100"}));
    runtime.advanceFrames(1);
    EXPECT_EQ(heard.back(), "done 100");
    // More frames add nothing: three progress lines and one done make 4.
    runtime.advanceFrames(5);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(PlayerPackagesTest, TheExceptedPackageAndFailuresAnswerAtOnce) {
    dir.write("shell.tdm", "shell");
    // The second argument names the package that is not delivered in steps. Failures do not wait
    // for frames either.
    source.arriveInSteps(10, "shell.tdm");
    fetch("shell.tdm");
    fetch("missing.tdm");
    fetch("../m.tdm");
    EXPECT_EQ(heard, (std::vector<std::string>{"done 5", "failed cannot open missing.tdm",
                                               "failed refused module name outside the package folder: ../m.tdm"}));
    // Twenty frames are twice the ten steps, so a late second answer would show up here.
    runtime.advanceFrames(20);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(PlayerPackagesTest, ASubstituteIsReadFromItsOwnFile) {
    TempDir elsewhere;
    elsewhere.write("extra module.tdm", "12345678");
    source.substitute("extra.tdm", elsewhere / "extra module.tdm");
    // Substituting a file that does not exist is accepted, and the failure comes only when it is
    // fetched.
    source.substitute("gone.tdm", elsewhere / "gone.tdm");
    fetch("extra.tdm");
    fetch("gone.tdm");
    EXPECT_EQ(heard, (std::vector<std::string>{"done 8", "failed cannot open gone.tdm"}));
    // address() must follow the substitution too, so that it names the file that is really read.
    EXPECT_EQ(source.address("extra.tdm"), fileAddress(elsewhere / "extra module.tdm"));
    EXPECT_EQ(source.address("m.tdm"), fileAddress(dir / "m.tdm"));  // the rest as before
}

}  // namespace
