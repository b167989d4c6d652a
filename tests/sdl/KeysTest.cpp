/*
 * Pins down how SDL key codes are sorted, by a table of expected device keys and by direct checks
 * of the fullscreen shortcuts; neither test needs a window.
 */
#include "backends/sdl/Keys.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "runtime/events/Events.hpp"

namespace sdl {
namespace {

TEST(Keys, DeviceKeysAndLetters) {
    const struct {
        SDL_Keycode key;
        // Empty when the key has no device key; letters expect the capital's code, so SDLK_a (97)
        // gives 65.
        std::optional<unsigned> code;
    } cases[] = {
        {SDLK_MENU, rt::keys::MENU},      {SDLK_APPLICATION, rt::keys::MENU},
        {SDLK_ESCAPE, rt::keys::BACK},    {SDLK_AC_BACK, rt::keys::BACK},
        {SDLK_a, unsigned('A')},          {SDLK_z, unsigned('Z')},
        {SDLK_m, unsigned('M')},          {SDLK_0, std::nullopt},
        {SDLK_SPACE, std::nullopt},       {SDLK_F11, std::nullopt},
        {SDLK_RETURN, std::nullopt},      {SDLK_LSHIFT, std::nullopt},
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so a failure needs the key's name.
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        EXPECT_EQ(deviceKeyFor(c.key), c.code);
    }
}

TEST(Keys, FullscreenShortcuts) {
    EXPECT_TRUE(isFullscreenToggle(SDLK_F11, KMOD_NONE));
    EXPECT_TRUE(isFullscreenToggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(isFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT));
    // Enter counts only together with Alt; Ctrl does not stand in for it.
    EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(isFullscreenToggle(SDLK_a, KMOD_LALT));
}

}  // namespace
}  // namespace sdl
