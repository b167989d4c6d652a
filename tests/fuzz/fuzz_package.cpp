// libFuzzer target: any bytes given to readPackage either read as a whole library or give one
// PackageError naming the file; a library that reads is written and read again unchanged,
// with its table plain and packed. An input whose checksum disagrees must be refused; it is
// then re-sealed (its checksum made to agree) and read again, so that the mutations reach past
// the checksum into the table and the data.
// Pictures are not decoded here: their bodies belong to the image decoder, and decoding them on
// every input made the reader's own paths more than ten times slower to explore.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace {

std::shared_ptr<rt::Library> read(std::span<const std::uint8_t> bytes) {
    try {
        return rt::readPackage(bytes, "fuzz.tdm");
    } catch (const rt::PackageError& e) {
        if (std::strncmp(e.what(), "fuzz.tdm: ", 10) != 0) __builtin_trap();
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<rt::Library> lib = read(std::span(data, size));
    std::vector<std::uint8_t> sealed(data, data + size);
    packaging::sealPackage(sealed);
    if (!std::equal(sealed.begin(), sealed.end(), data)) {
        if (lib) __builtin_trap();  // read although its checksum disagrees
        lib = read(sealed);
    }
    if (!lib) return 0;
    std::vector<std::uint8_t> once = packaging::writePackage(*lib);
    std::vector<std::uint8_t> twice = packaging::writePackage(*rt::readPackage(once, "fuzz.tdm"));
    if (once != twice) __builtin_trap();
    std::vector<std::uint8_t> packed = packaging::writePackage(*lib, {.packTable = true});
    if (packaging::writePackage(*rt::readPackage(packed, "fuzz.tdm")) != once) __builtin_trap();
    return 0;
}
