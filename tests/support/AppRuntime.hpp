#pragma once
// The real app (shell and game packages from the build) on a runtime with a line platform,
// for tests that need what the game really does.

#include <memory>
#include <string>

#include "Settings.hpp"
#include "backends/classes/AppClasses.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace fixture {

inline std::string shellPackage() { return std::string("shell") + settings::kModuleExtension; }

struct AppRuntime {
    rt::LinePlatform platform;
    rt::Runtime runtime;

    explicit AppRuntime(std::uint64_t seed = 1) : runtime(platform, {TD_PACKAGE_DIR, seed}) {
        backend::registerAll(runtime.symbols());
        runtime.startApp(shellPackage());
    }
};

}  // namespace fixture
