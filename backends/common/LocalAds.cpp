#include "backends/common/LocalAds.hpp"

#include <algorithm>

namespace backend {

void LocalAds::initialize(const std::string& adUnitId) {
    echo_.initialize(adUnitId);
    if (network_) network_->initialize(adUnitId);
}

void LocalAds::showBanner(rt::BannerSize size, rt::HAlign h, rt::VAlign v) {
    echo_.showBanner(size, h, v);
    // House banners come in one shape: full width, centred, in the strip above the stage.
    bannerRequested_ = true;
    if (network_) network_->showBanner();
}

void LocalAds::loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) {
    echo_.loadInterstitial(adUnitId, showWhenLoaded);
    // One advertisement on screen at a time: a request while one is loading or up is dropped,
    // as a real service refuses it; it stays a success for the caller.
    if (state_ == State::Loading || state_ == State::Showing) return;
    if (network_) {
        // The network loads and shows it by itself: it covers the game from now on.
        state_ = State::Showing;
        shownAt_ = now_;
        networkCame_ = true;
        network_->showInterstitial(adUnitId);
        return;
    }
    state_ = State::Loading;
    showWhenLoaded_ = showWhenLoaded;
    loadedAt_ = now_ + kLoadMs;
}

bool LocalAds::networkInterstitialGone() {
    if (!network_ || state_ != State::Showing) return false;
    state_ = State::None;
    return true;
}

bool LocalAds::update(double nowMs) {
    now_ = std::max(now_, nowMs);
    if (networkCame_) {
        networkCame_ = false;
        return state_ == State::Showing;
    }
    if (state_ != State::Loading || now_ < loadedAt_) return false;
    if (!showWhenLoaded_) {
        // Nothing can ask for a loaded interstitial to be shown later, so it just waits.
        state_ = State::Loaded;
        return false;
    }
    state_ = State::Showing;
    shownAt_ = now_;
    return true;
}

double LocalAds::closeProgress() const {
    // A network's interstitial has a close button of its own.
    if (state_ != State::Showing || network_) return 0;
    return std::clamp((now_ - shownAt_) / kCloseDelayMs, 0.0, 1.0);
}

bool LocalAds::close() {
    if (!closeWorks()) return false;
    state_ = State::None;
    return true;
}

}  // namespace backend
