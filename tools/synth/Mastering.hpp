#pragma once

#include <cstddef>

#include "Stereo.hpp"

namespace synth {

double toDb(double linear);
double fromDb(double db);

// Largest absolute sample over both channels.
double peakOf(const StereoBuffer& buffer);
// Root mean square over both channels.
double rmsOf(const StereoBuffer& buffer);

void scale(StereoBuffer& buffer, double gain);

// Keeps every sample within `ceiling` by a gain that dips smoothly around each loud spot: the
// dip starts `window` frames ahead of the peak and recovers over the same time, so there is no
// distortion of a hard clip. With Placement::wrap the buffer is treated as a loop, so a peak
// near the end also lowers the start and the seam stays smooth.
void limit(StereoBuffer& buffer, double ceiling, std::size_t window, Placement placement);

// Scales the buffer so that its peak would sit `headroomDb` above `ceiling`, then limits it to
// the ceiling: the loudest moments are gently held down and the rest keeps its dynamics.
void master(StereoBuffer& buffer, double ceiling, double headroomDb, Placement placement);

}  // namespace synth
