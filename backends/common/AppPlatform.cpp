#include "backends/common/AppPlatform.hpp"

#include "backends/common/Addresses.hpp"
#include "backends/common/Printable.hpp"
#include "runtime/core/Errors.hpp"

namespace backend {

AppPlatform::AppPlatform(Sink lines, std::ostream* traceFile, std::ostream& diagnostics, Opener opener, bool checkLinks,
                         std::uint64_t seed, std::string diagnosticsPrefix)
    : CheckedPlatform(std::move(lines), checkLinks, seed),
      traceFile_(traceFile),
      diagnostics_(diagnostics),
      diagnosticsPrefix_(std::move(diagnosticsPrefix)),
      opener_(std::move(opener)),
      ads_(LinePlatform::ads()) {}

void AppPlatform::trace(const std::string& text) {
    if (!traceFile_) return LinePlatform::trace(text);
    *traceFile_ << text << '\n';
    traceFile_->flush();
}

void AppPlatform::openNow(const std::string& address, const std::string& window) {
    std::string error = "not a web address";
    if (!isOpenableAddress(address) || !opener_(address, error)) {
        emitLine("open-failed " + address);
        throw rt::PlatformError("cannot open " + address + ": " + error);
    }
    emitLine("open " + address + " " + (window.empty() ? "-" : window));
}

void AppPlatform::writeDiagnostic(const std::string& text) {
    diagnostics_ << diagnosticsPrefix_ << printable(text) << '\n';
}

}  // namespace backend
