#pragma once
// The classes of the app that every backend runs: the shell's, and those of the game module
// that the shell loads.

namespace rt {
class SymbolTable;
}

namespace backend {

// Binds the shell's and the game's symbols to their classes.
void registerAll(rt::SymbolTable& symbols);

}  // namespace backend
