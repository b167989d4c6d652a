#pragma once
// Reads module.txt and .sym text into ModuleSource; faults of a single line (unknown words,
// bad numbers, statements out of place) are reported here.

#include <string>

#include "Diagnostics.hpp"
#include "Sources.hpp"

namespace assetc {

void parseModuleFile(const std::string& text, const std::string& file, ModuleSource& out, Diagnostics& diag);
void parseSymbolFile(const std::string& text, const std::string& file, ModuleSource& out, Diagnostics& diag);

}  // namespace assetc
