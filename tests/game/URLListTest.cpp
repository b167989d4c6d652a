// Link actions in web mode and store-search mode, and the hosting domain of both kinds of
// loader address.
#include <gtest/gtest.h>

#include "Settings.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/platform/LinePlatform.hpp"

using game::URLList;

namespace {

struct URLListTest : ::testing::Test {
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 1}};
    std::shared_ptr<rt::LoaderInfo> info;  // what the module would hold
    void TearDown() override {
        URLList::isAndroid = false;
        URLList::loaderInfo.reset();
    }
    void loadedFrom(const std::string& loaderAddress) {
        info = std::make_shared<rt::LoaderInfo>("https://cdn.example.org/game.tdm", loaderAddress);
        URLList::loaderInfo = info;
    }
};

TEST_F(URLListTest, HostingDomainForDesktopAndWebLoaders) {
    EXPECT_EQ(URLList::hostingDomain("https://play.example.org/kids/shell.html"), "play.example.org");
    EXPECT_EQ(URLList::hostingDomain("https://example.org"), "example.org");
    // A file on this computer has no host: the piece before the first slash names the scheme.
    EXPECT_EQ(URLList::hostingDomain("file:///usr/share/turkey-dinner/packages/shell.tdm"), "file:");
    // A page on plain http (a local test server) gives its host and port.
    EXPECT_EQ(URLList::hostingDomain("http://127.0.0.1:8080/packages/shell.tdm"), "127.0.0.1:8080");
}

TEST_F(URLListTest, WebModeOpensOneAddressForTheFourOpeningActions) {
    loadedFrom("https://play.example.org/kids/shell.html");
    std::string address = std::string(settings::kLinkLead) + settings::kLinkWebsite + settings::kLinkJoin1 +
                          "play.example.org" + settings::kLinkJoin2 + settings::kLinkGameName;
    EXPECT_EQ(address.rfind("https://", 0), 0u);
    struct Case {
        std::string action;
        bool opens;
    };
    for (const Case& c : {Case{"", true}, Case{"logo", true}, Case{"goto1", true}, Case{"goto2", true},
                          Case{"moregames", false}, Case{"Logo", false}, Case{"goto3", false}}) {
        platform.clearLines();
        URLList::call(c.action);
        std::vector<std::string> expected{"trace Button Event Web: " + c.action};
        if (c.opens) expected.push_back("open " + address + " " + settings::kLinkWindow);
        EXPECT_EQ(platform.lines(), expected) << "action '" << c.action << "'";
    }
}

TEST_F(URLListTest, DesktopLoaderGivesAWellFormedAddressToo) {
    loadedFrom("file:///opt/turkey-dinner/packages/shell.tdm");
    URLList::call();
    ASSERT_EQ(platform.lines().size(), 2u);
    EXPECT_EQ(platform.lines()[1], std::string("open https://") + settings::kLinkWebsite + settings::kLinkJoin1 +
                                       "file:" + settings::kLinkJoin2 + settings::kLinkGameName + " " +
                                       settings::kLinkWindow);
}

TEST_F(URLListTest, StoreSearchModeOpensThePublisherSearchForEveryAction) {
    loadedFrom("https://play.example.org/x");
    URLList::isAndroid = true;
    for (const char* action : {"", "logo", "moregames", "anything"}) {
        platform.clearLines();
        URLList::call(action);
        EXPECT_EQ(platform.lines(), (std::vector<std::string>{"trace Button Event Android!",
                                                              "open market://search?q=pub:\"BRANVEL\" -"}));
    }
}

// The load information lives as long as its module: once the module and its runtime are gone,
// a later run reads no stale address from it.
TEST_F(URLListTest, TheLoadInformationLivesOnlyAsLongAsItsModuleHoldsIt) {
    loadedFrom("https://play.example.org/x");
    std::weak_ptr<rt::LoaderInfo> watch = info;
    info.reset();
    EXPECT_TRUE(watch.expired());
    URLList::call("logo");
    ASSERT_EQ(platform.lines().size(), 2u);
    EXPECT_EQ(platform.lines()[1], "open " + URLList::webAddress("") + " " + settings::kLinkWindow);
}

TEST_F(URLListTest, AFailedOpeningIsTracedAndNothingElseHappens) {
    loadedFrom("https://play.example.org/x");
    platform.failOpening();
    EXPECT_NO_THROW(URLList::call("logo"));
    ASSERT_EQ(platform.lines().size(), 3u);
    EXPECT_EQ(platform.lines()[1].rfind("open-failed https://", 0), 0u);
    EXPECT_EQ(platform.lines()[2], "trace Error occurred!");
    URLList::isAndroid = true;
    platform.clearLines();
    URLList::call("moregames");
    EXPECT_EQ(platform.lines().back(), "trace Error occurred!");
}

}  // namespace
