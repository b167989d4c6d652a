#pragma once
// Writing module packages (the format is in runtime/loading/PackageFormat.hpp): used by the
// asset compiler and by tests that make packages of their own. The runtime only reads them.

#include <cstdint>
#include <vector>

#include "runtime/loading/Library.hpp"
#include "runtime/loading/PackageFormat.hpp"

namespace packaging {

// Serialises a library. Throws rt::PackageError when a name or size does not fit the format;
// it does not check references (rt::readPackage does).
std::vector<std::uint8_t> writePackage(const rt::Library& library);

}  // namespace packaging
