#pragma once
// A frame's draw list as textured quads for the page's renderers: one record of floats per
// picture drawn (PageAbi.hpp), in paint order. The GPU renderer batches runs of the same page; the canvas
// fallback draws each record with its transform.

#include <functional>
#include <vector>

#include "backends/web/Atlas.hpp"
#include "backends/web/PageAbi.hpp"
#include "runtime/display/DrawList.hpp"

namespace web {

// Appends the quads of `list` to `out` (cleared first). Items with nothing to show (alpha 0,
// a singular or non-finite transform, an empty picture) are left out; a picture that cannot
// be decoded is left out and reported through `bad`.
void buildQuads(const rt::DrawList& list, int density, Atlas& atlas, std::vector<float>& out,
                const std::function<void(const rt::ImageDef&, const char* why)>& bad);

}  // namespace web
