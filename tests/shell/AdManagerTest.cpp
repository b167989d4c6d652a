// The ad calls of the shell: one initialisation first, the banner, and interstitial
// requests whose refusal is dropped.
#include <gtest/gtest.h>

#include "Settings.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "shell/com/AdManager.hpp"

namespace {

TEST(AdManager, InitialisesFirstThenBannerAndInterstitialsWithTheirIdentifiers) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"", 1});
    shell::AdManager ads;
    ads.showBanner();
    ads.showInterstitial();
    EXPECT_EQ(platform.lines(),
              (std::vector<std::string>{std::string("ad init ") + settings::kBannerAdUnit, "ad banner adaptive center top",
                                        std::string("ad interstitial ") + settings::kInterstitialAdUnit + " true"}));
}

TEST(AdManager, ARefusedInterstitialIsDroppedAndTheNextOneIsAskedFor) {
    rt::LinePlatform platform;
    platform.failInterstitial(1);
    rt::Runtime runtime(platform, {"", 1});
    shell::AdManager ads;
    EXPECT_NO_THROW(ads.showInterstitial());
    EXPECT_NO_THROW(ads.showInterstitial());
    // The refusal leaves its mark after the request, so a test can tell it from an accepted one.
    ASSERT_EQ(platform.lines().size(), 4u);
    EXPECT_EQ(platform.lines()[1], std::string("ad interstitial ") + settings::kInterstitialAdUnit + " true");
    EXPECT_EQ(platform.lines()[2], std::string("ad interstitial-refused ") + settings::kInterstitialAdUnit);
    EXPECT_EQ(platform.lines()[3], platform.lines()[1]);
}

}  // namespace
