#pragma once
// The line platform of every backend. With the grown-up check on, the check stands in front
// of its addresses: the game's request to open an address returns at once, as if it had
// opened, and the address opens only when the check is passed. Each change of the check is a
// line too: "check up <address>" and "check cancelled"; a passed check is followed by the
// open line. A package that failed (the app's, or the game module's) is the line
// "error <reason>" and is kept, for the backend to tell the user.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/common/GrownUpCheck.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace backend {

class CheckedPlatform : public rt::LinePlatform {
public:
    // Without `checkLinks` addresses open as the game asks; `seed` chooses the check's sums.
    CheckedPlatform(Sink lines, bool checkLinks, std::uint64_t seed);

    void openAddress(const std::string& address, const std::string& window) final;

    // Null when the check is off.
    GrownUpCheck* grownUpCheck() { return check_.get(); }

    void log(const std::string& text) final { writeDiagnostic(text); }
    // The runtime's word of a package the app cannot go on without: packageFailed(), and the
    // diagnostic.
    void loadFailed(const std::string& text) override;
    // A package failed: the app's own at start-up, or the game module's later.
    void packageFailed(const std::string& why);
    // The first package that failed, if any: the reason, naming it.
    const std::optional<std::string>& packageFailure() const { return failure_; }

protected:
    // Where diagnostics go; kept in logs() unless a backend writes them out.
    virtual void writeDiagnostic(const std::string& text) { LinePlatform::log(text); }

    // Opens an address for real (after the check, if it is on); raises PlatformError when it
    // cannot.
    virtual void openNow(const std::string& address, const std::string& window);

private:
    std::unique_ptr<GrownUpCheck> check_;
    std::optional<std::string> failure_;
};

}  // namespace backend
