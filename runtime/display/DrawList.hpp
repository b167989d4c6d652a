#pragma once
// What a frame shows: pictures in paint order, each with its transform to the stage and its
// alpha. Backends turn this into pixels; the runtime decides everything else.

#include <vector>

#include "runtime/core/Geometry.hpp"
#include "runtime/loading/Library.hpp"

namespace rt {

struct DrawItem {
    const ImageDef* image = nullptr;  // owned by its library, which outlives the frame
    Matrix transform;                 // picture coordinates to stage coordinates
    double alpha = 1;                 // product of the alphas down the tree, 0..1
};

using DrawList = std::vector<DrawItem>;

}  // namespace rt
