#pragma once
// Reading module package files (the format is in PackageFormat.hpp). Every count, length and
// reference is checked on reading; a malformed file gives one PackageError that names the file
// and the fault, and nothing is half-loaded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/loading/Library.hpp"
#include "runtime/loading/PackageFormat.hpp"

namespace rt {

// Reads and checks a whole package; sounds are decoded and PNG headers checked here so that
// a bad file fails on loading, not on first use. `fileName` prefixes every message.
std::shared_ptr<Library> readPackage(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Lays `overlay`, a package read on its own, over the module `base` (indexed by name, as
// readPackage() leaves it): each of its pictures and sounds replaces the one of the same name.
// An overlay of another module, one with symbols, or with a picture or sound the module lacks
// (or a picture without a density the module has) gives a PackageError that names
// `fileName`, and leaves `base` as it was.
void applyOverlay(Library& base, Library& overlay, const std::string& fileName);

// Size of the header and the table, as the header states it; 0 while fewer than
// kPackageHeaderSize bytes are at hand or when they are not a package header.
std::size_t packageTableSize(std::span<const std::uint8_t> bytes);

}  // namespace rt
