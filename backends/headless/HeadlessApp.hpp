#pragma once
// The app in the headless player: the app loop on a device with a virtual clock that moves
// only when told, no screen, no ad surface and no sound output. Every platform call is a
// line; diagnostics are kept for the end.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/AppLoop.hpp"

namespace headless {

class HeadlessApp : private backend::Device {
public:
    struct Config {
        rt::LinePlatform::Sink lines = nullptr;  // null: they are kept in platform().lines()
        bool checkLinks = false;                 // the grown-up check before every address
        std::uint64_t seed = 1;                  // the game's random source and the check's sums
        rt::Runtime::Config runtime = {};        // where the packages come from
        bool failOpening = false;                // no address opens
        std::string diagnosticsPrefix = "";      // before each diagnostic
    };

    explicit HeadlessApp(Config config);
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Starts the app (an empty package: the stage is the caller's to fill). Nothing, or why not.
    std::optional<std::string> start(const backend::AppStart& app) { return loop_.start(app); }

    // Moves the virtual clock to `t` (never back) and takes a turn of the loop there.
    void turnAt(rt::Time t);
    // The sound the last turn rendered, while the mixer is in pull mode (else none).
    const std::vector<std::int16_t>& sound() const { return sound_; }

    backend::AppLoop& loop() { return loop_; }
    rt::Runtime& runtime() { return loop_.runtime(); }
    backend::AppPlatform& platform() { return loop_.platform(); }
    // What is not the game's trace, a line each, after the prefix.
    std::string diagnostics() const { return diagnostics_.str(); }

private:
    rt::Time now() override { return now_; }
    // Never asked: the player moves the clock a frame at a time, so the loop never catches up.
    void skip(rt::Time by) override { now_ -= by; }
    // Nothing to show: a screenshot paints the runtime's picture when the script asks.
    void present(const backend::Picture&) override {}
    void playSound(rt::Mixer& mixer, std::int64_t clockSample) override;
    bool open(const std::string& address, std::string& error) override;
    // The platform's "quit" line says it; the player stops reading the script there.
    void quit() override {}
    // The platform's "error" line says it, and the exit status.
    void failed() override {}

    std::ostringstream diagnostics_;
    bool failOpening_;
    rt::Time now_ = 0;
    std::vector<std::int16_t> sound_;
    backend::AppLoop loop_;
};

}  // namespace headless
