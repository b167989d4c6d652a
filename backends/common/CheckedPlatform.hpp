#pragma once
// A line platform with the grown-up check in front of its addresses when the check is on:
// the game's request to open an address returns at once, as if it had opened, and the
// address opens only when the check is passed. Each change of the check is a line too:
// "check up <address>" and "check cancelled"; a passed check is followed by the open line.

#include <cstdint>
#include <memory>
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

protected:
    // Opens an address for real (after the check, if it is on); raises PlatformError when it
    // cannot.
    virtual void openNow(const std::string& address, const std::string& window);

private:
    std::unique_ptr<GrownUpCheck> check_;
};

}  // namespace backend
