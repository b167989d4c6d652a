#include "backends/common/LocalAds.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/platform/LinePlatform.hpp"

namespace backend {
namespace {

using testing::ElementsAre;

struct LocalAdsTest : testing::Test {
    rt::LinePlatform echo;
    // Declared after echo because members are built in that order and this one takes echo's
    // service.
    LocalAds ads{echo.ads()};

    void bannerUp() {
        ads.initialize("pub/1");
        ads.showBanner(rt::BannerSize::Adaptive, rt::HAlign::Center, rt::VAlign::Top);
    }
};

TEST_F(LocalAdsTest, EveryRequestIsEchoedAsTheHeadlessLine) {
    bannerUp();
    ads.loadInterstitial("pub/2", true);
    EXPECT_THAT(echo.lines(), ElementsAre("ad init pub/1", "ad banner adaptive center top",
                                          "ad interstitial pub/2 true"));
}

TEST_F(LocalAdsTest, BannerShowsOnRequestOnly) {
    ads.initialize("pub/1");
    EXPECT_FALSE(ads.bannerShown());
    ads.showBanner(rt::BannerSize::Adaptive, rt::HAlign::Center, rt::VAlign::Top);
    EXPECT_TRUE(ads.bannerShown());
}

TEST_F(LocalAdsTest, InterstitialComesUpByItselfAfterItsLoadAndHidesTheBanner) {
    bannerUp();
    ads.update(1000);
    ads.loadInterstitial("pub/2", true);
    EXPECT_TRUE(ads.interstitialLoading());
    // The load is timed from the last update, at 1000, so one millisecond before 1000 + kLoadMs
    // nothing has come up.
    EXPECT_FALSE(ads.update(1000 + LocalAds::kLoadMs - 1));
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_TRUE(ads.bannerShown());

    EXPECT_TRUE(ads.update(1000 + LocalAds::kLoadMs));  // it has just come up
    EXPECT_FALSE(ads.update(1000 + LocalAds::kLoadMs + 1));  // and says so once
    EXPECT_TRUE(ads.interstitialShown());
    EXPECT_FALSE(ads.bannerShown());  // one advertisement at a time
}

TEST_F(LocalAdsTest, CloseWorksWithinFiveSecondsAndNotBeforeItsRingIsFull) {
    bannerUp();
    ads.loadInterstitial("pub/2", true);
    ads.update(LocalAds::kLoadMs);
    // No update came before the request, so its load counts from 0 and the interstitial appears at
    // exactly kLoadMs. The close delay starts there, not at the request.
    const double shown = LocalAds::kLoadMs;
    ASSERT_LE(LocalAds::kCloseDelayMs, 5000);
    EXPECT_DOUBLE_EQ(ads.closeProgress(), 0);
    ads.update(shown + LocalAds::kCloseDelayMs / 2);
    EXPECT_NEAR(ads.closeProgress(), 0.5, 1e-9);
    // A close that comes too early is refused and leaves the interstitial up.
    EXPECT_FALSE(ads.close());
    EXPECT_TRUE(ads.interstitialShown());

    ads.update(shown + LocalAds::kCloseDelayMs);
    EXPECT_TRUE(ads.closeWorks());
    EXPECT_TRUE(ads.close());
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_TRUE(ads.bannerShown());  // the banner is back
    EXPECT_FALSE(ads.close());       // nothing left to close
}

TEST_F(LocalAdsTest, RequestWhileOneIsLoadingOrUpIsDroppedQuietly) {
    bannerUp();
    ads.loadInterstitial("pub/2", true);
    ads.update(500);
    ads.loadInterstitial("pub/2", true);  // does not restart the load
    // Had the second request restarted the load at 500, this update would still be 500 ms too
    // early.
    EXPECT_TRUE(ads.update(LocalAds::kLoadMs));
    ads.loadInterstitial("pub/2", true);  // while up
    ads.update(LocalAds::kLoadMs + LocalAds::kCloseDelayMs);
    ASSERT_TRUE(ads.close());
    // Dropped requests are not queued: long after the close nothing comes up.
    EXPECT_FALSE(ads.update(100000));
    EXPECT_FALSE(ads.interstitialLoading());
    // One line for init, one for the banner and three for the interstitial requests, two of which
    // were dropped.
    EXPECT_EQ(echo.lines().size(), 5u);  // each request still reached the service

    ads.loadInterstitial("pub/2", true);  // a later request loads again
    EXPECT_TRUE(ads.update(100000 + LocalAds::kLoadMs));
}

TEST_F(LocalAdsTest, InterstitialWithoutShowWhenLoadedNeverShows) {
    bannerUp();
    ads.loadInterstitial("pub/2", false);
    // Ten load times pass, so a late appearance would be noticed as well.
    EXPECT_FALSE(ads.update(LocalAds::kLoadMs * 10));
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_TRUE(ads.bannerShown());
}

TEST_F(LocalAdsTest, ClockNeverRunsBackwards) {
    ads.update(5000);
    ads.loadInterstitial("pub/2", true);
    // The earlier time is accepted without an error and brings nothing up; the load stays due at
    // 5000 + kLoadMs.
    EXPECT_FALSE(ads.update(0));
    EXPECT_TRUE(ads.update(5000 + LocalAds::kLoadMs));
}

}  // namespace
}  // namespace backend
