/*
 * Serves packages from a folder or from substituted files, at once or spread over frame ticks. A
 * stepped fetch first reads the whole package through a reply of its own and parks the bytes in an
 * Arrival. The clock then releases them tick by tick to the caller's reply.
 */
#include "backends/headless/PlayerPackages.hpp"

#include <filesystem>
#include <memory>

#include "runtime/Runtime.hpp"

namespace headless {

namespace {

// Hands out one chunk of a package at each frame tick, the bytes themselves with the last.
struct Arrival : std::enable_shared_from_this<Arrival> {
    std::vector<std::uint8_t> bytes;
    rt::PackageReply reply;
    int steps = 1, done = 0;
    bool read = false;

    void next() {
        // The callback's reference keeps this object alive between ticks, after fetch has
        // returned.
        auto self = shared_from_this();
        rt::Runtime::require().clock().atNextFrame([self] { self->step(); });
    }
    void step() {
        if (++done < steps) {
            // 10 bytes in 4 steps report 2, 5 and 7; the fourth tick delivers.
            reply.progress(bytes.size() * std::size_t(done) / std::size_t(steps), bytes.size());
            next();
        } else {
            reply.done(std::move(bytes));
        }
    }
};

}  // namespace

void PlayerPackages::substitute(const std::string& name, const std::string& path) { substitutes_[name] = path; }

void PlayerPackages::arriveInSteps(int steps, std::string except) {
    steps_ = steps < 1 ? 1 : steps;
    except_ = std::move(except);
}

std::string PlayerPackages::address(const std::string& name) const {
    auto it = substitutes_.find(name);
    if (it == substitutes_.end()) return folder_.address(name);
    std::error_code ec;
    return rt::fileAddress(std::filesystem::absolute(it->second, ec).string());
}

void PlayerPackages::fetch(const std::string& name, rt::PackageReply reply) {
    auto read = [&](rt::PackageReply r) {
        auto it = substitutes_.find(name);
        if (it == substitutes_.end()) return folder_.fetch(name, std::move(r));
        std::filesystem::path path(it->second);
        rt::FolderPackageSource(path.parent_path().string()).fetch(path.filename().string(), std::move(r));
    };
    if (steps_ == 1 || name == except_) return read(std::move(reply));
    auto arrival = std::make_shared<Arrival>();
    arrival->steps = steps_;
    rt::PackageReply whole;
    // Copied, since the whole reply moves into the arrival below.
    whole.failed = reply.failed;
    whole.done = [arrival](std::vector<std::uint8_t> bytes) {
        arrival->bytes = std::move(bytes);
        arrival->read = true;
    };
    arrival->reply = std::move(reply);
    read(std::move(whole));  // files answer before this returns; a failure is answered at once
    // The flag, unlike a check for empty bytes, lets an empty package arrive too; after a failure
    // nothing is scheduled.
    if (arrival->read) arrival->next();
}

}  // namespace headless
