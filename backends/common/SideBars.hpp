#pragma once
// The letterbox dressed with the scene. Where the output is wider or taller than the stage,
// what lies around it (the bars beside it, the bands above and below, the banner strip until
// a banner covers it) carries on the stage's backdrop: its edge colours drawn outwards, more
// blurred and a little darker the farther they go, as if the room went on out of focus, and
// the stage stays what the eye goes to. The backdrop is what covers the whole stage in the
// picture (a screen's background), so a carried item at the edge changes nothing. The bars
// are made again only when the backdrop or the layout changes; each device paints them on
// its overlay canvas, in a window and in a page alike.

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "backends/common/Canvas.hpp"
#include "backends/common/Layout.hpp"
#include "runtime/display/DrawList.hpp"

namespace backend {

// The bars where the stage has no backdrop: the page's own colour.
inline constexpr Colour kBarColour{24, 18, 14, 255};

class SideBars {
public:
    // Follows the stage's latest picture and the layout; true when the bars look different.
    // This only compares: the bars are made when they are painted next, so that a device
    // that paints none (the headless player's) spends nothing on them.
    bool follow(const rt::DrawList& stage, const Layout& layout);
    // Paints all of the output outside the stage; with `area`, only the parts that meet it.
    void paint(Canvas& canvas, const PixelRect* area = nullptr);

    // Whether a backdrop dresses the bars (else they are kBarColour).
    bool dressed() const { return !backdrop_.empty(); }
    // The dressing at a stage point outside the stage (x or y beyond 0..800, 0..480).
    Colour colourAt(rt::Point stagePoint) {
        make();
        return dressingAt(stagePoint);
    }

private:
    // A backdrop picture at a texel for each two by two units (premultiplied RGBA),
    // kept because the page lets the full pixels go once they are on the GPU.
    struct Thumb {
        const rt::ImageDef* image;
        std::string name;
        int width, height;
        std::vector<std::uint8_t> rgba;
    };
    // One edge of the stage, a unit at a time: the running sums of the backdrop's colour
    // along it (three channels an entry, from a leading zero), for means over any stretch.
    struct Edge {
        std::vector<double> sums;
        int units() const { return int(sums.size() / 3) - 1; }
        // The mean colour over [from, to) units along the edge, a stretch that meets it.
        void mean(double from, double to, double out[3]) const;
    };
    // A part of the output outside the stage and its picture.
    struct Region {
        PixelRect to;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        std::uint64_t version = 0;
    };

    // Makes what follow() found out of date.
    void make();
    const Thumb& thumbOf(const rt::ImageDef& image, int density);
    void sampleEdges();
    void makeRegions();
    Colour dressingAt(rt::Point stagePoint) const;

    rt::DrawList backdrop_;  // the pictures that cover the stage, bottom to top
    Layout layout_;
    bool laidOut_ = false, edgesStale_ = false, regionsStale_ = false;
    std::array<Edge, 4> edges_;  // left, right, top, bottom
    std::list<Thumb> thumbs_;    // the latest first
    std::vector<Region> regions_;
};

}  // namespace backend
