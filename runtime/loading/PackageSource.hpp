#pragma once
// Where module packages come from: files in a folder on the desktop and headless, fetched in
// a page. The runtime asks for a module by name and hears back through callbacks, on its own
// thread, at once or later, in any number of chunks: zero or more progress calls, then
// exactly one of done or failed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct PackageReply {
    // Bytes arrived so far and the whole size (0 while it is not known).
    std::function<void(std::size_t loaded, std::size_t total)> progress;
    std::function<void(std::vector<std::uint8_t> bytes)> done;
    std::function<void(const std::string& why)> failed;
};

class PackageSource {
public:
    virtual ~PackageSource() = default;
    // The address that a module's load information reports; "" when the name is refused.
    virtual std::string address(const std::string& name) const = 0;
    // Starts fetching module `name`. The reply's callbacks may run before this returns.
    virtual void fetch(const std::string& name, PackageReply reply) = 0;
    // The package laid over module `name` once both are in (its pictures and sounds replace
    // the module's of the same names), fetched from here alongside it; "" for none.
    virtual std::string overlay(const std::string& name) const {
        (void)name;
        return "";
    }
};

// Module files in one folder, each read whole when asked: the answer comes before fetch()
// returns, with no progress calls.
class FolderPackageSource : public PackageSource {
public:
    explicit FolderPackageSource(std::string folder) : folder_(std::move(folder)) {}
    std::string address(const std::string& name) const override;
    void fetch(const std::string& name, PackageReply reply) override;

private:
    std::string folder_;
};

// Resolves a module name inside the package folder; "" when the name would leave it
// (absolute, "..", a backslash, a control character, or empty).
std::string resolvePackagePath(const std::string& folder, const std::string& name);
// A file path as a "file://" address.
std::string fileAddress(const std::string& path);

}  // namespace rt
