#pragma once
// Writing module packages (the format is in runtime/loading/PackageFormat.hpp): used by the
// asset compiler and by tests that make packages of their own. The runtime only reads them.

#include <cstdint>
#include <vector>

#include "runtime/loading/Library.hpp"
#include "runtime/loading/PackageFormat.hpp"

namespace packaging {

struct WriteOptions {
    // The table deflated (format version 5), for packages that must be light to download;
    // otherwise version 4, whose table is read in place.
    bool packTable = false;
};

// Serialises a library. Throws rt::PackageError when a name or size does not fit the format;
// it does not check references (rt::readPackage does).
std::vector<std::uint8_t> writePackage(const rt::Library& library, const WriteOptions& options = {});

// Writes the checksum into a package's header, over its bytes as they stand: nothing for the
// versions without one (their bytes there are the table) or for bytes shorter than a header.
// writePackage() ends with it; tests and the fuzzer re-seal packages they changed on purpose
// with it, so that the reader's later checks see the change.
void sealPackage(std::vector<std::uint8_t>& bytes);

}  // namespace packaging
