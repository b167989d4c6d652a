#pragma once
// The classic sprite benchmark on our runtime: N copies of a 26x37 picture on the stage, each
// with its own speed, falling under gravity and bouncing off the stage edges. One frame is the
// runtime's tick (the update runs as a frame-tick listener), the draw list, and drawing it.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Runtime.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/platform/LinePlatform.hpp"

namespace bench {

// The same small seeded generator as the peer's page, so both see the same sprites.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : seed_(seed) {}
    double operator()();

private:
    std::uint32_t seed_;
};

// A 26x37 sprite picture (a little rabbit: body, head and two ears, soft outlined edges),
// anchored at the middle of its bottom edge, at 1x and 2x.
std::shared_ptr<rt::Library> spriteLibrary();

class SpriteScene : public rt::Receiver {
public:
    SpriteScene();
    ~SpriteScene() override;

    // Adds or removes sprites until there are n.
    void setCount(int n);
    int count() const { return int(sprites_.size()); }
    // One tick of the runtime (moves every sprite) and the frame's draw list.
    const rt::DrawList& step();
    rt::Runtime& runtime() { return runtime_; }

private:
    struct Sprite {
        std::shared_ptr<rt::Picture> picture;
        double speedX, speedY;
    };
    void update(rt::Event&);

    rt::LinePlatform platform_;
    rt::Runtime runtime_;
    std::shared_ptr<rt::Library> library_ = spriteLibrary();
    std::shared_ptr<rt::Sprite> layer_;
    std::vector<Sprite> sprites_;
    SeededRandom random_{12345};
    rt::DrawList list_;
};

}  // namespace bench
