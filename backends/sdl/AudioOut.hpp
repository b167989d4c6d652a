#pragma once
// The sound device: plays the runtime's mixed PCM (44100 Hz, stereo, 16 bits), queued from
// the main thread so that no other thread ever touches the runtime.

#include <SDL_audio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/media/Sound.hpp"

namespace sdl {

class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the default device; false, with the reason in `error`, when there is none.
    bool open(std::string& error);
    bool isOpen() const { return device_ != 0; }
    // Renders the mixer up to `clockSample` and queues the result.
    void pump(rt::Mixer& mixer, std::int64_t clockSample);
    void setPaused(bool paused);
    // Stops the sound and closes the device (also done when it goes). SDL waits for its
    // sound thread to play out two of the device's buffers first.
    void close();

private:
    void queue(const std::int16_t* frames, std::size_t count);

    SDL_AudioDeviceID device_ = 0;
    bool ownsSubsystem_ = false;
    std::vector<std::int16_t> buffer_, planned_;  // rendered, and what goes to the device
};

}  // namespace sdl
