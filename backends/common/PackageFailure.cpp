#include "backends/common/PackageFailure.hpp"

namespace backend {

std::optional<std::string> packageFailureIn(const std::string& diagnostic) {
    // The runtime's words for the two (its loader's, and its start of the app's package).
    for (const std::string prefix : {"Unhandled load error: ", "cannot start the app: "})
        if (diagnostic.size() > prefix.size() && diagnostic.compare(0, prefix.size(), prefix) == 0)
            return diagnostic.substr(prefix.size());
    return std::nullopt;
}

}  // namespace backend
