#pragma once

namespace rt {
class SymbolTable;
}

namespace game {
// Binds the game module's symbols to their classes.
void registerClasses(rt::SymbolTable& symbols);
}  // namespace game
