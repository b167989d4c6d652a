#pragma once
// The message over the stage when the game could not load (its package missing or damaged):
// an empty plate, "The game could not load." and what a grown-up can do about it (in the
// player's language), in place of a picture that would otherwise never move. The technical
// reason is for the diagnostics.

#include "backends/common/Canvas.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Layout.hpp"

namespace backend {

void drawPackageFailure(Canvas& canvas, const Layout& layout, const Words& words = Words("en"));

}  // namespace backend
