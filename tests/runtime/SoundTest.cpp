// Channels, sound-complete at the exact end, the global volume and gapless restarts.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"

using namespace rt;

namespace {

// Sounds are made in memory with sample values that count upwards, so a rendered value tells which
// frame of the sound it came from.
struct SoundTest : ::testing::Test {
    fixture::World world;
    std::shared_ptr<Library> lib = std::make_shared<Library>();

    // A sound of `frames` stereo frames whose left sample n is base + n.
    void addSound(const std::string& name, int frames, int base) {
        SoundDef s;
        s.name = name;
        auto pcm = std::make_shared<std::vector<std::int16_t>>();
        for (int i = 0; i < frames; ++i) {
            // Samples are 16 bits wide, so base + frames - 1 must not exceed 32767. The right side
            // is the negated left one, which shows up swapped channels.
            pcm->push_back(std::int16_t(base + i));
            pcm->push_back(std::int16_t(-(base + i)));
        }
        s.decoded = pcm;
        lib->sounds.push_back(s);
    }
    void SetUp() override {
        addSound("Tone", 1000, 1);
        lib->index();
        world.runtime.symbols().addLibrary(lib);
    }
};

struct Looper : Receiver {
    std::vector<Time> ends;
    std::shared_ptr<SoundChannel> channel;
    int restarts = 0;
    void onEnd(Event&) {
        ends.push_back(Runtime::require().clock().now());
        // Has to come before start(), which replaces `channel`; afterwards the finished channel
        // could no longer be reached. The handler is built anew and matches the one added in
        // start().
        channel->removeEventListener(events::SOUND_COMPLETE, Handler(this, &Looper::onEnd));
        // With `restarts` at 1 the first end starts a second pass and the second end does not, so
        // `ends` gets two times.
        if (restarts-- > 0) start();
    }
    void start() {
        channel = Sound("Tone").play();
        channel->addEventListener(events::SOUND_COMPLETE, Handler(this, &Looper::onEnd));
    }
};

TEST_F(SoundTest, CompleteArrivesAtTheExactEndAndARestartHasNoGap) {
    auto& mixer = world.runtime.mixer();
    mixer.setPullMode(true);
    world.runtime.advanceTo(fromMs(5));  // not on a sample a frame tick would pick
    Looper loop;
    loop.restarts = 1;
    loop.start();
    // The start is rounded down to a whole sample, so the ends are measured from this value and
    // not from the 5 ms.
    Time start = loop.channel->startSample() * kSampleUnits;  // the sample the clock has reached
    EXPECT_EQ(start / kSampleUnits, world.runtime.clock().now() / kSampleUnits);
    world.runtime.advanceTo(fromMs(100));
    ASSERT_EQ(loop.ends.size(), 2u);
    EXPECT_EQ(loop.ends[0] - start, 1000 * kSampleUnits);
    EXPECT_EQ(loop.ends[1] - start, 2000 * kSampleUnits);

    std::vector<std::int16_t> out(2 * 4410);
    // The output is interleaved and begins at sample 0, so the left value of sample n is at 2 * n
    // and the right one directly after it.
    mixer.render(out.data(), 4410);  // from sample 0
    std::int64_t s0 = start / kSampleUnits;
    EXPECT_EQ(out[2 * (s0 - 1)], 0);
    EXPECT_EQ(out[2 * s0], 1);
    // The sound's last frame: base 1 plus index 999 gives 1000.
    EXPECT_EQ(out[2 * (s0 + 999)], 1000);
    EXPECT_EQ(out[2 * (s0 + 1000)], 1);  // the second pass starts on the very next sample
    EXPECT_EQ(out[2 * (s0 + 1000) + 1], -1);
    EXPECT_EQ(out[2 * (s0 + 2000)], 0);
    EXPECT_EQ(mixer.activeChannels(), 0u);
    EXPECT_EQ(world.lines(), (std::vector<std::string>{"sound Tone 1", "sound Tone 1"}));
}

TEST_F(SoundTest, VolumeZeroGivesAllZeroOutputAndIsReported) {
    auto& mixer = world.runtime.mixer();
    mixer.setPullMode(true);
    Sound("Tone").play();
    Sound("Tone").play();
    mixer.setVolume(0);
    // Filled with 7 so that the zeros checked below must have been written by render().
    std::vector<std::int16_t> out(2 * 2000, 7);
    mixer.render(out.data(), 2000);
    for (auto v : out) ASSERT_EQ(v, 0);
    mixer.setVolume(1);
    EXPECT_EQ(world.lines().back(), "volume 1");
    EXPECT_EQ(world.lines()[2], "volume 0");
}

TEST_F(SoundTest, LimiterKeepsLoudSumsUnderFullScaleAndLeavesQuietOnesAlone) {
    // Two rising ramps played together: the sum climbs from 2 to 64000, twice full scale.
    addSound("Ramp", 32000, 1);
    lib->index();
    auto& mixer = world.runtime.mixer();
    mixer.setPullMode(true);
    Sound("Ramp").play();
    Sound("Ramp").play();
    std::vector<std::int16_t> out(2 * 32000);
    mixer.render(out.data(), 32000);
    const int knee = int(Mixer::kLimiterKnee * 32767);
    int previous = 0;
    for (int n = 0; n < 32000; ++n) {
        // Each ramp holds n + 1 at sample n, so two of them sum to 2 at the start and 64000 at the
        // last sample.
        int in = 2 * (n + 1), left = out[2 * n], right = out[2 * n + 1];
        // Up to the knee the sum must come out unchanged. Above it the output stays over the knee,
        // at most equal to the input, and never falls as the input rises.
        if (in <= knee) {
            ASSERT_EQ(left, in) << "sample " << n;
            ASSERT_EQ(right, -in) << "sample " << n;
        } else {
            ASSERT_GT(left, knee) << "sample " << n;
            ASSERT_LE(left, in) << "sample " << n;
        }
        ASSERT_GE(left, previous) << "a louder input never comes out quieter, sample " << n;
        ASSERT_EQ(right, -left) << "both signs are limited alike, sample " << n;
        previous = left;
    }
    EXPECT_GT(previous, 32000) << "the loudest sum comes close to full scale";
}

TEST_F(SoundTest, UnknownSoundIsAnErrorAndStoppedChannelSendsNoComplete) {
    EXPECT_THROW(Sound("Nope"), ArgumentError);
    Looper loop;
    loop.start();
    loop.channel->stop();
    // Far beyond the sound's natural end, so a complete event that stop() had failed to cancel
    // would have arrived by now.
    world.runtime.advanceTo(fromMs(1000));
    EXPECT_TRUE(loop.ends.empty());
}

}  // namespace
