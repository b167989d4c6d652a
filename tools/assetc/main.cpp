// assetc: compiles one module folder of assets/ into a module package.
#include <cstdio>
#include <cstring>
#include <string>

#include "Compiler.hpp"

namespace {

// Gives back 2 so that main can end with `return usage()`; a bad command line thus has another
// exit status than a failed build, which gives 1.
int usage() {
    std::fprintf(
        stderr,
        "usage: assetc --module-dir DIR --out FILE.tdm [--sound-dir DIR] [--cache-dir DIR] [--depfile FILE]\n"
        "              [--lang-dir DIR] [--lang CODE] [--density 1|2] [--palette] [--drop-unplaced] [--pack-table]\n"
        "              [--words-only]\n"
        "  --density keeps the pictures of one density only, --palette makes them palette PNGs,\n"
        "  --lang-dir names the catalogues of words, --lang the language the pictures take (en),\n"
        "  --drop-unplaced leaves out pictures no timeline places, --pack-table deflates the table,\n"
        "  --words-only writes an overlay of the module with only its pictures with words\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assetc::CompileOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options without a value pick the bool they set; anything else yields null and falls
        // through to the options that take one.
        if (bool* flag = arg == "--palette"         ? &o.palette
                         : arg == "--drop-unplaced" ? &o.dropUnplaced
                         : arg == "--pack-table"    ? &o.packTable
                         : arg == "--words-only"    ? &o.wordsOnly
                                                    : nullptr) {
            *flag = true;
            continue;
        }
        // Handled apart from the string options because the value is checked at once: `--density
        // 3` or a missing value ends in the usage text.
        if (arg == "--density") {
            if (i + 1 >= argc) return usage();
            std::string d = argv[++i];
            if (d != "1" && d != "2") return usage();
            o.onlyDensity = d == "1" ? 1 : 2;
            continue;
        }
        std::string* slot = arg == "--module-dir"  ? &o.moduleDir
                            : arg == "--sound-dir" ? &o.soundDir
                            : arg == "--cache-dir" ? &o.cacheDir
                            : arg == "--out"       ? &o.outPath
                            : arg == "--depfile"   ? &o.depfilePath
                            : arg == "--lang-dir"  ? &o.langDir
                            : arg == "--lang"      ? &o.lang
                                                   : nullptr;
        // One test covers an unknown option and a known one at the end of the line without its
        // value. The next argument is taken as it is, so `--out --palette` names a file called
        // --palette and sets no flag.
        if (!slot || i + 1 >= argc) return usage();
        *slot = argv[++i];
    }
    // An empty value counts as a missing option, since only the final strings are looked at.
    if (o.moduleDir.empty() || o.outPath.empty()) return usage();

    assetc::Diagnostics diag;
    assetc::CompileStats stats;
    bool ok = assetc::buildPackage(o, diag, stats);
    // Printed before the result is looked at, so messages of a successful build show as well.
    for (const std::string& m : diag.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    if (!ok) {
        std::fprintf(stderr, "assetc: %zu error%s; %s not written\n", diag.messages().size(),
                     diag.messages().size() == 1 ? "" : "s", o.outPath.c_str());
        return 1;
    }
    std::printf("assetc: %s: %d pictures (%d rasterised, %d cached), %d sounds, %d symbols, %zu bytes\n", o.outPath.c_str(),
                stats.pictures, stats.rasterised, stats.cached, stats.sounds, stats.symbols, stats.bytes);
    return 0;
}
