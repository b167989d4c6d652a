// Writes the fuzzer's seed packages: the package tests' sample library and the asset
// compiler's demo fixture, each with a generated sound.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Compiler.hpp"
#include "SampleLibrary.hpp"
#include "TestOgg.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FIXTURES_DIR OUT_DIR\n");
        return 2;
    }
    std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out / "sounds");
    auto sample = packaging::writePackage(sample::library());
    std::ofstream(out / "sample.tdm", std::ios::binary).write(reinterpret_cast<const char*>(sample.data()), std::streamsize(sample.size()));

    auto pop = testogg::tone(44100, 1, 1500);
    std::ofstream(out / "sounds/pop.ogg", std::ios::binary).write(reinterpret_cast<const char*>(pop.data()), std::streamsize(pop.size()));
    assetc::CompileOptions o;
    o.moduleDir = std::string(argv[1]) + "/demo";
    o.soundDir = (out / "sounds").string();
    o.outPath = (out / "demo.tdm").string();
    assetc::Diagnostics diag;
    assetc::CompileStats stats;
    bool ok = assetc::buildPackage(o, diag, stats);
    for (auto& m : diag.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    std::filesystem::remove_all(out / "sounds");
    return ok ? 0 : 1;
}
