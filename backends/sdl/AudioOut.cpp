#include "backends/sdl/AudioOut.hpp"

#include <SDL.h>

#include <algorithm>

#include "backends/common/AudioQueue.hpp"
#include "runtime/time/Time.hpp"

namespace sdl {

namespace {
constexpr std::size_t kBytesPerFrame = 4;
}  // namespace

AudioOut::~AudioOut() { close(); }

void AudioOut::close() {
    if (device_) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
}

bool AudioOut::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = rt::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // The device's own buffer: 1024 frames (23 ms) a turn of SDL's sound thread, which then
    // wakes some 43 times a second. The queue in front of it (60 ms) sets most of the latency;
    // this also sets how long closing waits (two buffers played out).
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = SDL_GetError();
        return false;
    }
    backend::QueueMarks marks;
    std::vector<std::int16_t> silence(marks.target * 2, 0);
    queue(silence.data(), marks.target);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::queue(const std::int16_t* frames, std::size_t count) {
    if (count) SDL_QueueAudio(device_, frames, Uint32(count * kBytesPerFrame));
}

void AudioOut::pump(rt::Mixer& mixer, std::int64_t clockSample) {
    if (!device_) return;
    std::size_t fresh = backend::renderDue(mixer, clockSample, buffer_);
    if (!fresh) return;
    std::size_t queued = SDL_GetQueuedAudioSize(device_) / kBytesPerFrame;
    backend::QueuePlan plan = backend::planQueue(queued, fresh);
    if (plan.clearQueue) SDL_ClearQueuedAudio(device_);
    backend::planFrames(plan, buffer_, planned_);
    queue(planned_.data(), planned_.size() / 2);
}

void AudioOut::setPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace sdl
