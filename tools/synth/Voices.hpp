#pragma once

#include <span>
#include <vector>

#include "Random.hpp"

namespace synth {

double midiToHz(double midi);

// One exponentially decaying sine partial of a struck bar or bell.
struct Mode {
  double ratio;         // to the fundamental
  double amplitude;
  double decaySeconds;  // time constant of the exponential decay
};

// Adds the decaying modes of a struck object at `hz` into `out` from its first frame.
void addModes(std::vector<float>& out, double hz, std::span<const Mode> modes, double gain);

// Ramps the first `attackFrames` up and the last `fadeFrames` down with half-cosines, so a voice
// starts and stops without a click.
void shapeEdges(std::vector<float>& voice, std::size_t attackFrames, std::size_t fadeFrames);

// Mono voices, each rendered whole from its onset to silence. Velocity is in [0, 1].
std::vector<float> marimba(double hz, double velocity);
std::vector<float> celesta(double hz, double velocity);
std::vector<float> pad(double hz, double seconds, double detuneCents, Random& random);
std::vector<float> bass(double hz, double seconds, double velocity);
std::vector<float> pluck(double hz, double velocity, Random& random);
std::vector<float> shaker(double velocity, Random& random);

}  // namespace synth
