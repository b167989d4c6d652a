/*
 * Carries C++ calls over to methods of `Module.page` in JavaScript. The EM_JS functions hold the
 * JavaScript bodies; the functions and classes of web::js wrap them, passing strings as C pointers
 * and colours as one packed number. Text is copied into a JavaScript string by UTF8ToString, while
 * pixels and triangle corners cross as views of the module's memory, with no copy made here.
 * `Module.page` has to be in place before the first call.
 */
#include "backends/web/Js.hpp"

#include <emscripten.h>

namespace {
EM_JS(void, jsTrace, (const char* text), { Module.page.trace(UTF8ToString(text)); });
EM_JS(void, jsWarn, (const char* text), { Module.page.warn(UTF8ToString(text)); });
EM_JS(void, jsLine, (const char* text), { Module.page.line(UTF8ToString(text)); });
EM_JS(int, jsOpen, (const char* address), { return Module.page.open(UTF8ToString(address)) ? 1 : 0; });
EM_JS(void, jsFetch, (int request, const char* url), { Module.page.fetchPackage(request, UTF8ToString(url)); });
EM_JS(void, jsMakePage, (int page, int width, int height), { Module.page.renderer.makePage(page, width, height); });
// `rgba` is a byte address, which is also its index in HEAPU8. The subarray is a view and not a
// copy, so the page must use or copy the texels before the call returns. A 10 x 4 raster spans 160
// bytes.
EM_JS(void, jsPutTexels, (int page, int x, int y, int width, int height, const void* rgba), {
    Module.page.renderer.putTexels(page, x, y, width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
});
EM_JS(void, jsQuit, (), { Module.page.quit(); });
EM_JS(void, jsFailed, (), { Module.page.appFailed(); });
EM_JS(void, jsAdInit, (const char* id), { Module.page.publisher.init(UTF8ToString(id)); });
EM_JS(void, jsAdBanner, (), { Module.page.publisher.showBanner(); });
EM_JS(void, jsAdInterstitial, (const char* id), { Module.page.publisher.showInterstitial(UTF8ToString(id)); });
EM_JS(void, jsAdsClear, (), { Module.page.ads.clear(); });
EM_JS(void, jsAdsRect, (int x, int y, int w, int h, unsigned rgba), { Module.page.ads.rect(x, y, w, h, rgba); });
// HEAPF32 is indexed by float, so the byte address is divided by four: address 4096 becomes index
// 1024. A triangle takes six floats (x and y of three corners), so two triangles span 12.
EM_JS(void, jsAdsTriangles, (const float* corners, int count, unsigned rgba), {
    Module.page.ads.triangles(HEAPF32.subarray(corners >> 2, (corners >> 2) + count * 6), rgba);
});
EM_JS(int, jsAdsMeasure, (const char* text, int px), { return Module.page.ads.measure(UTF8ToString(text), px); });
EM_JS(void, jsAdsText, (const char* text, int px, unsigned rgba, int cx, int cy), {
    Module.page.ads.text(UTF8ToString(text), px, rgba, cx, cy);
});
// The page keeps what it made of the pixels by their version, a number that never comes back
// (a double holds it exactly far beyond what a session makes).
EM_JS(void, jsAdsPixels, (double version, int width, int height, const void* rgba, int x, int y, int w, int h), {
    Module.page.ads.pixels(version, width, height, HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, w, h);
});

// Red goes in the top byte and alpha in the lowest: r 255, g 128, b 0, a 255 gives 0xFF8000FF.
// WebAssembly hands 32-bit integers to JavaScript as signed, so a red of 128 or more arrives there
// as a negative number with the same bits.
unsigned packed(backend::Colour c) {
    return unsigned(c.r) << 24 | unsigned(c.g) << 16 | unsigned(c.b) << 8 | unsigned(c.a);
}
}  // namespace

namespace web::js {

void trace(const std::string& text) { jsTrace(text.c_str()); }
void warn(const std::string& text) { jsWarn(text.c_str()); }
void line(const std::string& text) { jsLine(text.c_str()); }
bool open(const std::string& address) { return jsOpen(address.c_str()) != 0; }
void fetch(int request, const std::string& url) { jsFetch(request, url.c_str()); }
void makePage(int page, int width, int height) { jsMakePage(page, width, height); }
void putTexels(int page, int x, int y, const rt::Raster& r) {
    jsPutTexels(page, x, y, r.width, r.height, r.rgba.data());
}
void quit() { jsQuit(); }
void failed() { jsFailed(); }

void PageAdNetwork::initialize(const std::string& bannerUnitId) { jsAdInit(bannerUnitId.c_str()); }
void PageAdNetwork::showBanner() { jsAdBanner(); }
void PageAdNetwork::showInterstitial(const std::string& unitId) { jsAdInterstitial(unitId.c_str()); }

void AdCanvas::clear() { jsAdsClear(); }
void AdCanvas::fillRect(int x, int y, int w, int h, backend::Colour c) { jsAdsRect(x, y, w, h, packed(c)); }
// Expands the indexed triangles into a plain list of corners, since the page takes no index list.
// `corners_` is a member so that its memory is reused from call to call.
void AdCanvas::fillTriangles(const std::vector<backend::Vertex>& points, const std::vector<int>& indices,
                             backend::Colour c) {
    corners_.clear();
    // One or two indices left over at the end are ignored: seven indices make two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            int at = indices[i + k];
            // An index outside `points` drops the whole call, including the triangles gathered so
            // far, because the page is only called after the loop.
            if (at < 0 || std::size_t(at) >= points.size()) return;
            corners_.push_back(points[std::size_t(at)].x);
            corners_.push_back(points[std::size_t(at)].y);
        }
    jsAdsTriangles(corners_.data(), int(corners_.size() / 6), packed(c));
}
int AdCanvas::measureText(const std::string& text, int px) { return jsAdsMeasure(text.c_str(), px); }
void AdCanvas::drawText(const std::string& text, int px, backend::Colour c, int cx, int cy) {
    jsAdsText(text.c_str(), px, packed(c), cx, cy);
}

void AdCanvas::drawPixels(const backend::Pixels& p, int x, int y, int w, int h) {
    jsAdsPixels(double(p.version), p.width, p.height, p.rgba, x, y, w, h);
}

}  // namespace web::js
