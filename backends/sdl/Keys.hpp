#pragma once
// Which desktop keys mean what: device keys for the runtime, and the window's own shortcuts.

#include <SDL_keycode.h>

#include <optional>

namespace sdl {

// The runtime's key code for a key press, or nothing for a key the device would not report.
std::optional<unsigned> deviceKeyFor(SDL_Keycode key);

// F11, or Alt with Enter: fullscreen on and off. Such a press never reaches the game.
bool isFullscreenToggle(SDL_Keycode key, Uint16 modifiers);

}  // namespace sdl
