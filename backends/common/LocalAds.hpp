#pragma once
// The local ad layer that stands in for a mobile ad service: house advertisements only, for
// children, tracking nobody and opening nothing. A banner is shown on request; an
// interstitial requested with show-when-loaded comes up by itself after a short simulated
// load, covers the game until it is closed, and hides the banner meanwhile.
//
// Where the device has a publisher's ad network (AdNetwork: the page's adapter), the three
// requests go to it instead and nothing of the house ads is painted; its interstitial covers
// the game from its request until the device says it has gone (networkInterstitialGone).

#include <string>

#include "runtime/platform/Platform.hpp"

namespace backend {

// A publisher's ad network on the device. Its calls return at once; whatever it does with
// them, and however it fails, stays inside it.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize(const std::string& bannerUnitId) = 0;
    virtual void showBanner() = 0;  // adaptive, full width, centred, at the top
    virtual void showInterstitial(const std::string& unitId) = 0;
};

class LocalAds : public rt::AdService {
public:
    static constexpr double kLoadMs = 1500;        // simulated load of an interstitial
    static constexpr double kCloseDelayMs = 3000;  // from showing until the close button works

    // `echo` receives every request too (it writes the lines the headless player writes).
    explicit LocalAds(rt::AdService& echo) : echo_(echo) {}

    void initialize(const std::string& adUnitId) override;
    void showBanner(rt::BannerSize size, rt::HAlign h, rt::VAlign v) override;
    void loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) override;

    // From now on the requests go to `network` (null: the house ads again).
    void setNetwork(AdNetwork* network) { network_ = network; }
    bool network() const { return network_ != nullptr; }
    // The network's interstitial has closed, or could not be shown; true when one was up.
    bool networkInterstitialGone();

    // Moves the layer's clock (ms, the app's time, standing still while it is minimised).
    // Returns true when an interstitial has just come up.
    bool update(double nowMs);

    bool bannerShown() const { return bannerRequested_ && state_ != State::Showing; }
    // What the house ads paint: nothing while a network serves the ads.
    bool bannerPainted() const { return bannerShown() && !network_; }
    bool interstitialPainted() const { return interstitialShown() && !network_; }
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
    AdNetwork* network_ = nullptr;
    bool bannerRequested_ = false, showWhenLoaded_ = false, networkCame_ = false;
    State state_ = State::None;
    double now_ = 0, loadedAt_ = 0, shownAt_ = 0;
};

}  // namespace backend
