#include "backends/common/Backend.hpp"

#include <exception>

#include "backends/common/Printable.hpp"

namespace backend {

std::optional<std::string> startApp(rt::Runtime& runtime, const AppStart& app) {
    if (app.registerClasses) app.registerClasses(runtime.symbols());
    if (app.package.empty()) return std::nullopt;  // the stage is its owner's to fill
    try {
        runtime.startApp(app.package);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

bool startApp(rt::Runtime& runtime, const AppStart& app, const LineSink& err) {
    std::optional<std::string> why = startApp(runtime, app);
    // The runtime's own words for a failure it hears of later, so that both read alike.
    if (why) err("cannot start the app: " + printable(*why));
    return !why;
}

}  // namespace backend
