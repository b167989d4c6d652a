#include "shell/com/AdManager.hpp"

#include <exception>

#include "Settings.hpp"
#include "runtime/Runtime.hpp"

namespace shell {

AdManager::AdManager() : bannerId_(settings::kBannerAdUnit), interstitialId_(settings::kInterstitialAdUnit) {
    rt::Runtime::require().platform().ads().initialize(bannerId_);
}

void AdManager::showBanner() {
    rt::Runtime::require().platform().ads().showBanner(rt::BannerSize::Adaptive, rt::HAlign::Center, rt::VAlign::Top);
}

void AdManager::showInterstitial() {
    try {
        rt::Runtime::require().platform().ads().loadInterstitial(interstitialId_, true);
    } catch (const std::exception&) {
        // The ad is the service's business: a refused request changes nothing in the app.
    }
}

}  // namespace shell
