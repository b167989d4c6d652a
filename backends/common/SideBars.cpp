#include "backends/common/SideBars.hpp"

#include <algorithm>
#include <cmath>

#include "backends/common/ChangedAreas.hpp"

namespace backend {

namespace {

constexpr int kThumbUnits = 2;            // stage units a backdrop's thumb texel spans each way
constexpr std::size_t kThumbsKept = 6;    // backdrops whose thumbs are kept (a screen that comes back)
constexpr double kTexelUnits = 2;         // stage units a texel of the bars' pictures spans
constexpr double kBlurNear = 1.5;         // half the stretch of edge averaged right beside the stage
constexpr double kBlurGrowth = 0.8;       // and how much more for each unit farther out
constexpr double kDarken = 0.3;           // how much darker the farthest bars are
constexpr double kDarkenUnits = 220;      // over how many units they get there
constexpr double kEdgeDepths[] = {1, 3};  // units into the stage at which each edge is sampled

std::uint64_t g_versions = 0;  // every bar picture ever made has a number of its own

bool coversStage(const rt::DrawItem& item) {
    if (!item.image || item.alpha <= 0 || item.transform.b != 0 || item.transform.c != 0) return false;
    rt::Rect r = item.transform.mapRect(item.image->bounds);
    constexpr double kSlack = 0.5;
    return r.x <= kSlack && r.y <= kSlack && r.right() >= kStageWidth - kSlack && r.bottom() >= kStageHeight - kSlack;
}

bool sameLayout(const Layout& a, const Layout& b) {
    return a.outputWidth == b.outputWidth && a.outputHeight == b.outputHeight && a.stage == b.stage &&
           a.banner == b.banner;
}

double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

}  // namespace

void SideBars::Edge::mean(double from, double to, double out[3]) const {
    const int n = units();
    from = std::clamp(from, 0.0, n - 1e-6);
    to = std::clamp(to, from + 1e-6, double(n));
    // The running sum at a fraction of a unit, in a straight line between its entries.
    auto sumAt = [&](double x, int c) {
        int i = std::min(int(x), n - 1);
        double lo = sums[std::size_t(i) * 3 + c], hi = sums[std::size_t(i + 1) * 3 + c];
        return lo + (x - i) * (hi - lo);
    };
    for (int c = 0; c < 3; ++c) out[c] = (sumAt(to, c) - sumAt(from, c)) / (to - from);
}

const SideBars::Thumb& SideBars::thumbOf(const rt::ImageDef& image, int density) {
    for (auto it = thumbs_.begin(); it != thumbs_.end(); ++it)
        if (it->image == &image && it->name == image.name) {
            thumbs_.splice(thumbs_.begin(), thumbs_, it);
            return thumbs_.front();
        }
    const rt::Rect& b = image.bounds;
    Thumb t{&image,
            image.name,
            std::max(1, int(std::ceil(b.width / kThumbUnits))),
            std::max(1, int(std::ceil(b.height / kThumbUnits))),
            {}};
    t.rgba.assign(std::size_t(t.width) * std::size_t(t.height) * 4, 0);
    // The raster the stage is drawn from, decoded now for the frame about to be drawn anyway.
    // Each texel the mean of the four pixels round its middle: the bars blur the edges far
    // more than that, and a picture's every pixel would take a frame's time on a phone.
    const rt::Raster* r = image.usableRaster(density);
    if (r && r->width > 0 && r->height > 0) {
        const double perX = r->width / b.width, perY = r->height / b.height;
        std::uint8_t* out = t.rgba.data();
        for (int ty = 0; ty < t.height; ++ty) {
            const int y0 = std::clamp(int(std::floor((ty + 0.5) * kThumbUnits * perY - 0.5)), 0, r->height - 1);
            const int y1 = std::min(y0 + 1, r->height - 1);
            for (int tx = 0; tx < t.width; ++tx, out += 4) {
                const int x0 = std::clamp(int(std::floor((tx + 0.5) * kThumbUnits * perX - 0.5)), 0, r->width - 1);
                const int x1 = std::min(x0 + 1, r->width - 1);
                auto pixel = [&](int x, int y) {
                    return &r->rgba[(std::size_t(y) * std::size_t(r->width) + std::size_t(x)) * 4];
                };
                const std::uint8_t *a = pixel(x0, y0), *bb = pixel(x1, y0), *c = pixel(x0, y1), *d = pixel(x1, y1);
                for (int k = 0; k < 4; ++k) out[k] = std::uint8_t((a[k] + bb[k] + c[k] + d[k] + 2) / 4);
            }
        }
    }
    thumbs_.push_front(std::move(t));
    return thumbs_.front();
}

void SideBars::sampleEdges() {
    std::vector<const Thumb*> layers;
    for (const rt::DrawItem& item : backdrop_) layers.push_back(&thumbOf(*item.image, layout_.density));
    std::vector<rt::Matrix> toPicture;
    for (const rt::DrawItem& item : backdrop_) toPicture.push_back(item.transform.inverted());
    // The backdrop's colour at a stage point, over the black under the stage.
    auto backdropAt = [&](rt::Point p, double out[3]) {
        out[0] = out[1] = out[2] = 0;
        for (std::size_t l = 0; l < backdrop_.size(); ++l) {
            const Thumb& t = *layers[l];
            const rt::Rect& b = backdrop_[l].image->bounds;
            rt::Point q = toPicture[l].apply(p);
            int x = int(std::floor((q.x - b.x) / kThumbUnits)), y = int(std::floor((q.y - b.y) / kThumbUnits));
            if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
            const std::uint8_t* texel = &t.rgba[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4];
            const double weight = backdrop_[l].alpha / 255, cover = texel[3] * weight;
            for (int c = 0; c < 3; ++c) out[c] = out[c] * (1 - cover) + texel[c] * weight;
        }
    };
    for (int e = 0; e < 4; ++e) {
        const bool alongY = e < 2;
        const int n = alongY ? kStageHeight : kStageWidth;
        Edge& edge = edges_[std::size_t(e)];
        edge.sums.assign(std::size_t(n + 1) * 3, 0.0);
        for (int i = 0; i < n; ++i) {
            double total[3] = {0, 0, 0};
            for (double depth : kEdgeDepths) {
                double across = e == 0 || e == 2 ? depth : (alongY ? kStageWidth : kStageHeight) - depth;
                rt::Point p = alongY ? rt::Point{across, i + 0.5} : rt::Point{i + 0.5, across};
                double c[3];
                backdropAt(p, c);
                for (int k = 0; k < 3; ++k) total[k] += c[k] / std::size(kEdgeDepths);
            }
            for (int k = 0; k < 3; ++k)
                edge.sums[std::size_t(i + 1) * 3 + k] = edge.sums[std::size_t(i) * 3 + k] + total[k];
        }
    }
}

Colour SideBars::dressingAt(rt::Point p) const {
    if (!dressed()) return kBarColour;
    const double dx = p.x < 0 ? -p.x : std::max(0.0, p.x - kStageWidth);
    const double dy = p.y < 0 ? -p.y : std::max(0.0, p.y - kStageHeight);
    const double far = std::hypot(dx, dy), reach = kBlurNear + kBlurGrowth * far;
    double side[3] = {0, 0, 0}, band[3] = {0, 0, 0};
    if (dx > 0) {
        double along = std::clamp(p.y, 0.0, double(kStageHeight));
        edges_[p.x < 0 ? 0 : 1].mean(along - reach, along + reach, side);
    }
    if (dy > 0 || dx == 0) {
        double along = std::clamp(p.x, 0.0, double(kStageWidth));
        edges_[p.y < kStageHeight / 2.0 ? 2 : 3].mean(along - reach, along + reach, band);
    }
    // Beyond a corner the two edges meet, each weighing as much as the point lies beyond it.
    const double w = dx > 0 && dy > 0 ? dx / (dx + dy) : dx > 0 ? 1 : 0;
    const double shade = 255 * (1 - kDarken * smooth(far / kDarkenUnits));
    auto channel = [&](int c) {
        return std::uint8_t(std::clamp(std::lround((w * side[c] + (1 - w) * band[c]) * shade), 0L, 255L));
    };
    return {channel(0), channel(1), channel(2), 255};
}

void SideBars::makeRegions() {
    regions_.clear();
    const Layout& l = layout_;
    const PixelRect& s = l.stage;
    const PixelRect parts[] = {
        {0, 0, l.outputWidth, s.y},                                 // above
        {0, s.y + s.h, l.outputWidth, l.outputHeight - s.y - s.h},  // below
        {0, s.y, s.x, s.h},                                         // left
        {s.x + s.w, s.y, l.outputWidth - s.x - s.w, s.h},           // right
    };
    const int texel = std::max(1, int(std::lround(kTexelUnits * l.scale)));
    for (const PixelRect& to : parts) {
        if (to.w <= 0 || to.h <= 0) continue;
        Region r;
        r.to = to;
        if (dressed()) {
            r.width = (to.w + texel - 1) / texel;
            r.height = (to.h + texel - 1) / texel;
            r.rgba.resize(std::size_t(r.width) * std::size_t(r.height) * 4);
            r.version = ++g_versions;
            std::uint8_t* out = r.rgba.data();
            for (int y = 0; y < r.height; ++y) {
                double py = to.y + (y + 0.5) * to.h / r.height;
                for (int x = 0; x < r.width; ++x, out += 4) {
                    double px = to.x + (x + 0.5) * to.w / r.width;
                    Colour c = dressingAt({(px - s.x) / l.scaleX(), (py - s.y) / l.scaleY()});
                    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 255;
                }
            }
        }
        regions_.push_back(std::move(r));
    }
}

bool SideBars::follow(const rt::DrawList& stage, const Layout& layout) {
    rt::DrawList covering;
    for (const rt::DrawItem& item : stage)
        if (coversStage(item)) covering.push_back(item);
    const bool sameBackdrop = covering.size() == backdrop_.size() &&
                              std::equal(covering.begin(), covering.end(), backdrop_.begin(), sameItem);
    if (laidOut_ && sameBackdrop && sameLayout(layout, layout_)) return false;
    backdrop_ = std::move(covering);
    layout_ = layout;
    laidOut_ = regionsStale_ = true;
    edgesStale_ = edgesStale_ || !sameBackdrop;
    return true;
}

void SideBars::make() {
    if (edgesStale_ && dressed()) sampleEdges();
    if (edgesStale_) {
        while (thumbs_.size() > std::max<std::size_t>(kThumbsKept, backdrop_.size())) thumbs_.pop_back();
        edgesStale_ = false;
    }
    if (regionsStale_) makeRegions();
    regionsStale_ = false;
}

void SideBars::paint(Canvas& canvas, const PixelRect* area) {
    make();
    for (const Region& r : regions_) {
        if (area && intersect(r.to, *area).w <= 0) continue;
        if (r.rgba.empty()) canvas.fillRect(r.to.x, r.to.y, r.to.w, r.to.h, kBarColour);
        else canvas.drawPixels({r.width, r.height, r.rgba.data(), r.version}, r.to.x, r.to.y, r.to.w, r.to.h);
    }
}

}  // namespace backend
