/*
 * Passes the address to SDL and copies its error text out before a later SDL call can replace it.
 */
#include "backends/sdl/OpenUrl.hpp"

#include <SDL_error.h>
#include <SDL_misc.h>

namespace sdl {

bool openWithSystem(const std::string& address, std::string& error) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace sdl
