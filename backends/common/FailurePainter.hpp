#pragma once
// The message over the stage when the game could not load (its package missing or damaged):
// an empty plate, "The game could not load." and what a grown-up can do about it, in place of
// a picture that would otherwise never move. The technical reason is for the diagnostics.

#include "backends/common/Canvas.hpp"
#include "backends/common/Layout.hpp"

namespace backend {

inline constexpr const char* kFailureTitle = "The game could not load.";
inline constexpr const char* kFailureHint = "Ask a grown-up to install it again.";

void drawPackageFailure(Canvas& canvas, const Layout& layout);

}  // namespace backend
