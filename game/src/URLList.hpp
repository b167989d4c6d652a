#pragma once
// Turns a link action into an outbound address and opens it. All members are static.

#include <memory>
#include <string>

#include "runtime/loading/Loader.hpp"

namespace game {

struct URLList {
    static const std::string DEFAULT_HEADER;
    static const std::string PUBLISHER_NAME;
    // The game module's load information; web mode reads the loader address from it. Held
    // weakly: the module owns it, and a static must not keep it past the module's runtime.
    static std::weak_ptr<rt::LoaderInfo> loaderInfo;
    // Store-search mode; nothing in the game sets it.
    static bool isAndroid;

    static void call(const std::string& action = "");

    // The hosting domain cut out of a loader address.
    static std::string hostingDomain(const std::string& loaderAddress);
    // The web address that the opening actions open, for a hosting domain.
    static std::string webAddress(const std::string& hostingdomain);
};

}  // namespace game
