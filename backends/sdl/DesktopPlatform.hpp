#pragma once
// The platform services of the desktop app. Every call is written as the headless player's
// line on standard output, so that a recorded session and its headless replay can be
// compared; the debug trace goes to its own file instead when one is given.

#include <functional>
#include <ostream>
#include <string>

#include "backends/sdl/LocalAds.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace sdl {

class DesktopPlatform : public rt::LinePlatform {
public:
    // Opens an address with the system; false (with a reason in `error`) when it cannot.
    using Opener = std::function<bool(const std::string& address, std::string& error)>;

    // `traceFile` may be null (the trace goes to `lines` like everything else); `diagnostics`
    // receives what is not the game's trace.
    DesktopPlatform(Sink lines, std::ostream* traceFile, std::ostream& diagnostics, Opener opener);

    void trace(const std::string& text) override;
    void openAddress(const std::string& address, const std::string& window) override;
    rt::AdService& ads() override { return ads_; }
    void log(const std::string& text) override;

    LocalAds& localAds() { return ads_; }

private:
    std::ostream* traceFile_;
    std::ostream& diagnostics_;
    Opener opener_;
    LocalAds ads_;
};

// Opens an address through SDL (the desktop's browser).
bool openWithSystem(const std::string& address, std::string& error);

}  // namespace sdl
