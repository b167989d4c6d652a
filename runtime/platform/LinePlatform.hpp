#pragma once
// A platform that writes every service call as one line "<channel> <text>": the headless
// player prints these lines, and tests compare them. Failures can be injected.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/Number.hpp"
#include "runtime/platform/Platform.hpp"

namespace rt {

class LinePlatform : public Platform, private AdService {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Without a sink the lines are kept in lines().
    explicit LinePlatform(Sink sink = nullptr);

    void trace(const std::string& text) override;
    void openAddress(const std::string& address, const std::string& window) override;
    AdService& ads() override { return *this; }
    void quit() override;
    void setSystemPointerVisible(bool visible) override { pointerVisible_ = visible; }
    void volumeChanged(double v) override;
    void soundStarted(const std::string& name, double volume) override;
    void log(const std::string& text) override;

    // Opening fails for every address (or only those starting with `prefix`).
    void failOpening(std::string prefix = "") { failOpenPrefixes_.insert(std::move(prefix)); }
    // The given interstitial requests (1 = the first) raise an error.
    void failInterstitial(int requestNumber) { failInterstitials_.insert(requestNumber); }

    // Writes a line of the player's own (a state line) in turn with the others.
    void emitLine(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    const std::vector<std::string>& logs() const { return logs_; }
    bool pointerVisible() const { return pointerVisible_; }
    bool quitCalled() const { return quit_; }

private:
    void initialize(const std::string& adUnitId) override;
    void showBanner(BannerSize size, HAlign h, VAlign v) override;
    void loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) override;

    Sink sink_;
    std::vector<std::string> lines_, logs_;
    std::set<std::string> failOpenPrefixes_;
    std::set<int> failInterstitials_;
    int interstitials_ = 0;
    bool pointerVisible_ = true, quit_ = false;
};

}  // namespace rt
