#pragma once
// Draws the grown-up check over the stage: a panel with "Ask a grown-up", the sum with the
// digits tapped so far, the digit keys (greyed while they rest), OK (filling up as it is
// held) and the way back to the game.

#include "backends/common/Canvas.hpp"
#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/Language.hpp"
#include "backends/common/Layout.hpp"

namespace backend {

void drawGrownUpCheck(Canvas& canvas, const Layout& layout, const GrownUpCheck& check, double nowMs,
                      const Words& words = Words("en"));

}  // namespace backend
