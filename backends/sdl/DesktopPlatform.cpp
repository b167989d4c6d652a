/*
 * Carries out the runtime's platform calls on the desktop: the trace goes to its own stream or
 * falls back to the line sink, an address must pass a check before the opener gets it, and notes
 * go to a separate diagnostics stream.
 */
#include "backends/sdl/DesktopPlatform.hpp"

#include <SDL_misc.h>
#include <SDL_error.h>

#include "backends/sdl/Addresses.hpp"
#include "runtime/core/Errors.hpp"

namespace sdl {

// The base class is built first, so its ad service exists when ads_ takes it; an unqualified ads()
// would return the unbuilt member.
DesktopPlatform::DesktopPlatform(Sink lines, std::ostream* traceFile, std::ostream& diagnostics, Opener opener)
    : LinePlatform(std::move(lines)), traceFile_(traceFile), diagnostics_(diagnostics), opener_(std::move(opener)),
      ads_(LinePlatform::ads()) {}

void DesktopPlatform::trace(const std::string& text) {
    if (!traceFile_) return LinePlatform::trace(text);
    *traceFile_ << text << '\n';
    // Flushed line by line, so the trace is complete up to a crash.
    traceFile_->flush();
}

void DesktopPlatform::openAddress(const std::string& address, const std::string& window) {
    std::string error = "not a web address";
    // A refused address never reaches the opener, and the error then keeps its first text.
    if (!isOpenableAddress(address) || !opener_(address, error)) {
        emitLine("open-failed " + address);
        throw rt::PlatformError("cannot open " + address + ": " + error);
    }
    emitLine("open " + address + " " + (window.empty() ? "-" : window));
}

void DesktopPlatform::log(const std::string& text) {
    diagnostics_ << "turkey-dinner: " << text << '\n';
}

bool openWithSystem(const std::string& address, std::string& error) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace sdl
