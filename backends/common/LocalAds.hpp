#pragma once
// The local ad layer that stands in for a mobile ad service: house advertisements only, for
// children, tracking nobody and opening nothing. A banner is shown on request; an
// interstitial requested with show-when-loaded comes up by itself after a short simulated
// load, covers the game until it is closed, and hides the banner meanwhile.

#include <string>

#include "runtime/platform/Platform.hpp"

namespace backend {

class LocalAds : public rt::AdService {
public:
    static constexpr double kLoadMs = 1500;        // simulated load of an interstitial
    static constexpr double kCloseDelayMs = 3000;  // from showing until the close button works

    // `echo` receives every request too (it writes the lines the headless player writes).
    explicit LocalAds(rt::AdService& echo) : echo_(echo) {}

    void initialize(const std::string& adUnitId) override;
    void showBanner(rt::BannerSize size, rt::HAlign h, rt::VAlign v) override;
    void loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) override;

    // Moves the layer's clock (ms, the app's time, standing still while it is minimised).
    // Returns true when an interstitial has just come up.
    bool update(double nowMs);

    bool bannerShown() const { return bannerRequested_ && state_ != State::Showing; }
    bool interstitialShown() const { return state_ == State::Showing; }
    bool interstitialLoading() const { return state_ == State::Loading; }
    // 0 when the interstitial has just come up, 1 once its close button works.
    double closeProgress() const;
    bool closeWorks() const { return interstitialShown() && closeProgress() >= 1; }
    // Closes the interstitial if its close button works; true when it did.
    bool close();

private:
    enum class State { None, Loading, Loaded, Showing };
    rt::AdService& echo_;
    bool bannerRequested_ = false, showWhenLoaded_ = false;
    State state_ = State::None;
    double now_ = 0, loadedAt_ = 0, shownAt_ = 0;
};

}  // namespace backend
