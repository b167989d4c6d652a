#pragma once
// The whole asset compiler short of its command line: reads a module folder, checks every
// reference, rasterises the pictures and writes the package and its depfile.

#include <optional>
#include <string>
#include <vector>

#include "Diagnostics.hpp"
#include "runtime/loading/Library.hpp"

namespace assetc {

struct CompileOptions {
    std::string moduleDir;
    std::string soundDir;  // generated sounds, searched after <moduleDir>/sounds
    std::string cacheDir;  // empty: no raster cache
    std::string outPath;
    std::string depfilePath;  // empty: none
    // The catalogues of words (assets/lang) and the language whose words the pictures take.
    std::string langDir;
    std::string lang = "en";
    // For packages light to download: the pictures at one density only (0: both), as
    // palette PNGs where that looks the same, none that no timeline places (nothing looks
    // pictures up by name), and the table deflated.
    int onlyDensity = 0;
    bool palette = false;
    bool dropUnplaced = false;
    bool packTable = false;
    // An overlay of the module in this language: only its pictures with words, no symbols and
    // no sounds (none has words), for laying over the English package by name.
    bool wordsOnly = false;
};

struct CompileStats {
    int pictures = 0, rasterised = 0, cached = 0, sounds = 0, symbols = 0;
    std::size_t bytes = 0;
};

// The module as a library, or nothing when `diag` holds errors. `inputs` receives every file
// the result depends on.
std::optional<rt::Library> compileModule(const CompileOptions& options, Diagnostics& diag, CompileStats& stats,
                                         std::vector<std::string>& inputs);

// compileModule, then the package file (replaced whole or left alone) and the depfile.
bool buildPackage(const CompileOptions& options, Diagnostics& diag, CompileStats& stats);

}  // namespace assetc
