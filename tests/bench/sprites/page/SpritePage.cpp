// The sprite benchmark as a page: the same scene as td_spritemark, its draw list turned into
// the page's textured quads, which the page's own GPU renderer draws (page/sprites.html).
#include <emscripten.h>

#include <memory>
#include <vector>

#include "SpriteScene.hpp"
#include "backends/web/Atlas.hpp"
#include "backends/web/Js.hpp"
#include "backends/web/Quads.hpp"

namespace {
std::unique_ptr<bench::SpriteScene> g_scene;
std::unique_ptr<web::Atlas> g_atlas;
std::vector<float> g_quads;
}  // namespace

extern "C" {

// Adds or removes sprites until there are n.
EMSCRIPTEN_KEEPALIVE void sp_set_count(int n) {
    if (!g_scene) {
        g_scene = std::make_unique<bench::SpriteScene>();
        g_atlas = std::make_unique<web::Atlas>(
            web::Atlas::Upload{[](int page, int w, int h) { web::js::makePage(page, w, h); },
                               [](int page, int x, int y, const rt::Raster& r) { web::js::putTexels(page, x, y, r); }},
            1024);
    }
    g_scene->setCount(n);
}

// One frame: the runtime's tick (every sprite moves) and its draw list as quads; returns how many.
EMSCRIPTEN_KEEPALIVE int sp_frame() {
    web::buildQuads(g_scene->step(), 1, *g_atlas, g_quads, [](const rt::ImageDef&, const char*) {});
    return int(g_quads.size() / web::kQuadFloats);
}

EMSCRIPTEN_KEEPALIVE const float* sp_quads() { return g_quads.data(); }

}  // extern "C"
