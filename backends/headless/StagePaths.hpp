#pragma once
// Paths to objects of the display tree, as the headless player's scripts name them.

#include <memory>
#include <string>

#include "runtime/display/Stage.hpp"

namespace headless {

// Finds an object by a dot-separated path: a class, symbol or instance name found
// breadth-first from the stage (topmost first), or "stage" for the stage itself; then child
// names, or @N for the child at index N (0 at the bottom). Null when nothing is there.
std::shared_ptr<rt::DisplayObject> findPath(rt::Stage& stage, const std::string& path);
// A short path that findPath() resolves to `o`: from the nearest ancestor that a first
// segment reaches, or else from the stage; "-" for an object off the stage.
std::string pathTo(rt::Stage& stage, const rt::DisplayObject& o);
// The segment that names `child` below `parent` in a path, by name where one reaches it.
std::string childSegment(const rt::DisplayObjectContainer& parent, const rt::DisplayObject& child);

}  // namespace headless
