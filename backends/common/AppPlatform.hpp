#pragma once
// The platform services of an app on a device (a window, a page). Every call is written as
// the headless player's line, so that a recorded session and its headless replay can be
// compared; the debug trace goes to its own sink instead when one is given. Addresses are
// checked before the device's opener sees them, and the ads are the local house ads.

#include <functional>
#include <string>

#include "Settings.hpp"
#include "backends/common/CheckedPlatform.hpp"
#include "backends/common/LineSink.hpp"
#include "backends/common/LocalAds.hpp"

namespace backend {

class AppPlatform : public CheckedPlatform {
public:
    // Opens an address with the device; false (with a reason in `error`) when it cannot.
    using Opener = std::function<bool(const std::string& address, std::string& error)>;

    // `trace` may be empty (the trace goes to `lines` like everything else); `diagnostics`
    // receives what is not the game's trace, a line each, after `diagnosticsPrefix` (the
    // program's name where the sink does not name it already, as standard error); when it is
    // empty they are kept in logs().
    // With `checkLinks` each address waits for the grown-up check (`seed` chooses its sums).
    AppPlatform(Sink lines, LineSink trace, LineSink diagnostics, Opener opener,
                bool checkLinks = settings::kGrownUpCheck, std::uint64_t seed = 1, std::string diagnosticsPrefix = "");

    void trace(const std::string& text) override;
    rt::AdService& ads() override { return ads_; }

    LocalAds& localAds() { return ads_; }

protected:
    void openNow(const std::string& address, const std::string& window) override;
    void writeDiagnostic(const std::string& text) override;

private:
    LineSink trace_;
    LineSink diagnostics_;
    std::string diagnosticsPrefix_;
    Opener opener_;
    LocalAds ads_;
};

}  // namespace backend
