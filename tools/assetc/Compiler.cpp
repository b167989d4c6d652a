/*
 * Turns a module folder into one package file. buildPackage calls compileModule, which parses
 * module.txt and the .sym files, then fills an rt::Library in a fixed order: sounds, words,
 * pictures, symbols. These steps share the library, a NameIndex from names to positions in its
 * vectors, the list of inputs for the depfile, and one Diagnostics. Errors are collected while
 * work goes on, and a library comes back only if there were none. Trimming for light packages and
 * overlays follows that check; the bytes are then read back as a test before they go to disk.
 */
#include "Compiler.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "Catalogue.hpp"
#include "FontCheck.hpp"
#include "Palette.hpp"
#include "RasterCache.hpp"
#include "Rasterizer.hpp"
#include "SourceParser.hpp"
#include "Timeline.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// Nothing means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> filesWithExtension(const fs::path& dir, const std::string& ext, bool recursive) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    auto add = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    };
    if (recursive)
        for (auto& e : fs::recursive_directory_iterator(dir)) add(e);
    else
        for (auto& e : fs::directory_iterator(dir)) add(e);
    // Directory iteration has no set order. Sorting keeps the picture indices and the depfile the
    // same from one build to the next.
    std::sort(out.begin(), out.end());
    return out;
}

// Writes next to the target, then renames, so readers never see a partial file.
bool writeWhole(const std::string& path, const void* data, std::size_t size) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file sits in the target's own directory because a rename cannot cross
    // filesystems. The process id keeps two compilers with the same target apart: out.pkg becomes
    // out.pkg.tmp4711 in process 4711.
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        // Closing flushes what the stream still buffers, so a full disk shows in the test below,
        // before the rename.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

std::string depfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Symbols inside symbols must not loop back: building one would never end.
void checkCycles(const ModuleSource& module, const std::map<std::string, int>& symbolIndex, Diagnostics& diag) {
    // Depth-first walk along the symbols that layers name. Meeting one in state 1 means it is
    // still open further up the path, which is a loop; one in state 2 has been walked and is
    // passed over.
    std::vector<int> state(module.symbols.size(), 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(int)> visit = [&](int s) {
        state[std::size_t(s)] = 1;
        path.push_back(module.symbols[std::size_t(s)].name);
        for (const LayerSource& l : module.symbols[std::size_t(s)].layers) {
            auto it = symbolIndex.find(l.symbol);
            if (l.symbol.empty() || it == symbolIndex.end()) continue;
            if (state[std::size_t(it->second)] == 1) {
                std::string loop;
                // The loop is the path from the repeated symbol to its end. If A holds B and B
                // holds A, the path is A, B when B's layer names A, and the message shows "A > B >
                // A".
                auto from = std::find(path.begin(), path.end(), l.symbol);
                for (auto p = from; p != path.end(); ++p) loop += *p + " > ";
                diag.error(l.contentAt, "symbol " + l.symbol + " contains itself (" + loop + l.symbol + ")");
            } else if (state[std::size_t(it->second)] == 0) {
                visit(it->second);
            }
        }
        path.pop_back();
        state[std::size_t(s)] = 2;
    };
    for (std::size_t s = 0; s < module.symbols.size(); ++s)
        if (state[s] == 0) visit(int(s));
}

// A name enters the index only once its file has decoded, at the position its SoundDef takes in
// lib.sounds. Skipped sounds leave no gap: if the second of three fails, the others get 0 and 1.
void addSounds(const CompileOptions& o, const ModuleSource& module, rt::Library& lib, NameIndex& names, Diagnostics& diag,
               std::vector<std::string>& inputs) {
    for (const SoundSource& s : module.sounds) {
        if (names.sounds.count(s.name)) {
            diag.error(s.at, "sound " + s.name + " declared twice");
            continue;
        }
        std::string found;
        // The module's own folder comes first, so a file there hides a generated one of the same
        // name.
        for (const std::string& dir : {(fs::path(o.moduleDir) / "sounds").string(), o.soundDir}) {
            std::error_code ec;
            if (!dir.empty() && fs::is_regular_file(fs::path(dir) / s.file, ec)) {
                found = (fs::path(dir) / s.file).string();
                break;
            }
        }
        if (found.empty()) {
            diag.error(s.at, "sound file " + s.file + " not found in " + (fs::path(o.moduleDir) / "sounds").string() +
                                 (o.soundDir.empty() ? "" : " or " + o.soundDir));
            continue;
        }
        inputs.push_back(found);
        auto bytes = readFile(found);
        rt::SoundDef def;
        def.name = s.name;
        if (bytes) def.ogg.assign(bytes->begin(), bytes->end());
        try {
            def.decode(std::size_t(rt::kMaxSoundSeconds * 44100));
        } catch (const rt::PackageError& e) {
            diag.error(s.at, std::string(e.what()) + " (" + found + ")");
            continue;
        }
        def.decoded.reset();  // checked; the runtime decodes its own copy
        names.sounds[s.name] = int(lib.sounds.size());
        lib.sounds.push_back(std::move(def));
    }
}

// The words the pictures take, checked against English (every language has every word) and
// against their fonts (every character has a glyph).
std::optional<Catalogue> loadWords(const CompileOptions& o, Diagnostics& diag, std::vector<std::string>& inputs) {
    if (o.langDir.empty()) return std::nullopt;
    std::optional<Catalogue> words = readCatalogue(o.langDir, o.lang, diag);
    inputs.push_back((fs::path(o.langDir) / (o.lang + ".txt")).string());
    if (!words) return std::nullopt;
    if (o.lang != "en") {
        // English is an input too, since a change to its keys can make this language fail the
        // check.
        inputs.push_back((fs::path(o.langDir) / "en.txt").string());
        if (std::optional<Catalogue> english = readCatalogue(o.langDir, "en", diag))
            checkSameKeys(*english, *words, diag);
    }
    for (const auto& [key, word] : words->words) {
        // The system's menus and windows, and the browser's page, show these in their fonts.
        if (key.starts_with("app.") || key.starts_with("page.")) continue;
        std::string shown;  // without the {name} of a number or a word filled in later
        // Jumps from a { to the next }, so "Level {n} of 5" is checked without "{n}". A { with no
        // } after it is kept and checked like other characters.
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::size_t end = word.find('}', i); word[i] == '{' && end != std::string::npos) i = end;
            else shown += word[i];
        if (std::string missing = missingGlyphs(words->font, shown); !missing.empty())
            diag.error(words->at.at(key), missing);
    }
    return words;
}

// A light package's palette form of one density, kept in the raster cache.
void makePalette(const RasterCache& cache, const std::string& key, int density, std::vector<std::uint8_t>& png) {
    // With the version in the key, raising kPaletteVersion leaves older entries unread.
    std::string paletteKey = key + "-palette" + std::to_string(kPaletteVersion);
    std::optional<std::vector<std::uint8_t>> smaller = cache.loadPalette(paletteKey, density);
    if (!smaller) {
        // An empty vector records that palettePng gave nothing. Storing it spares the next build
        // the same attempt, and png keeps the bytes it came with.
        smaller = palettePng(png).value_or(std::vector<std::uint8_t>{});
        cache.storePalette(paletteKey, density, *smaller);
    }
    if (!smaller->empty()) png = std::move(*smaller);
}

// Takes the .svg files through the font checks, translation, the raster cache and the optional
// palette step. A picture that fails is left out of both lib.images and names.pictures, so that
// index and position stay in step.
void addPictures(const CompileOptions& o, const std::optional<Catalogue>& words, rt::Library& lib, NameIndex& names,
                 Diagnostics& diag, CompileStats& stats, std::vector<std::string>& inputs,
                 std::set<std::string>& worded) {
    fs::path root = fs::path(o.moduleDir) / "pictures";
    RasterCache cache(o.cacheDir);
    std::optional<std::string> fontProblem;
    for (const fs::path& file : filesWithExtension(root, ".svg", true)) {
        // The name is the path below pictures without its extension: pictures/animals/cat.svg is
        // "animals/cat".
        std::string name = fs::relative(file, root).replace_extension().generic_string();
        std::string where = file.string();
        inputs.push_back(where);
        auto source = readFile(where);
        if (!source) {
            diag.error({where, 1}, "cannot read the file");
            continue;
        }
        // Gathers the outcome of several checks, so that one run can report more than one problem
        // of a picture before skipping it.
        bool ok = true;
        for (const FontIssue& f : checkFontFamilies(*source)) diag.error({where, f.line}, f.message), ok = false;
        if (hasText(*source)) {
            if (!fontProblem) fontProblem = fontInstallProblem(kTextFont);
            if (!fontProblem->empty()) diag.error({where, lineOf(*source, "<text")}, *fontProblem), ok = false;
            // missingGlyphs also answers when the font is not installed, hence the test of
            // fontProblem: without it that message would come again for each text.
            for (const std::string& text : literalTexts(*source))
                if (std::string missing = missingGlyphs(kTextFont, text); !missing.empty() && fontProblem->empty())
                    diag.error({where, lineOf(*source, text)}, missing), ok = false;
        }
        std::string svg = *source;
        if (source->find("{{") != std::string::npos) worded.insert(name);
        if (words) {
            // A separate Diagnostics shows whether this picture failed, as diag may already hold
            // errors from elsewhere.
            Diagnostics local;
            svg = localise(*source, *words, where, local);
            for (const std::string& m : local.messages()) diag.raw(m), ok = false;
        } else if (source->find("{{") != std::string::npos) {
            diag.error({where, lineOf(*source, "{{")}, "a picture with {{words}} needs the catalogues (--lang-dir)");
            ok = false;
        }
        if (!ok) continue;
        // The key comes from the translated text, so languages whose words differ get separate
        // entries, and a changed word leads to a new raster.
        std::string key = cache.key(svg);
        std::optional<PictureRaster> raster = cache.load(key);
        if (raster) {
            ++stats.cached;
        } else {
            try {
                raster = rasterise(svg);
            } catch (const RasterError& e) {
                diag.error({where, e.line}, e.what());
                continue;
            }
            cache.store(key, *raster);
            ++stats.rasterised;
        }
        rt::ImageDef def;
        def.name = name;
        def.bounds = raster->bounds;
        def.png1x = std::move(raster->png1x);
        def.png2x = std::move(raster->png2x);
        // 1 clears the 2x image, 2 clears the 1x image, and 0 keeps both.
        if (o.onlyDensity) (o.onlyDensity == 1 ? def.png2x : def.png1x).clear();
        if (o.palette)
            for (int density : {1, 2})
                if (o.onlyDensity == 0 || o.onlyDensity == density)
                    makePalette(cache, key, density, density == 1 ? def.png1x : def.png2x);
        names.pictures[name] = int(lib.images.size());
        lib.images.push_back(std::move(def));
    }
    stats.pictures = int(lib.images.size());
}

// Removes the pictures that no timeline places, renumbering the placements of the rest.
void dropUnplacedPictures(rt::Library& lib) {
    // A picture's ref is its position in lib.images, so removing one shifts those after it. If the
    // first and third of three are placed, they are renumbered 0 and 1, and a ref of 2 becomes 1.
    std::vector<bool> placed(lib.images.size(), false);
    for (const rt::SymbolDef& s : lib.symbols)
        for (const rt::FrameDef& f : s.frames)
            for (const rt::Placement& p : f.children)
                if (p.kind == rt::Placement::Kind::Picture && p.ref < placed.size()) placed[p.ref] = true;
    std::vector<std::uint32_t> renumbered(lib.images.size(), 0);
    std::vector<rt::ImageDef> kept;
    for (std::size_t i = 0; i < lib.images.size(); ++i)
        if (placed[i]) {
            renumbered[i] = std::uint32_t(kept.size());
            kept.push_back(std::move(lib.images[i]));
        }
    lib.images = std::move(kept);
    for (rt::SymbolDef& s : lib.symbols)
        for (rt::FrameDef& f : s.frames)
            for (rt::Placement& p : f.children)
                if (p.kind == rt::Placement::Kind::Picture) p.ref = renumbered[p.ref];
}

// Keeps the pictures with words only, and nothing else of the module but its name.
void keepWordsOnly(rt::Library& lib, const std::set<std::string>& worded) {
    // Removing images makes the refs in the symbols stale; as the symbols are cleared too, no
    // placement is left to point at the wrong picture.
    std::erase_if(lib.images, [&](const rt::ImageDef& im) { return !worded.count(im.name); });
    lib.sounds.clear();
    lib.symbols.clear();
    lib.mainSymbol.clear();
}

}  // namespace

// An unreadable module.txt ends the work at once; later errors are gathered up to the check of
// diag. The inputs found so far stay in the list even when the result is nothing.
std::optional<rt::Library> compileModule(const CompileOptions& o, Diagnostics& diag, CompileStats& stats,
                                         std::vector<std::string>& inputs) {
    ModuleSource module;
    std::string moduleFile = (fs::path(o.moduleDir) / "module.txt").string();
    inputs.push_back(moduleFile);
    auto moduleText = readFile(moduleFile);
    if (!moduleText) {
        diag.error({moduleFile, 1}, "cannot read the file");
        return std::nullopt;
    }
    parseModuleFile(*moduleText, moduleFile, module, diag);
    for (const fs::path& file : filesWithExtension(fs::path(o.moduleDir) / "symbols", ".sym", false)) {
        inputs.push_back(file.string());
        auto text = readFile(file.string());
        if (!text) diag.error({file.string(), 1}, "cannot read the file");
        else parseSymbolFile(*text, file.string(), module, diag);
    }

    rt::Library lib;
    lib.moduleName = module.name;
    lib.mainSymbol = module.mainSymbol;
    NameIndex names;
    // Sounds go first because the symbol names below are checked against them. Sounds and pictures
    // must both be indexed before buildSymbol is given the index.
    addSounds(o, module, lib, names, diag, inputs);
    std::optional<Catalogue> words = loadWords(o, diag, inputs);
    std::set<std::string> worded;
    addPictures(o, words, lib, names, diag, stats, inputs, worded);

    std::map<std::string, const SymbolSource*> defined;
    // The first definition of a name wins; a later one is reported and gets no entry. The index is
    // the position in module.symbols, which is also the position in lib.symbols, because the loop
    // below builds every symbol in the same order, duplicates included.
    for (std::size_t i = 0; i < module.symbols.size(); ++i) {
        const SymbolSource& s = module.symbols[i];
        if (auto it = defined.find(s.name); it != defined.end())
            diag.error(s.at, "symbol " + s.name + " already defined at " + it->second->at.file + ":" +
                                 std::to_string(it->second->at.line));
        else if (names.sounds.count(s.name))
            diag.error(s.at, s.name + " is already the name of a sound");
        else
            defined[s.name] = &s, names.symbols[s.name] = int(i);
    }
    if (!module.mainSymbol.empty()) {
        auto it = defined.find(module.mainSymbol);
        if (it == defined.end()) diag.error(module.mainAt, "unknown main symbol " + module.mainSymbol);
        else if (it->second->button) diag.error(module.mainAt, "the main symbol " + module.mainSymbol + " is a button, not a clip");
    }
    checkCycles(module, names.symbols, diag);
    for (const SymbolSource& s : module.symbols) lib.symbols.push_back(buildSymbol(s, names, diag));

    // Set before the failure exit so that a failed build has counts too, and again below once
    // trimming may have changed them.
    stats.sounds = int(lib.sounds.size());
    stats.symbols = int(lib.symbols.size());
    if (diag.failed()) return std::nullopt;
    // The order matters: dropUnplacedPictures reads the placements in the symbols, which
    // keepWordsOnly clears. The other way round, no picture would count as placed and the overlay
    // would come out empty.
    if (o.dropUnplaced) dropUnplacedPictures(lib);
    if (o.wordsOnly) keepWordsOnly(lib, worded);
    stats.pictures = int(lib.images.size());
    stats.sounds = int(lib.sounds.size());
    stats.symbols = int(lib.symbols.size());
    lib.index();
    return lib;
}

// outPath is not touched until the bytes have passed the read-back, so a failed compile leaves the
// previous package in place.
bool buildPackage(const CompileOptions& o, Diagnostics& diag, CompileStats& stats) {
    std::vector<std::string> inputs;
    std::optional<rt::Library> lib = compileModule(o, diag, stats, inputs);
    if (!lib) return false;
    // Errors about the package as a whole have no line of their own, so they point to the first
    // line of module.txt.
    SourcePos whole{(fs::path(o.moduleDir) / "module.txt").string(), 1};
    std::vector<std::uint8_t> bytes;
    try {
        bytes = packaging::writePackage(*lib, {o.packTable});
        // What the runtime would refuse must fail the build, not the game.
        rt::readPackage(bytes, fs::path(o.outPath).filename().string());
    } catch (const rt::PackageError& e) {
        diag.error(whole, e.what());
        return false;
    }
    if (!writeWhole(o.outPath, bytes.data(), bytes.size())) {
        diag.error(whole, "cannot write " + o.outPath);
        return false;
    }
    stats.bytes = bytes.size();
    if (!o.depfilePath.empty()) {
        // One make rule: the package, a colon, then the inputs on continued lines. Inputs are made
        // absolute, while the target keeps the spelling of outPath.
        std::string dep = depfileEscape(o.outPath) + ":";
        for (const std::string& in : inputs) dep += " \\\n  " + depfileEscape(fs::absolute(in).string());
        dep += "\n";
        if (!writeWhole(o.depfilePath, dep.data(), dep.size())) {
            diag.error(whole, "cannot write " + o.depfilePath);
            return false;
        }
    }
    return true;
}

}  // namespace assetc
