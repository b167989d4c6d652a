#pragma once
// The runtime's diagnostics that leave the user without a game: a module whose load failed
// with nobody to hear of it (the game module; the shell's second module hears of its own
// failure and keeps quiet about it), and the app's own package failing after start-up. These
// the platform must tell the user of; every other diagnostic is for the developer alone.

#include <optional>
#include <string>

namespace backend {

// The reason (which names the package), or nothing for any other diagnostic.
std::optional<std::string> packageFailureIn(const std::string& diagnostic);

}  // namespace backend
