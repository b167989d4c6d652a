#pragma once
// Sounds from a package, a channel per play, and the mixer that turns the playing channels
// into 44100 Hz stereo 16-bit PCM under one global volume.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/loading/Library.hpp"
#include "runtime/time/Time.hpp"

namespace rt {

class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    SoundChannel(std::shared_ptr<const Library> library, const SoundDef* sound, std::int64_t startSample);
    const std::string& soundName() const { return sound_->name; }
    std::int64_t startSample() const { return start_; }
    std::int64_t endSample() const { return start_ + std::int64_t(sound_->frameCount()); }
    // Position in ms from the sound's start, as of the current time.
    double position() const;
    // Stops the channel; it sends no sound-complete.
    void stop();
    bool stopped() const { return stopped_; }

    // Adds this channel's samples for [from, from + frames) into `acc` (stereo, float).
    void mixInto(std::int64_t from, std::size_t frames, float* acc) const;

protected:
    std::shared_ptr<EventDispatcher> keepAlive() override { return shared_from_this(); }

private:
    std::shared_ptr<const Library> library_;
    const SoundDef* sound_;
    std::int64_t start_;
    bool stopped_ = false;
};

class Sound {
public:
    // A sound symbol of the loaded packages; an unknown name is an ArgumentError.
    explicit Sound(const std::string& symbolName);
    Sound(std::shared_ptr<const Library> library, int soundIndex);
    const std::string& name() const { return sound_->name; }
    double length() const;  // ms
    // Starts a new channel at the current time.
    std::shared_ptr<SoundChannel> play();

private:
    std::shared_ptr<const Library> library_;
    const SoundDef* sound_;
};

class Mixer {
public:
    // Mixed samples up to this fraction of full scale pass unchanged; louder ones are softly
    // limited so that no sum of channels goes past full scale.
    static constexpr float kLimiterKnee = 0.7f;

    double volume() const { return volume_; }
    void setVolume(double v);

    void add(std::shared_ptr<SoundChannel> channel);
    // The earliest end of a channel whose sound-complete has not been sent (INT64_MAX: none).
    Time nextEnd() const;
    // Channels that end at `at` (in start order), marked as completed.
    std::vector<std::shared_ptr<SoundChannel>> takeEnded(Time at);

    // Renders the next `frames` stereo frames from the render position on. With pull mode
    // off (the default), nobody listens and the render position simply follows the clock.
    void setPullMode(bool on) { pull_ = on; }
    bool pullMode() const { return pull_; }
    void render(std::int16_t* out, std::size_t frames);
    std::int64_t renderPosition() const { return renderPos_; }
    void followClock(std::int64_t sample);
    std::size_t activeChannels() const { return channels_.size(); }

private:
    struct Playing {
        std::shared_ptr<SoundChannel> channel;
        bool completed;
    };
    void discardFinished();
    std::vector<Playing> channels_;
    std::vector<float> acc_;
    double volume_ = 1;
    bool pull_ = false;
    std::int64_t renderPos_ = 0;
};

}  // namespace rt
