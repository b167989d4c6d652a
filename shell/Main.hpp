#pragma once
// The installed app's root clip: starts the ads, quits on the Menu key, and loads the game
// module into the editor-placed container `mov1`.

#include <memory>

#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/time/Timer.hpp"
#include "shell/com/AdManager.hpp"
#include "shell/com/Game.hpp"

namespace rt {
class SymbolTable;
}

namespace shell {

class Main : public rt::MovieClip {
public:
    Main();

    std::shared_ptr<rt::DisplayObjectContainer> mov1;
    std::shared_ptr<rt::Loader> my_loader;
    std::unique_ptr<AdManager> adManger;
    std::shared_ptr<Game> game;
    std::shared_ptr<rt::Timer> timer;

    void init();
    void deviceKeypress(rt::KeyboardEvent& e);
    void timerHandler(rt::Event& e);

private:
    void frame1();
};

// Binds the shell's symbols to their classes.
void registerClasses(rt::SymbolTable& symbols);

}  // namespace shell
