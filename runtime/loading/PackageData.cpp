// The pictures' and sounds' bytes: a picture's PNG header must match its bounds at each
// density, and the sounds' streams must be sound and state lengths within one budget for the
// whole package (their audio is decoded as it is played).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <stb_image.h>

#include "runtime/loading/PackageReader.hpp"

namespace rt::package {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void checkPng(const Table& table, const ImageDef& im, int density) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::vector<std::uint8_t>& png = density == 1 ? im.png1x : im.png2x;
    std::string what = "picture " + im.name + ": " + std::to_string(density) + "x ";
    int w = 0, h = 0, comp = 0;
    if (png.empty()) table.fail(what + "PNG missing");
    // The length tests come before the signature is compared and before the size is narrowed to
    // the int that stb takes. Only the image information is read here, not the pixels.
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin()) || png.size() > std::size_t(INT_MAX) ||
        !stbi_info_from_memory(png.data(), int(png.size()), &w, &h, &comp))
        table.fail(what + "data is not a PNG");
    // Up to one pixel of difference is allowed, which leaves room for fractional bounds: a width
    // of 10.4 at 2x gives 20.8, so 20 and 21 pass while 19 and 22 fail.
    if (std::abs(w - im.bounds.width * density) > 1 || std::abs(h - im.bounds.height * density) > 1)
        table.fail(what + "PNG is " + std::to_string(w) + "x" + std::to_string(h) + " pixels for bounds " +
                   number(im.bounds.width) + "x" + number(im.bounds.height));
}

}  // namespace

void loadData(const Table& table, Library& lib) {
    for (std::size_t i = 0; i < lib.images.size(); ++i) {
        ImageDef& im = lib.images[i];
        im.png1x = table.blob(table.images[i].png[0]);
        im.png2x = table.blob(table.images[i].png[1]);
        for (int density : {1, 2}) {
            // The densities 1 and 2 are also their own flag bits, so a mask of 3 asks for both.
            if (table.densities & std::uint32_t(density)) {
                checkPng(table, im, density);
            } else if (!(density == 1 ? im.png1x : im.png2x).empty()) {
                table.fail("picture " + im.name + ": " + std::to_string(density) + "x PNG in a package without " +
                           std::to_string(density) + "x pictures");
            }
        }
    }
    // 600 seconds make 26460000 frames, shared by all sounds: after one of 100 seconds, 22050000
    // are left. check() refuses a sound longer than what is left, so the budget cannot fall below
    // zero.
    double budget = kMaxSoundSeconds * 44100;
    for (std::size_t i = 0; i < lib.sounds.size(); ++i) {
        SoundDef& s = lib.sounds[i];
        s.ogg = table.blob(table.sounds[i].ogg);
        try {
            s.check(std::size_t(budget));
        } catch (const PackageError& e) {
            // check() names the sound but not the file, so its message is passed on through the
            // table's own fail().
            table.fail(e.what());
        }
        budget -= double(s.frames);
    }
}

}  // namespace rt::package
