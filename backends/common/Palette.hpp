#pragma once
// The game's warm palette, for what the platform layer paints itself (the house ads, the
// grown-up check), so that those panels look like the rest of the art.

#include "backends/common/Canvas.hpp"

namespace backend::palette {

inline constexpr Colour kBrown{90, 53, 32, 255};
inline constexpr Colour kCream{255, 246, 224, 255};
inline constexpr Colour kButter{255, 233, 168, 255};
inline constexpr Colour kMustard{232, 176, 32, 255};
inline constexpr Colour kTomato{232, 82, 63, 255};
inline constexpr Colour kPumpkin{242, 140, 40, 255};
inline constexpr Colour kLeaf{107, 170, 58, 255};
inline constexpr Colour kSky{124, 198, 238, 255};
inline constexpr Colour kWhite{255, 255, 255, 255};

}  // namespace backend::palette
