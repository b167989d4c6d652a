#pragma once

#include <functional>
#include <string>

#include "Stereo.hpp"

namespace synth {

// Renders the soundtrack as one seamless loop of exactly soundtrackFrames() frames, mastered.
// `report`, when given, hears the level of each part before mastering.
StereoBuffer renderSoundtrack(const std::function<void(const std::string&)>& report = {});

}  // namespace synth
