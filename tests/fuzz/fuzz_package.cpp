// libFuzzer target: any bytes given to readPackage either read as a whole library or give one
// PackageError naming the file; a library that reads is written and read again unchanged,
// with its table plain and packed.
// Pictures are not decoded here: their bodies belong to the image decoder, and decoding them on
// every input made the reader's own paths more than ten times slower to explore.
#include <cstdint>
#include <cstring>

#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<rt::Library> lib;
    try {
        lib = rt::readPackage(std::span(data, size), "fuzz.tdm");
    } catch (const rt::PackageError& e) {
        if (std::strncmp(e.what(), "fuzz.tdm: ", 10) != 0) __builtin_trap();
        return 0;
    }
    std::vector<std::uint8_t> once = packaging::writePackage(*lib);
    std::vector<std::uint8_t> twice = packaging::writePackage(*rt::readPackage(once, "fuzz.tdm"));
    if (once != twice) __builtin_trap();
    std::vector<std::uint8_t> packed = packaging::writePackage(*lib, {.packTable = true});
    if (packaging::writePackage(*rt::readPackage(packed, "fuzz.tdm")) != once) __builtin_trap();
    return 0;
}
