#pragma once
// What the house advertisements and the dressed bars are painted on: flat colour, words and
// small pictures, in output pixels, each call over what is there. Every backend draws them
// through one of these, so that they look the same in a window and in a page.

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Vertex {
    float x = 0, y = 0;
};

// A small opaque picture, RGBA row by row. `version` is new whenever the pixels are, so that
// a canvas may keep what it made of them (a texture) for as long as it is the same.
struct Pixels {
    int width = 0, height = 0;
    const std::uint8_t* rgba = nullptr;
    std::uint64_t version = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fillRect(int x, int y, int w, int h, Colour colour) = 0;
    // Triangles, three indices into `points` each, in one colour.
    virtual void fillTriangles(const std::vector<Vertex>& points, const std::vector<int>& indices, Colour colour) = 0;
    // Whether the game's typeface is at hand; without it text is neither measured nor drawn.
    virtual bool hasFont() const = 0;
    // Width in pixels of `text` drawn `pixelHeight` tall (0 without the typeface).
    virtual int measureText(const std::string& text, int pixelHeight) = 0;
    // Draws `text` `pixelHeight` tall with its box centred on (cx, cy).
    virtual void drawText(const std::string& text, int pixelHeight, Colour colour, int cx, int cy) = 0;
    // Stretches `pixels` over the rectangle at (x, y), `w` x `h`, smoothly (bilinear).
    virtual void drawPixels(const Pixels& pixels, int x, int y, int w, int h) = 0;
};

}  // namespace backend
