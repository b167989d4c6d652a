/*
 * Fills the caller's symbol table with the game module's classes, each under the name of its
 * symbol.
 */
#include "game/registerClasses.hpp"

#include "game/PreloaderView.hpp"
#include "game/src/BubbleText.hpp"
#include "game/src/CursorClass.hpp"
#include "game/src/DraggableElement.hpp"
#include "game/src/GameShoppingScreen.hpp"
#include "game/src/HandTooltip.hpp"
#include "game/src/Logo.hpp"
#include "game/src/MoreGames.hpp"
#include "game/src/ScreenFinalTovina.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "game/src/ScreenShoppingTovina.hpp"
#include "runtime/loading/SymbolTable.hpp"

namespace game {

// The web backend runs this just after the shell's own registration and on the same table, so both
// sets of names share one space. The string is what ties a symbol to its class: renaming a C++
// class must leave it as it is, and a new class for a symbol needs its own line here.
void registerClasses(rt::SymbolTable& symbols) {
    symbols.registerClass<GameShoppingScreen>("GameShoppingScreen");
    symbols.registerClass<PreloaderView>("PreloaderView");
    symbols.registerClass<LinkButton>("LinkButton");
    symbols.registerClass<CursorClass>("CursorClass");
    symbols.registerClass<Logo>("Logo");
    symbols.registerClass<MoreGames>("MoreGames");
    symbols.registerClass<DraggableElement>("DraggableElement");
    symbols.registerClass<BubbleText>("BubbleText");
    symbols.registerClass<HandTooltip>("HandTooltip");
    symbols.registerClass<ScreenShoppingTovina>("ScreenShoppingTovina");
    symbols.registerClass<ScreenKitchen>("ScreenKitchen");
    symbols.registerClass<ScreenFinalTovina>("ScreenFinalTovina");
}

}  // namespace game
