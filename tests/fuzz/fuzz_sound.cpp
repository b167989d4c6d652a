// libFuzzer target: any bytes given as a package's sound either decode to whole stereo frames
// within the limit, or give one PackageError naming the sound.
#include <cstdint>
#include <cstring>

#include "runtime/loading/Package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMaxFrames = 44100 * 4;
    rt::SoundDef sound;
    sound.name = "fuzz";
    sound.ogg.assign(data, data + size);
    try {
        sound.decode(kMaxFrames);
    } catch (const rt::PackageError& e) {
        if (std::strncmp(e.what(), "sound fuzz: ", 12) != 0) __builtin_trap();
        return 0;
    }
    const auto& pcm = *sound.decoded;
    if (pcm.size() % 2 != 0 || pcm.size() / 2 > kMaxFrames) __builtin_trap();
    return 0;
}
