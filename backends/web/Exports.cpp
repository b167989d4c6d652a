// The functions the page script calls: one app per page, made by td_start. Every call comes
// from a browser event handler or an animation frame, on the page's one thread.

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "Settings.hpp"
#include "backends/web/PageAbi.hpp"
#include "backends/web/WebApp.hpp"

namespace {
std::unique_ptr<web::WebApp> g_app;
bool g_clearAudio = false;
bool g_calmMotion = false;  // the page says so before the app is made, and whenever it changes
}  // namespace

extern "C" {

// The picture density (1 or 2) that a drawing area of `width` x `height` device pixels draws
// at: the page fetches the packages made for it (packages/1x/ or packages/2x/).
EMSCRIPTEN_KEEPALIVE int td_picture_density(int width, int height) {
    return backend::computeLayout(width, height).density;
}

// `askForCheck`: the page's address asks for the grown-up check (for tests of a build that
// has it off). It can only turn the check on: a build made with it stays with it.
// `adNetwork`: the host page gave a publisher's ad network (window.turkeyDinnerAds). `lang`:
// the language the page picked (null or unknown: English, as the game's words and packages go).
EMSCRIPTEN_KEEPALIVE void td_start(const char* packagesFolder, int pageSize, int askForCheck, int adNetwork,
                                   const char* lang) {
    if (g_app) return;
    g_app = std::make_unique<web::WebApp>(packagesFolder, pageSize, settings::kGrownUpCheck || askForCheck != 0,
                                          adNetwork != 0, lang ? lang : "");
    g_app->setCalmMotion(g_calmMotion);
    g_app->start();
}

EMSCRIPTEN_KEEPALIVE void td_package_progress(int id, double loaded, double total) {
    g_app->packages().progress(id, std::size_t(loaded), std::size_t(total));
}
// Takes the bytes (allocated with malloc by the page script).
EMSCRIPTEN_KEEPALIVE void td_package_done(int id, std::uint8_t* bytes, int length) {
    std::vector<std::uint8_t> v(bytes, bytes + length);
    std::free(bytes);
    g_app->packages().done(id, std::move(v));
}
EMSCRIPTEN_KEEPALIVE void td_package_failed(int id, const char* why) { g_app->packages().failed(id, why); }

EMSCRIPTEN_KEEPALIVE int td_frame(double nowMs) { return g_app->frame(nowMs); }
EMSCRIPTEN_KEEPALIVE const float* td_quads() { return g_app->quads().data(); }
EMSCRIPTEN_KEEPALIVE int td_pointer_visible() { return g_app->systemPointerShown(); }

EMSCRIPTEN_KEEPALIVE void td_resize(int width, int height) { g_app->resize(width, height); }
// The layout in device pixels: x y w h of the banner strip, then of the stage (PageAbi.hpp).
EMSCRIPTEN_KEEPALIVE int td_layout(int i) {
    const backend::Layout& l = g_app->layout();
    const backend::PixelRect& r = i < web::kLayoutStage ? l.banner : l.stage;
    switch (i - (i < web::kLayoutStage ? web::kLayoutBanner : web::kLayoutStage)) {
        case 0: return r.x;
        case 1: return r.y;
        case 2: return r.w;
        default: return r.h;
    }
}
EMSCRIPTEN_KEEPALIVE void td_textures_lost() { g_app->texturesLost(); }

EMSCRIPTEN_KEEPALIVE void td_pointer_move(double x, double y) { g_app->pointerMove(x, y); }
EMSCRIPTEN_KEEPALIVE int td_pointer_down(double x, double y) { return g_app->pointerDown(x, y); }
EMSCRIPTEN_KEEPALIVE void td_pointer_up(double x, double y) { g_app->pointerUp(x, y); }
EMSCRIPTEN_KEEPALIVE void td_pointer_leave() { g_app->pointerLeave(); }
EMSCRIPTEN_KEEPALIVE void td_key(unsigned code) { g_app->key(code); }
EMSCRIPTEN_KEEPALIVE void td_set_hidden(int hidden, double nowMs) { g_app->setHidden(hidden != 0, nowMs); }
EMSCRIPTEN_KEEPALIVE void td_calm_motion(int calm) {
    g_calmMotion = calm != 0;
    if (g_app) g_app->setCalmMotion(g_calmMotion);
}
EMSCRIPTEN_KEEPALIVE void td_ad_gone() { g_app->adGone(); }
EMSCRIPTEN_KEEPALIVE void td_banner_height(int pixels) { g_app->setBannerHeight(pixels); }


EMSCRIPTEN_KEEPALIVE void td_audio_output(int on) { g_app->setAudioOutput(on != 0); }
EMSCRIPTEN_KEEPALIVE int td_audio_pump(int queued) { return g_app->pumpAudio(queued, g_clearAudio); }
EMSCRIPTEN_KEEPALIVE const std::int16_t* td_audio() { return g_app->audio().data(); }
EMSCRIPTEN_KEEPALIVE int td_audio_clear() { return g_clearAudio; }

}  // extern "C"
