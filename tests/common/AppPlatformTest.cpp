/*
 * Checks what the platform layer does with the runtime's requests: which addresses reach the
 * system, which lines are echoed, and where trace and diagnostics go. The fixture replaces the
 * line output and the system opener with functions that write to its own vectors, so no browser is
 * started. Each test builds a platform with make(), calls it as the runtime would, and compares
 * the recorded lines in exact order.
 */
#include "backends/common/AppPlatform.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "backends/common/Addresses.hpp"
#include "runtime/core/Errors.hpp"

namespace backend {
namespace {

using testing::ElementsAre;

// The scheme may be in capitals, but a host must follow the slashes, and a space or line break
// refuses the address. "file:" inside the query of a web address does not count as its scheme.
TEST(Addresses, OnlyWebAddressesAreHandedToTheSystem) {
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"https://games.example.com/more/?from=file:&game=turkey-dinner", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/x", true},
        {"market://search?q=pub:\"BRANVEL\"", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isOpenableAddress(c.address), c.openable);
    }
}

struct AppPlatformTest : testing::Test {
    std::vector<std::string> lines;
    std::ostringstream diagnostics;
    std::vector<std::string> opened;
    bool openerWorks = true;

    // The functions capture the fixture, so the platform must not outlive it. openerWorks is read
    // at the time of the call, so a test can change it after the platform has been made.
    AppPlatform make(std::ostream* traceFile = nullptr) {
        return AppPlatform([this](const std::string& l) { lines.push_back(l); }, traceFile, diagnostics,
                               [this](const std::string& address, std::string& error) {
                                   opened.push_back(address);
                                   if (!openerWorks) error = "no browser";
                                   return openerWorks;
                               });
    }
};

TEST_F(AppPlatformTest, OpensWebAddressesWithTheSystemAndSaysSo) {
    AppPlatform p = make();
    p.openAddress("https://example.com/a", "_blank");
    p.openAddress("https://example.com/b", "");
    EXPECT_THAT(opened, ElementsAre("https://example.com/a", "https://example.com/b"));
    // An empty target is echoed as "-", which keeps a third field on the line.
    EXPECT_THAT(lines, ElementsAre("open https://example.com/a _blank", "open https://example.com/b -"));
}

TEST_F(AppPlatformTest, AnAddressThatCannotBeOpenedRaises) {
    AppPlatform p = make();
    EXPECT_THROW(p.openAddress("market://search?q=pub:x", ""), rt::PlatformError);
    EXPECT_TRUE(opened.empty());  // never reaches the system
    // From here the opener is reached but reports failure, and its error text has to appear in the
    // exception. Both kinds of failure are echoed as open-failed, without the target.
    openerWorks = false;
    try {
        p.openAddress("https://example.com", "_blank");
        // Reached only if openAddress returns normally; without it, a missing exception would be
        // noticed only through the echoed lines.
        ADD_FAILURE() << "no error raised";
    } catch (const rt::PlatformError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("no browser"));
    }
    EXPECT_THAT(lines, ElementsAre("open-failed market://search?q=pub:x", "open-failed https://example.com"));
}

TEST_F(AppPlatformTest, TraceGoesToItsFileWhenGiven) {
    std::ostringstream traceFile;
    AppPlatform withFile = make(&traceFile);
    withFile.trace("Game Loaded!");
    withFile.trace("480");
    withFile.volumeChanged(0);
    // The file gets the bare text, one entry per line, while other events such as the volume still
    // go to the line output. Without a file, the trace joins them there with "trace " in front.
    EXPECT_EQ(traceFile.str(), "Game Loaded!\n480\n");
    EXPECT_THAT(lines, ElementsAre("volume 0"));

    // Both platforms write to the fixture's one vector, so the first one's lines have to go before
    // the second is checked.
    lines.clear();
    AppPlatform withoutFile = make();
    withoutFile.trace("Game Loaded!");
    EXPECT_THAT(lines, ElementsAre("trace Game Loaded!"));
}

TEST_F(AppPlatformTest, AdsGoThroughTheLocalLayerAndAreEchoed) {
    AppPlatform p = make();
    p.ads().initialize("pub/1");
    p.ads().showBanner(rt::BannerSize::Adaptive, rt::HAlign::Center, rt::VAlign::Top);
    // The banner state is read from the local layer itself, so the echoed line alone would not
    // pass the test.
    EXPECT_TRUE(p.localAds().bannerShown());
    EXPECT_THAT(lines, ElementsAre("ad init pub/1", "ad banner adaptive center top"));
}

TEST_F(AppPlatformTest, DiagnosticsAreNotTheTrace) {
    AppPlatform p = make();
    p.log("game.tdm: cannot open");
    // Log messages get the program's name in front and go to the diagnostics stream, leaving the
    // line output empty.
    EXPECT_EQ(diagnostics.str(), "turkey-dinner: game.tdm: cannot open\n");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace backend
