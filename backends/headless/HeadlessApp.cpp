/*
 * Runs the app loop on a clock moved by hand: each turn sets the time, empties the sound buffer
 * and hands control to the loop, which has this object as its device.
 */
#include "backends/headless/HeadlessApp.hpp"

#include <algorithm>

namespace headless {

// loop_ is declared last, so the stream and clock it relies on are built before it and outlive it.
HeadlessApp::HeadlessApp(Config config)
    : failOpening_(config.failOpening),
      loop_(*this, {.lines = std::move(config.lines),
                    .trace = nullptr,
                    .diagnostics = backend::linesTo(diagnostics_),
                    .checkLinks = config.checkLinks,
                    .seed = config.seed,
                    .runtime = std::move(config.runtime),
                    .diagnosticsPrefix = std::move(config.diagnosticsPrefix),
                    .houseAds = false,
                    .scripted = true}) {}

void HeadlessApp::turnAt(rt::Time t) {
    now_ = std::max(now_, t);
    sound_.clear();  // a turn after the quit plays nothing
    loop_.turn();
}

void HeadlessApp::playSound(rt::Mixer& mixer, std::int64_t clockSample) {
    if (!mixer.pullMode()) return;
    // With the clock at sample 1470 and 735 already rendered, 735 are due, filling 1470 values,
    // two per sample.
    std::int64_t due = clockSample - mixer.renderPosition();
    if (due <= 0) return;
    sound_.resize(std::size_t(due) * 2);
    mixer.render(sound_.data(), std::size_t(due));
}

bool HeadlessApp::open(const std::string&, std::string& error) {
    if (!failOpening_) return true;
    error = "opening fails (as asked)";
    return false;
}

}  // namespace headless
