#pragma once
// The parts of the window that a new frame changes, so that a renderer without a GPU
// repaints and sends only those.

#include <cstddef>
#include <vector>

#include "backends/common/Layout.hpp"
#include "runtime/display/DrawList.hpp"

namespace backend {

// The pixels `a` and `b` share (empty when they share none).
PixelRect intersect(const PixelRect& a, const PixelRect& b);

bool sameItem(const rt::DrawItem& a, const rt::DrawItem& b);
bool sameFrame(const rt::DrawList& a, const rt::DrawList& b);

// Output-pixel rectangles inside the stage that cover every item that differs between
// `before` and `after` (where it was and where it is), merged where they overlap; at most
// `maxAreas` of them (else one that holds them all).
std::vector<PixelRect> changedAreas(const rt::DrawList& before, const rt::DrawList& after, const Layout& layout,
                                    std::size_t maxAreas = 16);

}  // namespace backend
