#include "runtime/media/Sound.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/Runtime.hpp"

namespace rt {

SoundChannel::SoundChannel(std::shared_ptr<const Library> library, const SoundDef* sound, std::int64_t startSample)
    : library_(std::move(library)), sound_(sound), start_(startSample) {}

double SoundChannel::position() const {
    Runtime* r = Runtime::current();
    std::int64_t now = r ? r->clock().now() / kSampleUnits : start_;
    std::int64_t pos = std::clamp<std::int64_t>(now - start_, 0, std::int64_t(sound_->frameCount()));
    return double(pos) * 1000.0 / kSampleRate;
}

void SoundChannel::stop() { stopped_ = true; }

void SoundChannel::mixInto(std::int64_t from, std::size_t frames, float* acc) const {
    if (stopped_) return;
    std::int64_t n = std::int64_t(sound_->frameCount());
    std::int64_t a = std::max<std::int64_t>(from, start_), b = std::min<std::int64_t>(from + std::int64_t(frames), start_ + n);
    if (a >= b) return;
    const std::int16_t* pcm = sound_->samples(std::size_t(b - start_));
    if (!pcm) return;
    for (std::int64_t s = a; s < b; ++s) {
        std::size_t src = std::size_t(s - start_) * 2, dst = std::size_t(s - from) * 2;
        acc[dst] += pcm[src];
        acc[dst + 1] += pcm[src + 1];
    }
}

static const SoundDef* findSound(const std::string& name, std::shared_ptr<const Library>& lib) {
    Runtime& r = Runtime::require();
    auto [l, index] = r.symbols().findSound(name);
    if (!l) throw ArgumentError("unknown sound " + name);
    lib = l;
    return &l->sounds.at(index);
}

Sound::Sound(const std::string& symbolName) : sound_(findSound(symbolName, library_)) {}

Sound::Sound(std::shared_ptr<const Library> library, int soundIndex)
    : library_(std::move(library)), sound_(&library_->sounds.at(soundIndex)) {}

double Sound::length() const { return double(sound_->frameCount()) * 1000.0 / kSampleRate; }

std::shared_ptr<SoundChannel> Sound::play() {
    Runtime& r = Runtime::require();
    sound_->prepare();
    auto ch = std::make_shared<SoundChannel>(library_, sound_, r.clock().now() / kSampleUnits);
    r.mixer().add(ch);
    r.platform().soundStarted(sound_->name, r.mixer().volume());
    return ch;
}

namespace {
// A soft saturation shaped like tanh, x(27 + x^2) / (27 + 9x^2), which rises steadily to 1 at
// x = 3 and flattens there. Made of + - * / alone, so that every build and platform mixes the
// same samples, to the bit (the maths libraries' tanh differ in the last bit).
double saturate(double x) {
    if (x >= 3) return 1;
    double x2 = x * x;
    return std::min(x * (27 + x2) / (27 + 9 * x2), 1.0);
}

float limitSample(float v) {
    // Below the knee nothing changes; above it the excess is bent onto a curve that comes to
    // full scale without a corner and never goes past it, so a ding over the music rounds off
    // instead of clipping.
    constexpr float kFull = 32767.0f, kKnee = Mixer::kLimiterKnee * kFull, kRoom = kFull - kKnee;
    float a = std::fabs(v);
    if (a <= kKnee) return v;
    float bent = float(kKnee + kRoom * saturate((double(a) - kKnee) / kRoom));
    return std::copysign(std::min(bent, kFull), v);
}
}  // namespace

void Mixer::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (Runtime* r = Runtime::current()) r->platform().volumeChanged(volume_);
}

void Mixer::add(std::shared_ptr<SoundChannel> channel) { channels_.push_back({std::move(channel), false}); }

Time Mixer::nextEnd() const {
    Time best = INT64_MAX;
    for (const Playing& p : channels_)
        if (!p.completed && !p.channel->stopped()) best = std::min(best, p.channel->endSample() * kSampleUnits);
    return best;
}

std::vector<std::shared_ptr<SoundChannel>> Mixer::takeEnded(Time at) {
    std::vector<std::shared_ptr<SoundChannel>> ended;
    for (Playing& p : channels_)
        if (!p.completed && !p.channel->stopped() && p.channel->endSample() * kSampleUnits <= at) {
            p.completed = true;
            ended.push_back(p.channel);
        }
    discardFinished();
    return ended;
}

void Mixer::discardFinished() {
    // A channel leaves once its completion is sent (or it was stopped) and its samples are rendered.
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(),
                                   [&](const Playing& p) {
                                       return (p.completed || p.channel->stopped()) &&
                                              (p.channel->stopped() || p.channel->endSample() <= renderPos_);
                                   }),
                    channels_.end());
}

void Mixer::followClock(std::int64_t sample) {
    if (!pull_ && sample > renderPos_) {
        renderPos_ = sample;
        discardFinished();
    }
}

void Mixer::render(std::int16_t* out, std::size_t frames) {
    acc_.assign(frames * 2, 0.0f);
    for (const Playing& p : channels_) p.channel->mixInto(renderPos_, frames, acc_.data());
    float gain = float(volume_);
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::int16_t(limitSample(acc_[i] * gain));
    renderPos_ += std::int64_t(frames);
    discardFinished();
}

}  // namespace rt
