/*
 * Carries the platform's outward calls to the device: trace text and diagnostics go to their sinks
 * when those are set and otherwise fall back to the base classes, while an address goes to the
 * opener and leaves a line telling how it went.
 */
#include "backends/common/AppPlatform.hpp"

#include "backends/common/Addresses.hpp"
#include "backends/common/Printable.hpp"
#include "runtime/core/Errors.hpp"

namespace backend {

AppPlatform::AppPlatform(Sink lines, LineSink trace, LineSink diagnostics, Opener opener, bool checkLinks,
                         std::uint64_t seed, std::string diagnosticsPrefix)
    : CheckedPlatform(std::move(lines), checkLinks, seed),
      trace_(std::move(trace)),
      diagnostics_(std::move(diagnostics)),
      diagnosticsPrefix_(std::move(diagnosticsPrefix)),
      opener_(std::move(opener)),
      ads_(LinePlatform::ads()) {}

void AppPlatform::trace(const std::string& text) {
    if (!trace_) return LinePlatform::trace(text);
    trace_(text);
}

void AppPlatform::openNow(const std::string& address, const std::string& window) {
    std::string error = "not a web address";
    // The address test comes first, so the opener never sees a refused address and `error` keeps
    // its preset reason.
    if (!isOpenableAddress(address) || !opener_(address, error)) {
        emitLine("open-failed " + address);
        throw rt::PlatformError("cannot open " + address + ": " + error);
    }
    // An empty window name is written as "-", so the line still has its last field.
    emitLine("open " + address + " " + (window.empty() ? "-" : window));
}

void AppPlatform::writeDiagnostic(const std::string& text) {
    if (!diagnostics_) return CheckedPlatform::writeDiagnostic(text);
    diagnostics_(diagnosticsPrefix_ + printable(text));
}

}  // namespace backend
