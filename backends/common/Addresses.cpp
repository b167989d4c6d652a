/*
 * Judges an address by its text alone: a web scheme in either case, something where the host
 * starts, and no blanks.
 */
#include "backends/common/Addresses.hpp"

#include <algorithm>
#include <cctype>

namespace backend {

bool isOpenableAddress(const std::string& address) {
    std::string lower(address.size(), '\0');
    std::transform(address.begin(), address.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::size_t hostAt = 0;
    if (lower.rfind("https://", 0) == 0) hostAt = 8;
    else if (lower.rfind("http://", 0) == 0) hostAt = 7;
    else return false;
    if (hostAt >= address.size() || address[hostAt] == '/' || address[hostAt] == '?' || address[hostAt] == '#')
        return false;
    return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace backend
