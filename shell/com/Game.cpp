/*
 * Starts loading the second module on construction, but shows the loader only on completion, then
 * announces it with "gameLoaded". After an I/O error nothing is added and no event follows.
 */
#include "shell/com/Game.hpp"

#include "Settings.hpp"

namespace shell {

Game::Game() : externalLoader(rt::make<rt::Loader>()), url(settings::kSecondModule) {
    loaderContext.domain = rt::LoaderContext::Domain::Current;
    loaderContext.checkPolicyFile = false;
    auto& info = *externalLoader->contentLoaderInfo();
    // Both listeners are attached before load starts, so neither outcome can be missed.
    info.addEventListener(rt::events::COMPLETE, rt::Handler(this, &Game::completeHandler));
    info.addEventListener(rt::events::IO_ERROR, rt::Handler(this, &Game::IOErrorHandler));
    urlRequest = rt::URLRequest{url};
    externalLoader->load(urlRequest, loaderContext);
}

void Game::completeHandler(rt::Event&) {
    addChild(externalLoader);
    dispatchEvent(rt::Event("gameLoaded"));
}

void Game::IOErrorHandler(rt::Event&) {}

}  // namespace shell
