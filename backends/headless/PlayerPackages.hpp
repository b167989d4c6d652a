#pragma once
// Where the headless player's modules come from: the package folder, as everywhere, and for
// tests a module read from a file of its own and packages that arrive in steps, so that a
// script can watch a load that takes time.

#include <map>
#include <string>

#include "runtime/loading/PackageSource.hpp"

namespace headless {

class PlayerPackages : public rt::PackageSource {
public:
    explicit PlayerPackages(std::string folder) : folder_(std::move(folder)) {}

    // Requests for module `name` read the file at `path` (any path the tester gives).
    void substitute(const std::string& name, const std::string& path);
    // Every module but `except` arrives in `steps` chunks of the same size, one at each frame
    // tick, each but the last with its progress; 1 (the default) answers at once.
    void arriveInSteps(int steps, std::string except);

    std::string address(const std::string& name) const override;
    void fetch(const std::string& name, rt::PackageReply reply) override;

private:
    rt::FolderPackageSource folder_;
    std::map<std::string, std::string> substitutes_;
    int steps_ = 1;
    std::string except_;
};

}  // namespace headless
