// Every package carries a checksum of its whole content: a byte changed anywhere, the file cut
// or lengthened, and it is refused with one message before anything in it is read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SampleLibrary.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string readError(const Bytes& bytes, const std::string& name) {
    try {
        rt::readPackage(bytes, name);
    } catch (const rt::PackageError& e) {
        return e.what();
    }
    return "(read without error)";
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no package at " + path + " (it is built with the tests)");
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string sizeMessage(const std::string& name, std::size_t have, std::size_t stated) {
    return name + ": damaged package: " + std::to_string(have) + " bytes, its header says " + std::to_string(stated);
}

// One byte changed at each offset given (XOR with each mask in turn), the file cut, and bytes
// added: every one refused. A change in the file size field makes the sizes disagree, which is
// what its message then says; any other is a checksum mismatch.
void expectEveryDamageRefused(Bytes bytes, const std::string& name, const std::vector<std::size_t>& offsets,
                              const std::vector<std::uint8_t>& masks) {
    ASSERT_EQ(readError(bytes, name), "(read without error)");
    const std::size_t size = bytes.size();
    for (std::size_t at : offsets) {
        for (std::uint8_t mask : masks) {
            bytes[at] ^= mask;
            std::string error = readError(bytes, name);
            bytes[at] ^= mask;
            std::string expected = name + ": damaged package: checksum mismatch";
            if (at >= 12 && at < 16)
                expected = sizeMessage(name, size, rt::getU32(&bytes[12]) ^ std::uint32_t(mask) << 8 * (at - 12));
            EXPECT_EQ(error, expected) << "byte " << at << " ^ " << int(mask);
        }
    }
    for (std::size_t cut :
         {std::size_t(0), std::size_t(15), std::size_t(16), rt::kPackageHeaderSize, size / 2, size - 1}) {
        std::string expected =
            cut < rt::kUncheckedHeaderSize ? name + ": truncated header" : sizeMessage(name, cut, size);
        EXPECT_EQ(readError(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), name), expected)
            << "cut at " << cut;
    }
    for (std::size_t added : {1, 4096}) {
        Bytes longer = bytes;
        longer.resize(size + added, 0);
        EXPECT_EQ(readError(longer, name), sizeMessage(name, size + added, size)) << added << " bytes added";
    }
}

// The small fixture, its table plain and packed: every byte, its lowest bit, its highest, all of them.
TEST(PackageIntegrity, EveryChangedByteCutAndAdditionOfTheFixtureIsRefused) {
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        Bytes good = packaging::writePackage(sample::library(), {.packTable = packed});
        std::vector<std::size_t> every(good.size());
        for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
        expectEveryDamageRefused(good, "fixture.tdm", every, {0x01, 0x80, 0xff});
    }
}

// The packages as the build makes them, for the desktop (a language's overlay too) and for a
// page: every header byte and a few hundred offsets spread over the rest.
TEST(PackageIntegrity, ChangedBytesCutsAndAdditionsOfTheRealPackagesAreRefused) {
    for (std::string path :
         {std::string(TD_PACKAGE_DIR) + "/shell.tdm", std::string(TD_PACKAGE_DIR) + "/game.tdm",
          std::string(TD_PACKAGE_DIR) + "/ar/game.tdm", std::string(TD_BINARY_DIR) + "/packages-light/1x/shell.tdm",
          std::string(TD_BINARY_DIR) + "/packages-light/1x/game.tdm"}) {
        SCOPED_TRACE(path);
        Bytes good = readFile(path);
        std::vector<std::size_t> offsets;
        for (std::size_t at = 0; at < rt::kPackageHeaderSize; ++at) offsets.push_back(at);
        for (std::size_t i = 0; i < 300; ++i)
            offsets.push_back(rt::kPackageHeaderSize + (good.size() - 1 - rt::kPackageHeaderSize) * i / 299);
        expectEveryDamageRefused(good, path.substr(path.rfind('/') + 1), offsets, {0x01, 0x80});
    }
}

// The version field set to any other value, older ones included, does not pass round the
// checksum: the sum tells that the field was damaged.
TEST(PackageIntegrity, ADamagedVersionFieldIsRefusedAsDamage) {
    for (bool packed : {false, true}) {
        Bytes good = packaging::writePackage(sample::library(), {.packTable = packed});
        const std::uint32_t own = rt::getU32(&good[4]);
        for (std::uint32_t version : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0x104u, 0xffffffffu}) {
            if (version == own) continue;
            Bytes b = good;
            for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(version >> (8 * i));
            EXPECT_EQ(readError(b, "fixture.tdm"), "fixture.tdm: damaged package: checksum mismatch")
                << "version " << own << " made " << version;
        }
    }
}

}  // namespace
