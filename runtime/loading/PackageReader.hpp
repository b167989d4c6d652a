#pragma once
// The package reader's steps, in the order readPackage() runs them: the table as it stands in
// the file, then the library assembled from it with its references checked, then the symbol
// nesting, then the pictures and sounds. Each step throws PackageError through fail().

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/loading/Library.hpp"
#include "runtime/loading/PackageFormat.hpp"

namespace rt::package {

struct Blob {
    std::uint32_t offset = 0, length = 0;
};
struct RawImage {
    std::uint32_t name;
    Rect bounds;
    Blob png[2];
};
struct RawSound {
    std::uint32_t name;
    Blob ogg;
};
struct RawSymbol {
    std::uint32_t name;
    std::uint8_t kind;
    std::uint32_t className, frames, labels;
};
struct RawFrame {
    std::uint32_t placements, sounds;
};
struct RawPlacement {
    std::uint32_t key;
    std::uint8_t kind;
    std::uint32_t ref, name;
    double v[6];
};
struct RawLabel {
    std::uint32_t name, frame;
};

// The table of one file, its counts agreeing with each other and every blob inside the data.
struct Table {
    std::span<const std::uint8_t> bytes;
    std::string file;
    std::uint32_t tableSize = 0, fileSize = 0;

    std::vector<std::string> strings;
    std::uint32_t moduleName = 0, mainSymbol = kNoString;
    std::uint32_t densities = kDensity1x | kDensity2x;
    std::vector<RawImage> images;
    std::vector<RawSound> sounds;
    std::vector<RawSymbol> symbols;
    std::vector<RawFrame> frames;
    std::vector<RawPlacement> placements;
    std::vector<std::uint32_t> frameSounds;
    std::vector<RawLabel> labels;

    [[noreturn]] void fail(const std::string& what) const { throw PackageError(file + ": " + what); }
    // A string for messages, whether or not the reference is good.
    std::string safeString(std::uint32_t index) const {
        return index < strings.size() ? strings[index] : "#" + std::to_string(index);
    }
    // The bytes of a blob that readTable() checked.
    std::vector<std::uint8_t> blob(const Blob& b) const {
        auto first = bytes.begin() + std::ptrdiff_t(tableSize) + std::ptrdiff_t(b.offset);
        return {first, first + b.length};
    }
};

Table readTable(std::span<const std::uint8_t> bytes, const std::string& fileName);
// Names, kinds, references and labels into `lib`; the pictures' and sounds' bytes stay out.
void assemble(const Table& table, Library& lib);
// No symbol contains itself, and none nests deeper than kMaxSymbolNesting.
void checkNesting(const Table& table, const Library& lib);
// The pictures' PNG bytes (checked down to their headers) and the sounds, decoded.
void loadData(const Table& table, Library& lib);

}  // namespace rt::package
