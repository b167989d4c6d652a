#pragma once
// The desktop's way to open an address: the system's browser, through SDL.

#include <string>

namespace sdl {

// False, with SDL's reason in `error`, when the system cannot open it.
bool openWithSystem(const std::string& address, std::string& error);

}  // namespace sdl
