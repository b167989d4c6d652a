#pragma once

#include <filesystem>

#include "Stereo.hpp"

namespace synth {

// Writes 16-bit stereo PCM, `repeats` times back to back, for listening to a loop's seam.
void writeWav(const std::filesystem::path& path, const StereoBuffer& buffer, int repeats);

}  // namespace synth
