#pragma once
// What the C++ side asks of the page script (page.js): each call goes straight to a method
// of the page object the script hands to the module before starting it.

#include <cstdint>
#include <string>
#include <vector>

#include "backends/common/Canvas.hpp"
#include "backends/common/LocalAds.hpp"
#include "runtime/loading/Library.hpp"

namespace web::js {

void trace(const std::string& text);  // the debug trace: console.log
void warn(const std::string& text);   // diagnostics: console.warn
void line(const std::string& text);   // the headless player's lines: console.debug
// Opens a web address in a new tab without a handle back to the game (noopener).
bool open(const std::string& address);
// Starts fetching `url`; the answer comes back through the exported package functions.
void fetch(int request, const std::string& url);
// The GPU renderer's texture pages.
void makePage(int page, int width, int height);
void putTexels(int page, int x, int y, const rt::Raster& raster);
// The app asked to quit: the page shows its goodbye screen.
void quit();
// The app cannot go on (a package it needs was refused; the reason is already on the
// console): the page tells the user, with a way to try again.
void failed();

// The publisher's ad network: the page's adapter (window.turkeyDinnerAds), which answers
// through td_ad_gone and td_banner_height.
class PageAdNetwork : public backend::AdNetwork {
public:
    void initialize(const std::string& bannerUnitId) override;
    void showBanner() override;
    void showInterstitial(const std::string& unitId) override;
};

// The ads' canvas over the game, in device pixels: the house ads, the check and the bars.
class AdCanvas : public backend::Canvas {
public:
    void clear();
    void fillRect(int x, int y, int w, int h, backend::Colour colour) override;
    void fillTriangles(const std::vector<backend::Vertex>& points, const std::vector<int>& indices,
                       backend::Colour colour) override;
    bool hasFont() const override { return true; }  // the page's own typeface stack
    int measureText(const std::string& text, int pixelHeight) override;
    void drawText(const std::string& text, int pixelHeight, backend::Colour colour, int cx, int cy) override;
    void drawPixels(const backend::Pixels& pixels, int x, int y, int w, int h) override;

private:
    std::vector<float> corners_;
};

}  // namespace web::js
