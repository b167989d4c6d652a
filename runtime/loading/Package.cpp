/*
 * Builds a Library from package bytes in stages that rely on the ones before, and reads the table
 * size from a header alone.
 */
#include "runtime/loading/Package.hpp"

#include <algorithm>

#include "runtime/loading/PackageReader.hpp"

namespace rt {

std::shared_ptr<Library> readPackage(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    package::Table table = package::readTable(bytes, fileName);
    auto lib = std::make_shared<Library>();
    package::assemble(table, *lib);
    package::checkNesting(table, *lib);
    package::loadData(table, *lib);
    lib->index();
    return lib;
}

std::size_t packageTableSize(std::span<const std::uint8_t> bytes) {
    // The length test comes first, keeping the later reads inside the buffer.
    if (bytes.size() < kPackageHeaderSize || !std::equal(kPackageMagic, kPackageMagic + 4, bytes.begin())) return 0;
    return getU32(&bytes[8]);
}

}  // namespace rt
