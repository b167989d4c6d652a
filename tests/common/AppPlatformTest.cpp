/*
 * Checks how the app's platform turns calls into output lines, trace text, diagnostics and
 * addresses handed to the system. The fixture's make() builds a platform whose outlets end in the
 * fixture's own members; a test calls the platform, then reads those members. Tables of cases
 * cover the address filter and the escaping of bytes on their own, and the last test starts a
 * runtime whose package folder does not exist.
 */
#include "backends/common/AppPlatform.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "backends/common/Addresses.hpp"
#include "backends/common/Backend.hpp"
#include "backends/common/Printable.hpp"
#include "runtime/core/Errors.hpp"

namespace backend {
namespace {

using testing::ElementsAre;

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

// The test framework builds a new fixture for each test, so the recorded lines and addresses start
// empty.
struct AppPlatformTest : testing::Test {
    std::vector<std::string> lines;
    std::ostringstream diagnostics;
    std::vector<std::string> opened;
    // Read at each opening through the captured this, so a test can change it after make().
    bool openerWorks = true;

    // The platform's callbacks point into this fixture, so it must not outlive it. Without a trace
    // sink, traced text joins the other lines.
    AppPlatform make(LineSink trace = nullptr) {
        return AppPlatform([this](const std::string& l) { lines.push_back(l); }, std::move(trace), linesTo(diagnostics),
                           [this](const std::string& address, std::string& error) {
                               // Recorded before the result is decided, so opened holds the
                               // attempts that fail as well.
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
    // An empty window name is written as "-", which keeps the line at three fields.
    EXPECT_THAT(lines, ElementsAre("open https://example.com/a _blank", "open https://example.com/b -"));
}

TEST_F(AppPlatformTest, AnAddressThatCannotBeOpenedRaises) {
    AppPlatform p = make();
    // Refused by its scheme, before the opener is called; the second half of the test lets a good
    // address through to an opener that fails. Both ways raise the same error type and leave an
    // open-failed line.
    EXPECT_THROW(p.openAddress("market://search?q=pub:x", ""), rt::PlatformError);
    EXPECT_TRUE(opened.empty());  // never reaches the system
    openerWorks = false;
    // Caught by hand because the message matters too: it must carry the opener's own reason.
    try {
        p.openAddress("https://example.com", "_blank");
        ADD_FAILURE() << "no error raised";
    } catch (const rt::PlatformError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("no browser"));
    }
    EXPECT_THAT(lines, ElementsAre("open-failed market://search?q=pub:x", "open-failed https://example.com"));
}

TEST_F(AppPlatformTest, TraceGoesToItsFileWhenGiven) {
    std::ostringstream traceFile;
    AppPlatform withFile = make(linesTo(traceFile));
    withFile.trace("Game Loaded!");
    withFile.trace("480");
    // Something other than trace, to show that the ordinary lines still go to their own sink.
    withFile.volumeChanged(0);
    EXPECT_EQ(traceFile.str(), "Game Loaded!\n480\n");
    EXPECT_THAT(lines, ElementsAre("volume 0"));

    // Both platforms write to the same vector, so the first one's line has to go.
    lines.clear();
    AppPlatform withoutFile = make();
    withoutFile.trace("Game Loaded!");
    EXPECT_THAT(lines, ElementsAre("trace Game Loaded!"));
}

TEST_F(AppPlatformTest, AdsGoThroughTheLocalLayerAndAreEchoed) {
    AppPlatform p = make();
    p.ads().initialize("pub/1");
    p.ads().showBanner(rt::BannerSize::Adaptive, rt::HAlign::Center, rt::VAlign::Top);
    // The banner's state shows that the call reached the local layer; the lines below show only
    // the echo.
    EXPECT_TRUE(p.localAds().bannerShown());
    EXPECT_THAT(lines, ElementsAre("ad init pub/1", "ad banner adaptive center top"));
}

TEST_F(AppPlatformTest, DiagnosticsAreNotTheTraceAndCarryThePrefixOnce) {
    AppPlatform p([this](const std::string& l) { lines.push_back(l); }, nullptr, linesTo(diagnostics),
                  [](const std::string&, std::string&) { return true; }, false, 1, "turkey-dinner: ");
    p.log("picture x not drawn");
    // The length is given because the text holds a zero byte: 3 + 1 + 4 + 1 + 3 = 12 bytes, where
    // a plain C string would end after "bad".
    p.log(std::string("bad\0byte\x1b[2J", 12));
    EXPECT_EQ(diagnostics.str(), "turkey-dinner: picture x not drawn\nturkey-dinner: bad\\x00byte\\x1b[2J\n");
    EXPECT_TRUE(lines.empty());
    // Without a prefix (a page's console names the program itself) the text is as it came.
    diagnostics.str("");
    AppPlatform plain = make();
    plain.log("cannot start the app: shell.tdm: 404 Not Found");
    EXPECT_EQ(diagnostics.str(), "cannot start the app: shell.tdm: 404 Not Found\n");
    // Without a sink they are kept for the backend, as on a bare checked platform.
    AppPlatform kept([this](const std::string& l) { lines.push_back(l); }, nullptr, nullptr,
                     [](const std::string&, std::string&) { return true; });
    // The null third argument is the missing diagnostics sink, so the text can be read back from
    // logs().
    kept.log("picture x not drawn");
    EXPECT_THAT(kept.logs(), ElementsAre("picture x not drawn"));
    EXPECT_TRUE(lines.empty());
}

// The runtime's word of a package that left the user without a game (loadFailed) is an error
// line, its reason without the runtime's words before it, and kept for the backend to show;
// a diagnostic that only reads like one is written out and nothing more.
TEST_F(AppPlatformTest, APackageThatFailedIsAnErrorLineAndTheFirstIsKept) {
    const struct {
        const char* text;
        bool failure;      // through loadFailed, or only log
        const char* line;  // "" for none
    } cases[] = {
        {"Unhandled load error: cannot open game.tdm", true, "error cannot open game.tdm"},
        {"cannot start the app: shell.tdm: truncated table", true, "error shell.tdm: truncated table"},
        {"Unhandled load error: game.tdm: bad\x01name", true, "error game.tdm: bad\\x01name"},
        {"game.tdm: damaged package", true, "error game.tdm: damaged package"},
        {"Unhandled load error: cannot open game.tdm", false, ""},
        {"picture Pic1 not drawn: bad PNG", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lines.clear();
        diagnostics.str("");
        // A new platform for each case, since a kept failure would make the later cases that only
        // log look like failures.
        AppPlatform p = make();
        if (c.failure)
            p.loadFailed(c.text);
        else
            p.log(c.text);
        // An empty text stands for no line at all, so it becomes an empty vector and not a vector
        // with one empty string.
        EXPECT_EQ(lines, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(p.packageFailure().has_value(), c.failure);
        // The diagnostic keeps the runtime's leading words that the error line drops; only its
        // bytes are escaped.
        EXPECT_EQ(diagnostics.str(), printable(c.text) + "\n") << "the diagnostic is written out either way";
    }
    AppPlatform p = make();
    // A failure reported directly and one from the runtime share one place, and the later one does
    // not replace the earlier.
    p.packageFailed("cannot open shell.tdm");
    p.loadFailed("Unhandled load error: cannot open game.tdm");
    EXPECT_EQ(p.packageFailure(), "cannot open shell.tdm");
}

// Bytes from 0x80 up pass only as part of a well-formed sequence; otherwise each is escaped by
// itself. "\xc0\xaf" would be "/" in two bytes where one is enough, so both come out as escapes.
// Tabs and line breaks are escaped too, which keeps a text on one line.
TEST(Printable, EscapesControlBytesAndBrokenUtf8Only) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text, 100% & ~", "plain text, 100% & ~"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x97", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x97"},
        {"\xc3", "\\xc3"},                    // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},           // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

TEST(StartApp, AFailureNamesThePackageOnceAndIsNotAnException) {
    rt::LinePlatform platform;
    rt::Runtime runtime(platform, {"/nonexistent-package-folder", 1});
    // Without a sink the reason comes back as the result, and a value means failure.
    std::optional<std::string> why = startApp(runtime, {nullptr, "shell.tdm"});
    EXPECT_EQ(why, "cannot open shell.tdm");
    std::ostringstream err;
    // With a sink the reason is written there after its leading words, and the result tests false.
    // The same runtime is used again, so the first failure must not change the second.
    EXPECT_FALSE(startApp(runtime, {nullptr, "shell.tdm"}, linesTo(err)));
    EXPECT_EQ(err.str(), "cannot start the app: cannot open shell.tdm\n");
}

}  // namespace
}  // namespace backend
