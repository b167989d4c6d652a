#pragma once
// The kitchen screen's art from the real game package, as a plain clip without its play, with
// helpers to set its parts by path, render it and write pictures of it. Used by the art tests
// and by the kitchen picture gallery.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "backends/headless/Png.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/SimpleButton.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/GamePackage.hpp"

namespace kitchen {

constexpr std::uint32_t kBackdrop = 0xff00ffff;  // magenta: nothing of the kitchen is this colour

// The screen symbol as a plain clip, so that its art is seen as placed, without the play.
struct KitchenArt : rt::MovieClip {};

inline std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string p; std::getline(in, p, '/');) parts.push_back(p);
    return parts;
}

// Bounds of what is shown (visible and not transparent) of a subtree, in `space`.
inline rt::Rect shownBounds(rt::DisplayObject& o, const rt::DisplayObject* space) {
    if (!o.visible() || o.alpha() <= 0) return {};
    rt::DisplayObjectContainer* c = o.asContainer();
    if (!c || dynamic_cast<rt::SimpleButton*>(&o)) return o.getBounds(space);
    rt::Rect r;
    for (auto& k : c->children()) r = r.united(shownBounds(*k, space));
    return r;
}

// The kitchen screen's art on a stage of its own, set out by hand.
struct KitchenScene {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {TD_PACKAGE_DIR, 1}};
    std::shared_ptr<rt::MovieClip> screen;

    // Throws when the game package or its kitchen cannot be had.
    KitchenScene() {
        fixture::loadGame(runtime);
        runtime.symbols().registerClass<KitchenArt>("ScreenKitchen");
        screen = std::dynamic_pointer_cast<rt::MovieClip>(runtime.symbols().instantiate("ScreenKitchen"));
        if (!screen || !screen->symbol() || screen->symbol()->name != "ScreenKitchen")
            throw std::runtime_error("the game package has no ScreenKitchen clip");
        runtime.stage().addChild(screen);
    }

    // A descendant by its path of instance names ("oven/door/turkey_oven").
    template <class T = rt::MovieClip>
    std::shared_ptr<T> at(const std::string& path) {
        std::shared_ptr<rt::DisplayObject> o = screen;
        for (const std::string& name : split(path)) {
            rt::DisplayObjectContainer* c = o ? o->asContainer() : nullptr;
            o = c ? c->getChildByName(name) : nullptr;
        }
        auto t = std::dynamic_pointer_cast<T>(o);
        if (!t) throw std::runtime_error("no " + path + " of the expected kind");
        return t;
    }
    void show(const std::string& path, bool on = true) { at<rt::DisplayObject>(path)->setVisible(on); }
    void hide(const std::string& path) { show(path, false); }
    void stopAt(const std::string& path, const std::string& label) { at(path)->gotoAndStop(label); }
    void stopAt(const std::string& path, int frame) { at(path)->gotoAndStop(frame); }
    int lastFrame(const std::string& path) { return at(path)->totalFrames(); }
    rt::Point placeOf(const std::string& path) {
        auto o = at<rt::DisplayObject>(path);
        return o->parent()->localToGlobal({o->x(), o->y()});
    }

    // What the screen looks like once set up, before the first step.
    void startState() {
        for (const char* dish : {"turkey_dish", "turkey_dish_dummy"}) {
            std::string d = dish;
            stopAt(d + "/spoon", 1);
            hide(d + "/spoon");
            stopAt(d + "/turkey/raw", "empty");
            hide(d + "/turkey/cooked");
        }
        for (const char* part : {"turkey_done", "turkey_done/turkey", "turkey_done/plate", "turkey_done/salad",
                                 "turkey_done/oranges", "turkey_done/lemons", "turkey_dish_dummy", "turkey_cooked",
                                 "arrow", "pie/ornament", "pie_dummy", "pie_dummy/ornament", "spoon/stuffing",
                                 "cream/ornate", "cream_dummy", "plate", "oven/door/turkey_oven/raw",
                                 "oven/door/turkey_oven/plate", "oven/door/turkey_oven/cooked", "turkey", "turkey/raw"})
            hide(part);
        stopAt("cream", 1);
        stopAt("cream/ornate", 1);
        stopAt("cream_dummy", 2);
        stopAt("cream_dummy/ornate", 1);
        stopAt("oven/door/turkey_oven/raw", "full");
        stopAt("turkey/raw", "full");
        stopAt("oven/button", "idle");
        stopAt("oven/door", "idle");
    }

    rt::Raster render(double scale = 1) {
        rt::Raster frame;
        software::renderFrame(runtime.drawList(), scale, frame, kBackdrop);
        return frame;
    }
    static std::vector<std::uint8_t> cut(const rt::Raster& r, rt::Rect a) {
        std::vector<std::uint8_t> out;
        for (int y = int(a.y); y < int(a.bottom()); ++y)
            for (int x = int(a.x); x < int(a.right()); ++x) {
                const std::uint8_t* p = &r.rgba[(std::size_t(y) * std::size_t(r.width) + std::size_t(x)) * 4];
                out.insert(out.end(), p, p + 4);
            }
        return out;
    }
    // Pictures go to `out` (write() and strip()); throws when one cannot be written.
    std::filesystem::path out;
    void write(const rt::Raster& r, const std::string& name) {
        std::string error;
        if (!headless::writePng(r, (out / (name + ".png")).string(), &error)) throw std::runtime_error(error);
    }
    // Frames of one clip side by side, each cut to `area` of the stage.
    void strip(const std::string& name, const std::string& clip, const std::vector<int>& frames, rt::Rect area,
               const std::vector<std::string>& alongside = {}) {
        rt::Raster row;
        row.width = int(area.width) * int(frames.size());
        row.height = int(area.height);
        row.rgba.assign(std::size_t(row.width) * std::size_t(row.height) * 4, 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            stopAt(clip, frames[i]);
            for (const std::string& other : alongside) stopAt(other, std::min(frames[i], lastFrame(other)));
            std::vector<std::uint8_t> pixels = cut(render(), area);
            for (int y = 0; y < row.height; ++y)
                std::memcpy(&row.rgba[(std::size_t(y) * std::size_t(row.width) + i * std::size_t(area.width)) * 4],
                            &pixels[std::size_t(y) * std::size_t(area.width) * 4], std::size_t(area.width) * 4);
        }
        write(row, name);
    }
    // Mean brightness (0..255) of the pixels in `area`.
    static double brightness(const rt::Raster& r, rt::Rect a) {
        std::vector<std::uint8_t> px = cut(r, a);
        double sum = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) sum += 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
        return sum / double(px.size() / 4);
    }
};

}  // namespace kitchen
