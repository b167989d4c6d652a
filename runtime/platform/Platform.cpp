/*
 * Gives banner sizes and alignments the fixed words that LinePlatform puts into its ad lines.
 */
#include "runtime/platform/Platform.hpp"

namespace rt {

const char* toText(BannerSize) { return "adaptive"; }
const char* toText(HAlign h) { return h == HAlign::Left ? "left" : h == HAlign::Center ? "center" : "right"; }
const char* toText(VAlign v) { return v == VAlign::Top ? "top" : v == VAlign::Middle ? "middle" : "bottom"; }

}  // namespace rt
