#pragma once
// The container of the shell's second module, loaded once at start-up from a file named by
// a build setting. A failed load leaves it empty.

#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/loading/Loader.hpp"

namespace shell {

class Game : public rt::Sprite {
public:
    Game();

    std::shared_ptr<rt::Loader> externalLoader;
    std::string url;
    rt::URLRequest urlRequest;
    rt::LoaderContext loaderContext;

    void completeHandler(rt::Event& e);
    void IOErrorHandler(rt::Event& e);
};

}  // namespace shell
