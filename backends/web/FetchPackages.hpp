#pragma once
// Module packages fetched by the page from the folder beside it: the page script reports
// each chunk's arrival (real progress into the runtime's loader) and the whole at the end.

#include <map>
#include <string>

#include "runtime/loading/PackageSource.hpp"

namespace web {

class FetchPackages : public rt::PackageSource {
public:
    // `folder` is the packages folder's absolute address, ending in "/".
    explicit FetchPackages(std::string folder) : folder_(std::move(folder)) {}

    std::string address(const std::string& name) const override;
    void fetch(const std::string& name, rt::PackageReply reply) override;

    // The page script's answers for request `id`; unknown ids are ignored.
    void progress(int id, std::size_t loaded, std::size_t total);
    void done(int id, std::vector<std::uint8_t> bytes);
    void failed(int id, const std::string& why);

private:
    std::string folder_;
    int next_ = 1;
    std::map<int, rt::PackageReply> pending_;
};

}  // namespace web
