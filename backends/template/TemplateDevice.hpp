#pragma once
// The outline a new port starts from: every part of the device interface, filled with
// nothing. It shows, plays and opens nothing, and its clock moves only when told; each
// function says what a real device does there. An app runs on it unchanged, which is the
// point: a port writes a device, and the runtime and the game stay as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "backends/common/Backend.hpp"
#include "backends/common/Canvas.hpp"

namespace backend {

// A canvas that paints nothing: a port paints the ads, the check and the bars on its screen here.
class TemplateCanvas : public Canvas {
public:
    void fillRect(int, int, int, int, Colour) override {}
    void fillTriangles(const std::vector<Vertex>&, const std::vector<int>&, Colour) override {}
    bool hasFont() const override { return false; }
    int measureText(const std::string&, int) override { return 0; }
    void drawText(const std::string&, int, Colour, int, int) override {}
    void drawPixels(const Pixels&, int, int, int, int) override {}
};

class TemplateDevice : public Device {
public:
    // A port reads the device's clock in now(), standing still while the app is unseen;
    // the template's moves by `by` when its owner says so.
    void advance(rt::Time by) { elapsed_ += by; }

    rt::Time now() override { return elapsed_ - skipped_; }
    void skip(rt::Time by) override { skipped_ += by; }
    // A port draws picture.stage inside the layout's stage, then the overlays on its canvas.
    void present(const Picture& picture) override;
    // A port with a sound output sets the mixer's pull mode on and queues what it renders.
    void playSound(rt::Mixer&, std::int64_t) override {}
    // A port hands the address to the system's browser.
    bool open(const std::string& address, std::string& error) override;
    // A port ends the app, as the device's own way out would.
    void quit() override { ++quits_; }
    // A port with a way of its own to tell the user of a failed package uses it here.
    void failed() override { ++failures_; }

    int presented() const { return presented_; }
    // Presents in which the overlays (the bars, the ads, the check) looked different.
    int overlaysPainted() const { return overlaysPainted_; }
    int quits() const { return quits_; }
    int failures() const { return failures_; }

private:
    TemplateCanvas canvas_;
    rt::Time elapsed_ = 0, skipped_ = 0;
    int presented_ = 0, overlaysPainted_ = 0, quits_ = 0, failures_ = 0;
};

}  // namespace backend
