/*
 * Registers the classes before the package that needs them starts, and turns an exception from the
 * start into a message and false.
 */
#include "backends/common/Backend.hpp"

#include <exception>

namespace backend {

bool startApp(rt::Runtime& runtime, const AppStart& app, std::ostream& err) {
    if (app.registerClasses) app.registerClasses(runtime.symbols());
    try {
        runtime.startApp(app.package);
    } catch (const std::exception& e) {
        err << "turkey-dinner: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace backend
