#pragma once
// The only caller of the advertising service: initialise, banner, interstitial.

#include <string>

namespace shell {

class AdManager {
public:
    // Initialises the advertising service with the banner ad-unit identifier.
    AdManager();
    // A full-width adaptive banner, centred, at the top of the screen.
    void showBanner();
    // Asks for an interstitial that shows itself once loaded; a refusal is dropped.
    void showInterstitial();

private:
    std::string bannerId_, interstitialId_;
};

}  // namespace shell
