/*
 * Maps SDL key codes through fixed tables, with no state kept between presses.
 */
#include "backends/sdl/Keys.hpp"

#include "runtime/events/Events.hpp"

namespace sdl {

std::optional<unsigned> deviceKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_MENU:
        case SDLK_APPLICATION:  // the context-menu key of PC keyboards
            return rt::keys::MENU;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return rt::keys::BACK;
        default:
            break;
    }
    // SDL's letter codes are lower-case ASCII, with or without Shift; the device's are capitals,
    // so SDLK_c gives 67, 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return unsigned('A' + (key - SDLK_a));
    return std::nullopt;
}

bool isFullscreenToggle(SDL_Keycode key, Uint16 modifiers) {
    if (key == SDLK_F11) return true;
    // KMOD_ALT holds the bits of both Alt keys, so either one will do.
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

}  // namespace sdl
