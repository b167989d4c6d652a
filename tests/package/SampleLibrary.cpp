/*
 * Builds a complete library in memory for tests to use. png() makes a gradient and has stb encode
 * it, and library() calls it twice for each picture, the second time at double size. The sounds
 * come from testogg::tone. Placements refer to pictures and symbols by their position in the
 * library's lists, so those lists must keep the order the placements were written for.
 */
#include "SampleLibrary.hpp"

#include <stb_image_write.h>

#include "TestOgg.hpp"

namespace sample {

std::vector<std::uint8_t> png(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by height - 1 makes the last row reach exactly 0: six rows get 255, 204,
            // 153, 102, 51 and 0. A single row stays at 255, which also avoids a division by zero.
            std::uint8_t a = height > 1 ? std::uint8_t(255 - 255 * y / (height - 1)) : 255;
            rgba.insert(rgba.end(), {std::uint8_t(200), std::uint8_t(40 * x), std::uint8_t(100), a});
        }
    std::vector<std::uint8_t> out;
    // stb hands the encoded bytes to the callback, which appends, so the result is right however
    // many pieces they come in.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

rt::Library library() {
    rt::Library lib;
    lib.moduleName = "fixture";
    lib.mainSymbol = "Main";

    rt::ImageDef a;
    a.name = "a";
    a.bounds = {-2, -3, 4, 6};
    a.png1x = png(4, 6);
    a.png2x = png(8, 12);
    rt::ImageDef c;
    c.name = "b/c";
    c.bounds = {0, 0, 3, 3};
    c.png1x = png(3, 3);
    c.png2x = png(6, 6);
    lib.images = {a, c};

    rt::SoundDef beep, chord;
    beep.name = "Beep";
    beep.ogg = testogg::tone(44100, 1, 4410);
    chord.name = "Chord";
    chord.ogg = testogg::tone(44100, 2, 2205, 660);
    lib.sounds = {beep, chord};

    using K = rt::Placement::Kind;
    rt::Placement pa{1, K::Picture, 0, "pa", 1.5, -2.25, 2, 0.5, 45, 0.75};
    // The third value is a position in lib.symbols: 1 is Sub, as long as Sub stays second there.
    rt::Placement sub{2, K::Symbol, 1, "", 10, 20, 1, 1, 0, 1};
    rt::SymbolDef main;
    main.name = "Main";
    main.className = "MainView";
    main.frames.resize(3);
    main.frames[0].children = {pa, sub};
    main.frames[1].children = {pa, sub};
    main.frames[1].children[0].x = 3;
    main.frames[1].sounds = {0, 1};
    main.frames[2].children = {sub};
    main.labels = {{"start", 1}, {"end", 3}};

    rt::SymbolDef subDef;
    subDef.name = "Sub";
    subDef.frames.resize(1);
    subDef.frames[0].children = {{1, K::Picture, 1, "inner", 0, 0, 1, 1, 0, 1}};

    rt::SymbolDef btn;
    btn.name = "Btn";
    btn.kind = rt::SymbolDef::Kind::Button;
    btn.frames.resize(4);
    // The seventh value runs 1, 2, 3, 4, so no two of the button's frames are alike.
    for (int i = 0; i < 4; ++i) btn.frames[std::size_t(i)].children = {{1, K::Picture, 1, "", 0, 0, 1.0 + i, 1, 0, 1}};

    lib.symbols = {main, subDef, btn};
    lib.index();
    return lib;
}

}  // namespace sample
