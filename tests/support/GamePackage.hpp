#pragma once
// The real game package, as the build makes it, for tests that play the game's own content.

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/registerClasses.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/loading/Package.hpp"

namespace fixture {

// Reads build/packages/game.tdm into a library a test may change; throws when it is missing.
inline std::shared_ptr<rt::Library> readGamePackage() {
    const std::string path = std::string(TD_PACKAGE_DIR) + "/game.tdm";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no game package at " + path + " (it is built with the tests)");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return rt::readPackage(bytes, "game.tdm");
}

// Makes the game's symbols and classes known to a runtime.
inline void loadGame(rt::Runtime& runtime, std::shared_ptr<rt::Library> library = readGamePackage()) {
    runtime.symbols().addLibrary(std::move(library));
    game::registerClasses(runtime.symbols());
}

}  // namespace fixture
