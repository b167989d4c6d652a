#pragma once
// Turns a symbol's layers and keys into the per-frame placements of the package: tweens are
// computed here, so the runtime only ever shows stored frames.

#include <map>
#include <string>

#include "Diagnostics.hpp"
#include "Sources.hpp"
#include "runtime/loading/Library.hpp"

namespace assetc {

struct NameIndex {
    std::map<std::string, int> pictures, symbols, sounds;
};

// Eased progress for t in [0, 1].
double ease(Ease e, double t);

// The frame count: the `frames` statement, 4 for a button, or else the last frame anything
// in the symbol uses.
int frameCount(const SymbolSource& src);

rt::SymbolDef buildSymbol(const SymbolSource& src, const NameIndex& names, Diagnostics& diag);

}  // namespace assetc
