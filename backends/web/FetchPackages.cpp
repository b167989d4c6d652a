/*
 * Matches package requests with the page's later answers by number. fetch() stores the reply under
 * a fresh id and passes the id to the page; progress() leaves the entry in place, while done() and
 * failed() end it.
 */
#include "backends/web/FetchPackages.hpp"

#include "backends/web/Js.hpp"

namespace web {

std::string FetchPackages::address(const std::string& name) const {
    // The same names as in a folder on disk: nothing that climbs out of the packages folder.
    if (rt::resolvePackagePath("", name).empty()) return "";
    return folder_ + name;
}

void FetchPackages::fetch(const std::string& name, rt::PackageReply reply) {
    std::string url = address(name);
    if (url.empty()) return reply.failed("refused module name outside the package folder: " + name);
    int id = next_++;
    pending_[id] = std::move(reply);
    js::fetch(id, url);
}

void FetchPackages::progress(int id, std::size_t loaded, std::size_t total) {
    auto it = pending_.find(id);
    if (it != pending_.end() && it->second.progress) it->second.progress(loaded, total);
}

void FetchPackages::done(int id, std::vector<std::uint8_t> bytes) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // The reply is moved out and its entry erased before the callback runs, so the callback may
    // start another fetch, and a second answer for this id finds nothing.
    rt::PackageReply reply = std::move(it->second);
    pending_.erase(it);
    reply.done(std::move(bytes));
}

void FetchPackages::failed(int id, const std::string& why) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    rt::PackageReply reply = std::move(it->second);
    pending_.erase(it);
    reply.failed(why);
}

}  // namespace web
