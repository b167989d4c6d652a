/*
 * Picks an address for a link action and hands it to the platform to open. In store mode every
 * action opens the same publisher search; otherwise call() takes the loader address,
 * hostingDomain() cuts it down and webAddress() builds the target around the result.
 */
#include "game/src/URLList.hpp"

#include <exception>

#include "Settings.hpp"
#include "runtime/Runtime.hpp"

namespace game {

const std::string URLList::DEFAULT_HEADER = "market://search?q=pub:";
const std::string URLList::PUBLISHER_NAME = "BRANVEL";
std::weak_ptr<rt::LoaderInfo> URLList::loaderInfo;
bool URLList::isAndroid = false;

namespace {
// A failed open ends here as a trace line, so it does not reach the button handler that asked for
// it.
void open(const std::string& address, const std::string& window) {
    rt::Runtime& r = rt::Runtime::require();
    try {
        r.platform().openAddress(address, window);
    } catch (const std::exception&) {
        r.trace("Error occurred!");
    }
}
}  // namespace

std::string URLList::hostingDomain(const std::string& address) {
    std::string s = address;
    // The second prefix is the first's plain-http twin, for an address without the first.
    for (const std::string prefix : {settings::kLinkPrefix, settings::kLinkPrefixPlain}) {
        // An empty prefix is skipped, since find() would match it at 0 and the replacement would
        // be put in front.
        std::size_t at = prefix.empty() ? std::string::npos : s.find(prefix);
        if (at == std::string::npos) continue;
        s.replace(at, prefix.size(), settings::kLinkReplacement);
        break;
    }
    const std::string sep = settings::kLinkSeparator;
    // When s has no separator, find() gives npos and substr() keeps the whole string.
    return sep.empty() ? s : s.substr(0, s.find(sep));
}

std::string URLList::webAddress(const std::string& hostingdomain) {
    return std::string(settings::kLinkLead) + settings::kLinkWebsite + settings::kLinkJoin1 + hostingdomain +
           settings::kLinkJoin2 + settings::kLinkGameName;
}

void URLList::call(const std::string& action) {
    rt::Runtime& r = rt::Runtime::require();
    if (isAndroid) {
        r.trace("Button Event Android!");
        open(DEFAULT_HEADER + "\"" + PUBLISHER_NAME + "\"", "");
        return;
    }
    r.trace("Button Event Web: " + action);
    std::string loaderAddress;
    // An expired loaderInfo leaves the address empty; an empty loaderURL falls back to url.
    if (auto info = loaderInfo.lock()) loaderAddress = info->loaderURL().empty() ? info->url() : info->loaderURL();
    std::string hostingdomain = hostingDomain(loaderAddress);
    if (action == "" || action == "logo" || action == "goto1" || action == "goto2")
        open(webAddress(hostingdomain), settings::kLinkWindow);
}

}  // namespace game
