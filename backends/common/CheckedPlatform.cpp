/*
 * Puts the optional grown-up check between a request for an address and its opening, and records
 * package failures. Both ways through openAddress end in the virtual openNow, so a derived class
 * can change how an address opens without going round the check.
 */
#include "backends/common/CheckedPlatform.hpp"

#include "backends/common/PackageFailure.hpp"
#include "backends/common/Printable.hpp"
#include "runtime/core/Errors.hpp"

namespace backend {

CheckedPlatform::CheckedPlatform(Sink lines, bool checkLinks, std::uint64_t seed) : LinePlatform(std::move(lines)) {
    // Leaves check_ null, which is how openAddress knows to open at once.
    if (!checkLinks) return;
    check_ = std::make_unique<GrownUpCheck>(seed);
    check_->setListener([this](GrownUpCheck::Change change, const std::string& address) {
        if (change == GrownUpCheck::Change::Shown) emitLine("check up " + address);
        if (change == GrownUpCheck::Change::Cancelled) emitLine("check cancelled");
    });
}

void CheckedPlatform::openAddress(const std::string& address, const std::string& window) {
    if (!check_) return openNow(address, window);
    check_->request(address, window, [this](const std::string& a, const std::string& w) {
        // The game's call has long returned: a failure now is the open-failed line and a
        // diagnostic, nothing the game could still catch.
        try {
            openNow(a, w);
        } catch (const rt::PlatformError& e) {
            log(e.what());
        }
    });
}

void CheckedPlatform::loadFailed(const std::string& text) {
    // The reason found inside the text is kept and written as the line, or the whole text when
    // none is found; the diagnostic gets the full text either way.
    packageFailed(packageFailureIn(text).value_or(text));
    writeDiagnostic(text);
}

void CheckedPlatform::packageFailed(const std::string& why) {
    // Later failures still write their line but do not replace the first reason.
    if (!failure_) failure_ = why;
    emitLine("error " + printable(why));
}

void CheckedPlatform::openNow(const std::string& address, const std::string& window) {
    LinePlatform::openAddress(address, window);
}

}  // namespace backend
