#pragma once
// The real app on the template device: its lines kept, its input recorded as a script.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backends/common/AppLoop.hpp"
#include "backends/headless/StagePaths.hpp"
#include "backends/template/TemplateDevice.hpp"
#include "support/AppRuntime.hpp"

namespace backend {

struct TemplateApp {
    explicit TemplateApp(std::uint64_t seed = 1, bool checkLinks = false)
        : loop(device, {[this](const std::string& line) { lines.push_back(line); }, nullptr, linesTo(diagnostics),
                        checkLinks, seed, rt::Runtime::Config{TD_PACKAGE_DIR, seed}, linesTo(record)}) {
        EXPECT_EQ(loop.start({backend::registerAll, fixture::shellPackage()}), std::nullopt);
    }

    // `n` turns a frame apart, as on a device at 60 Hz.
    void turns(int n) {
        for (int i = 0; i < n; ++i) {
            device.advance(rt::kFrameUnits);
            loop.turn();
        }
    }
    // The output pixel at the centre of the object at `path` (as the headless player finds it).
    rt::Point centreOf(const std::string& path) {
        auto o = headless::findPath(loop.runtime().stage(), path);
        EXPECT_TRUE(o) << path;
        rt::Rect b = o ? o->getBounds(nullptr) : rt::Rect{};
        return loop.layout().toOutput({b.x + b.width / 2, b.y + b.height / 2});
    }
    void click(rt::Point p) {
        loop.pointerMove(p.x, p.y);
        loop.pointerDown(p.x, p.y);
        turns(1);
        loop.pointerUp(p.x, p.y);
    }
    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    TemplateDevice device;
    std::ostringstream diagnostics, record;
    std::vector<std::string> lines;
    AppLoop loop;
};

}  // namespace backend
