/*
 * Builds a stage of moving pictures and hands back one draw list per step. The pictures share one
 * library image, computed here from ellipses at two densities, so no asset has to be loaded.
 * step() advances the runtime by a frame, during which the listener added in the constructor moves
 * the sprites, and then refills the list. Starting positions, speeds and bounces draw on one
 * seeded generator, so a run repeats exactly only if the same setCount() and step() calls come in
 * the same order.
 */
#include "SpriteScene.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/events/Events.hpp"

namespace bench {

namespace {
constexpr double kWidth = 800, kHeight = 480, kGravity = 0.5;
constexpr int kSpriteW = 26, kSpriteH = 37;

// Coverage of the rabbit's shape at a point in sprite units (origin top left): signed distance
// to the nearest of its ellipses, negative inside.
double shapeDistance(double x, double y) {
    // Scales the point so that the ellipse becomes a unit circle, then turns the excess over
    // radius 1 back into sprite units with the smaller radius. The result is exact for a circle
    // and approximate elsewhere; the body's centre gives (0 - 1) * 8.5 = -8.5.
    auto ellipse = [&](double cx, double cy, double rx, double ry) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
    double body = ellipse(13, 28, 11, 8.5);
    double head = ellipse(13, 16, 7.5, 6.5);
    double ear1 = ellipse(9.5, 6, 2.6, 6);
    double ear2 = ellipse(16.5, 6, 2.6, 6);
    return std::min({body, head, ear1, ear2});
}

rt::Raster rabbit(int density) {
    rt::Raster r;
    r.width = kSpriteW * density;
    r.height = kSpriteH * density;
    r.rgba.resize(std::size_t(r.width) * std::size_t(r.height) * 4);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            double x = (i + 0.5) / density, y = (j + 0.5) / density;
            double d = shapeDistance(x, y);
            // d * density is the distance in pixels, so coverage ramps over one pixel: 1 from half
            // a pixel inside, 0.5 on the edge, 0 from half a pixel outside.
            double cover = std::clamp(0.5 - d * density, 0.0, 1.0);
            bool outline = d > -1.2;
            bool eye = std::hypot(x - 10.5, y - 15) < 1.1 || std::hypot(x - 15.5, y - 15) < 1.1;
            std::uint8_t rgb[3] = {250, 246, 238};
            if (outline || eye) rgb[0] = 92, rgb[1] = 58, rgb[2] = 40;
            std::uint8_t* p = &r.rgba[(std::size_t(j) * std::size_t(r.width) + std::size_t(i)) * 4];
            // Colour is premultiplied by coverage: at 0.5 a channel of 250 is stored as 125,
            // beside an alpha of 128.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::lround(rgb[c] * cover));
            p[3] = std::uint8_t(std::lround(255 * cover));
        }
    return r;
}
}  // namespace

double SeededRandom::operator()() {
    seed_ += 0x6d2b79f5u;
    std::uint32_t t = seed_;
    t = (t ^ (t >> 15)) * (1u | t);
    t = (t + (t ^ (t >> 7)) * (61u | t)) ^ t;
    // The unsigned arithmetic wraps at 32 bits, and dividing by 2^32 keeps the result at 0 or more
    // and below 1.
    return double(t ^ (t >> 14)) / 4294967296.0;
}

std::shared_ptr<rt::Library> spriteLibrary() {
    auto lib = std::make_shared<rt::Library>();
    rt::ImageDef image;
    image.name = "rabbit";
    image.bounds = {-kSpriteW / 2.0, -double(kSpriteH), double(kSpriteW), double(kSpriteH)};
    image.decoded1x = std::make_shared<rt::Raster>(rabbit(1));
    image.decoded2x = std::make_shared<rt::Raster>(rabbit(2));
    lib->images.push_back(std::move(image));
    lib->index();
    return lib;
}

SpriteScene::SpriteScene() : runtime_(platform_, {"", 1}), layer_(rt::make<rt::Sprite>()) {
    runtime_.stage().addChild(layer_);
    layer_->addEventListener(rt::events::ENTER_FRAME, rt::Handler(this, &SpriteScene::update));
}

SpriteScene::~SpriteScene() = default;

void SpriteScene::setCount(int n) {
    while (count() < n) {
        auto picture = rt::make<rt::Picture>(library_, 0);
        picture->setX(random_() * kWidth);
        picture->setY(random_() * kHeight * 0.5);
        double speedX = random_() * 10;
        double speedY = random_() * 10 - 5;
        layer_->addChild(picture);
        sprites_.push_back({std::move(picture), speedX, speedY});
    }
    while (count() > n) {
        // The newest sprites go first, so those that stay keep their position and speed. The
        // generator is not rewound.
        layer_->removeChild(*sprites_.back().picture);
        sprites_.pop_back();
    }
}

// The peer's update rule, step for step.
void SpriteScene::update(rt::Event&) {
    for (Sprite& s : sprites_) {
        // The position uses the speed from before this frame's gravity. From y 478 at speed 10, y
        // reaches 488 and is set to 480, while the speed becomes 10.5 * -0.85 = -8.925.
        double x = s.picture->x() + s.speedX, y = s.picture->y() + s.speedY;
        s.speedY += kGravity;
        if (x > kWidth) {
            s.speedX *= -1;
            x = kWidth;
        } else if (x < 0) {
            s.speedX *= -1;
            x = 0;
        }
        if (y > kHeight) {
            s.speedY *= -0.85;
            y = kHeight;
            if (random_() > 0.5) s.speedY -= random_() * 6;
        } else if (y < 0) {
            s.speedY = 0;
            y = 0;
        }
        s.picture->setX(x);
        s.picture->setY(y);
    }
}

const rt::DrawList& SpriteScene::step() {
    runtime_.advanceFrames(1);
    // The list is reused, so the returned reference shows the new frame after the next step().
    runtime_.drawList(list_);
    return list_;
}

}  // namespace bench
