// libFuzzer target: any bytes given to readPackage either read as a whole library or give one
// PackageError naming the file; a library that reads is written and read again unchanged.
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
    for (rt::ImageDef& im : lib->images) {
        try {
            im.raster(1);
            im.raster(2);
            im.alphaAt(im.bounds.x, im.bounds.y);
        } catch (const rt::PackageError&) {
            // Pixel data is only checked down to its PNG header on reading.
        }
    }
    std::vector<std::uint8_t> once = packaging::writePackage(*lib);
    std::vector<std::uint8_t> twice = packaging::writePackage(*rt::readPackage(once, "fuzz.tdm"));
    if (once != twice) __builtin_trap();
    return 0;
}
