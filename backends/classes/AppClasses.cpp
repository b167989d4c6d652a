/*
 * Fills one symbol table with the shell's classes, then the game's.
 */
#include "backends/classes/AppClasses.hpp"

#include "game/registerClasses.hpp"
#include "shell/Main.hpp"

namespace backend {

void registerAll(rt::SymbolTable& symbols) {
    shell::registerClasses(symbols);
    game::registerClasses(symbols);
}

}  // namespace backend
