#pragma once
// Writing module packages (the format is in runtime/loading/PackageFormat.hpp): used by the
// asset compiler and by tests that make packages of their own. The runtime only reads them.

#include <cstdint>
#include <vector>

#include "runtime/loading/Library.hpp"
#include "runtime/loading/PackageFormat.hpp"

namespace packaging {

struct WriteOptions {
    // The table deflated (format version 3), for packages that must be light to download;
    // otherwise version 2, whose table is read in place.
    bool packTable = false;
};

// Serialises a library. Throws rt::PackageError when a name or size does not fit the format;
// it does not check references (rt::readPackage does).
std::vector<std::uint8_t> writePackage(const rt::Library& library, const WriteOptions& options = {});

}  // namespace packaging
