// Writes the fuzzers' seed corpora, one folder each: packages made from the package tests'
// sample library (with both picture densities, with 2x only, and packed) and the asset compiler's
// demo fixture; generated sounds; the asset sources of the game, the shell and the fixtures
// as one text each; and scripts for the player.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Compiler.hpp"
#include "SampleLibrary.hpp"
#include "TestOgg.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const void* data, std::size_t size) {
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}
void write(const fs::path& file, const std::vector<std::uint8_t>& bytes) { write(file, bytes.data(), bytes.size()); }
void write(const fs::path& file, const std::string& text) { write(file, text.data(), text.size()); }

std::string read(const fs::path& file) {
    std::ostringstream s;
    s << std::ifstream(file, std::ios::binary).rdbuf();
    return s.str();
}

// module.txt, then each symbol file after a "%%" line, as the sources fuzzer reads them.
std::string moduleText(const fs::path& dir) {
    std::string text = read(dir / "module.txt");
    std::vector<fs::path> syms;
    if (fs::exists(dir / "symbols"))
        for (auto& e : fs::directory_iterator(dir / "symbols")) syms.push_back(e.path());
    std::sort(syms.begin(), syms.end());
    for (auto& s : syms) text += "\n%%\n" + read(s);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_seeds FIXTURES_DIR ASSETS_DIR SCENARIOS_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path fixtures = argv[1], assets = argv[2], scenarios = argv[3], out = argv[4];
    for (const char* d : {"package", "sound", "sources", "script", "tmp-sounds"}) fs::create_directories(out / d);

    write(out / "package/sample.tdm", packaging::writePackage(sample::library()));
    // The same pictures at 2x only, as a page on a high-density screen fetches them.
    rt::Library twoX = sample::library();
    for (rt::ImageDef& im : twoX.images) im.png1x.clear();
    write(out / "package/sample2x.tdm", packaging::writePackage(twoX));
    write(out / "package/sample2x-packed.tdm", packaging::writePackage(twoX, {.packTable = true}));
    write(out / "tmp-sounds/pop.ogg", testogg::tone(44100, 1, 1500));
    assetc::CompileOptions o;
    o.moduleDir = (fixtures / "demo").string();
    o.soundDir = (out / "tmp-sounds").string();
    o.outPath = (out / "package/demo.tdm").string();
    assetc::Diagnostics diag;
    assetc::CompileStats stats;
    bool ok = assetc::buildPackage(o, diag, stats);
    for (auto& m : diag.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    fs::remove_all(out / "tmp-sounds");

    write(out / "sound/mono.ogg", testogg::tone(44100, 1, 1500));
    write(out / "sound/stereo.ogg", testogg::tone(44100, 2, 3000, 660));
    write(out / "sound/one-frame.ogg", testogg::tone(44100, 1, 1));
    write(out / "sound/rate.ogg", testogg::tone(22050, 1, 800));

    for (const char* m : {"game", "shell"}) write(out / "sources" / (std::string(m) + ".txt"), moduleText(assets / m));
    for (const char* m : {"demo", "broken"}) write(out / "sources" / (std::string(m) + ".txt"), moduleText(fixtures / m));

    for (auto& e : fs::directory_iterator(scenarios))
        if (e.path().extension() == ".script") fs::copy_file(e.path(), out / "script" / e.path().filename(), fs::copy_options::overwrite_existing);
    write(out / "script/stage.script",
          std::string("move 10 10\nmoveto Root.btn\nclick btn\nframes 3\nshow Root\nshow Root.pic\n"
                      "drag Root.btn Root.pic\nwait 250ms\nleave\nkey menu\n"));
    write(out / "script/keys.script", std::string("key back\nkey a\nwait 1.5s\npress Btn\nrelease Root.btn # done\nup\n"));
    return ok ? 0 : 1;
}
