/*
 * Drives the house ads with a hand-fed millisecond clock and checks when the banner and the
 * interstitial are up. Requests are also passed on to the line platform's ad service, whose lines
 * show what was forwarded. The tests move time through update, which returns true once, on the
 * call that finds an interstitial newly up; close then ends it and brings the banner back. With a
 * network set, its interstitial takes the place of the timed one, and networkInterstitialGone ends
 * it instead of close.
 */
#include "backends/common/LocalAds.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/platform/LinePlatform.hpp"

namespace backend {
namespace {

using testing::ElementsAre;

struct LocalAdsTest : testing::Test {
    rt::LinePlatform echo;
    // Built from echo's ad service, so echo has to be declared first: members are constructed in
    // the order they are declared.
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
    // The load is timed from the last update, so setting the clock to 1000 first makes the
    // interstitial due at 1000 + kLoadMs.
    ads.update(1000);
    ads.loadInterstitial("pub/2", true);
    EXPECT_TRUE(ads.interstitialLoading());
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
    // No update came before this request, so the load counts from 0 and is due exactly at kLoadMs.
    ads.update(LocalAds::kLoadMs);
    const double shown = LocalAds::kLoadMs;
    ASSERT_LE(LocalAds::kCloseDelayMs, 5000);
    EXPECT_DOUBLE_EQ(ads.closeProgress(), 0);
    // Progress runs from the moment the interstitial came up, not from its request: half the delay
    // later it is 0.5, and close still refuses.
    ads.update(shown + LocalAds::kCloseDelayMs / 2);
    EXPECT_NEAR(ads.closeProgress(), 0.5, 1e-9);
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
    // Had this restarted the load, the interstitial would be due at 500 + kLoadMs and the next
    // update would return false.
    ads.loadInterstitial("pub/2", true);  // does not restart the load
    EXPECT_TRUE(ads.update(LocalAds::kLoadMs));
    ads.loadInterstitial("pub/2", true);  // while up
    ads.update(LocalAds::kLoadMs + LocalAds::kCloseDelayMs);
    ASSERT_TRUE(ads.close());
    // Dropped requests are not queued: long after the close nothing more comes up.
    EXPECT_FALSE(ads.update(100000));
    EXPECT_FALSE(ads.interstitialLoading());
    // One line each for the init and the banner, and three for the interstitial requests, two of
    // which were dropped.
    EXPECT_EQ(echo.lines().size(), 5u);  // each request still reached the service

    ads.loadInterstitial("pub/2", true);  // a later request loads again
    EXPECT_TRUE(ads.update(100000 + LocalAds::kLoadMs));
}

TEST_F(LocalAdsTest, InterstitialWithoutShowWhenLoadedNeverShows) {
    bannerUp();
    ads.loadInterstitial("pub/2", false);
    EXPECT_FALSE(ads.update(LocalAds::kLoadMs * 10));
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_TRUE(ads.bannerShown());
}

TEST_F(LocalAdsTest, ClockNeverRunsBackwards) {
    ads.update(5000);
    ads.loadInterstitial("pub/2", true);
    // An earlier time does not pull the clock back, so the load stays due at 5000 + kLoadMs.
    EXPECT_FALSE(ads.update(0));
    EXPECT_TRUE(ads.update(5000 + LocalAds::kLoadMs));
}

// A publisher's network: what reached it, in order.
struct RecordingNetwork : AdNetwork {
    std::vector<std::string> calls;
    void initialize(const std::string& id) override { calls.push_back("init " + id); }
    void showBanner() override { calls.push_back("banner"); }
    void showInterstitial(const std::string& id) override { calls.push_back("interstitial " + id); }
};

TEST_F(LocalAdsTest, ANetworksInterstitialCoversTheGameFromItsRequestUntilTheDeviceSaysItWent) {
    RecordingNetwork network;
    // Set before bannerUp, so that the network also gets the init and the banner request.
    ads.setNetwork(&network);
    bannerUp();
    ads.update(0);
    // The house ads paint nothing; the requests are the headless player's lines as before.
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_FALSE(ads.bannerPainted());
    ads.loadInterstitial("pub/2", true);
    // Unlike a house ad it counts as shown from the request on, with no load time; the next update
    // reports it.
    EXPECT_TRUE(ads.interstitialShown());
    EXPECT_FALSE(ads.interstitialPainted());
    EXPECT_TRUE(ads.update(10)) << "it came up: the game's input is held from here";
    EXPECT_FALSE(ads.update(20)) << "once";
    // Its own close button closes it: the house ad's close and Back do nothing, however long.
    ads.update(60000);
    EXPECT_FALSE(ads.closeWorks());
    EXPECT_FALSE(ads.close());
    ads.loadInterstitial("pub/2", true);  // one on screen at a time
    EXPECT_TRUE(ads.networkInterstitialGone());
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_FALSE(ads.networkInterstitialGone()) << "a second word of the same close changes nothing";
    // The next request goes out as the first did.
    ads.loadInterstitial("pub/2", true);
    EXPECT_TRUE(ads.update(60010));
    // The request made while one was up reached the echoed service but not the network: three
    // interstitial lines there, two calls here.
    EXPECT_THAT(network.calls, ElementsAre("init pub/1", "banner", "interstitial pub/2", "interstitial pub/2"));
    EXPECT_THAT(echo.lines(), ElementsAre("ad init pub/1", "ad banner adaptive center top", "ad interstitial pub/2 true",
                                          "ad interstitial pub/2 true", "ad interstitial pub/2 true"));
}

}  // namespace
}  // namespace backend
