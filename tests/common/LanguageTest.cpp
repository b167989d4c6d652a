/*
 * Pins down how a locale becomes one of the game's languages, and what that language then decides.
 * A locale string is cut down to a code, the code picks the words, and the same code names the
 * folder from which one package is fetched. English is the fallback for locales and words alike,
 * and as the package language it adds no folder.
 */
#include "backends/common/Language.hpp"

#include <gtest/gtest.h>

#include <map>

namespace backend {
namespace {

TEST(Language, TheSystemsLocaleNamesALanguageByItsFirstPart) {
    struct Case {
        const char* locale;
        const char* code;
        const char* asked;
    };
    // asked stays empty unless the locale names a language the game lacks: "sw_KE.UTF-8" gives
    // "en" and keeps the whole locale in asked, while "C", "POSIX" and "" give "en" with nothing
    // asked.
    for (const Case& c : {Case{"pt_BR.UTF-8", "pt", ""}, Case{"zh-Hans-CN", "zh", ""}, Case{"AR", "ar", ""},
                          Case{"de_DE@euro", "de", ""}, Case{"C", "en", ""}, Case{"POSIX", "en", ""},
                          Case{"C.UTF-8", "en", ""}, Case{"", "en", ""}, Case{"sw_KE.UTF-8", "en", "sw_KE.UTF-8"}}) {
        LanguageChoice choice = chooseLanguage(c.locale);
        EXPECT_EQ(choice.code, c.code) << c.locale;
        EXPECT_EQ(choice.asked, c.asked) << c.locale;
    }
}

TEST(Language, TheDesktopTakesLcAllThenLcMessagesThenLang) {
    EXPECT_EQ(desktopLanguage("fr_FR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8").code, "fr");
    // An empty variable counts as unset, just as a null one does, so the next in line decides.
    EXPECT_EQ(desktopLanguage("", "de_DE.UTF-8", "es_ES.UTF-8").code, "de");
    EXPECT_EQ(desktopLanguage(nullptr, nullptr, "ja_JP.UTF-8").code, "ja");
    EXPECT_EQ(desktopLanguage(nullptr, nullptr, nullptr).code, "en");
    // The first set variable decides, also when it names a language the game does not speak.
    EXPECT_EQ(desktopLanguage("xx_YY", "de_DE", nullptr).code, "en");
}

TEST(Language, EveryLanguageSaysEveryWordTheCodeUses) {
    const char* keys[] = {"ad.mark",    "ad.banner", "ad.title",   "ad.line",    "check.ask", "check.tap",
                          "check.wait", "check.ok",  "check.hold", "check.back", "app.name"};
    // A language that dropped out of the list would go unnoticed by the loop below, so the count
    // is fixed here and changes with the list.
    ASSERT_EQ(languages().size(), 10u);
    for (const Language& l : languages()) {
        Words words(l.code);
        // A word that equals its key counts as lacking, so no translation may be spelled like its
        // key.
        for (const char* key : keys) EXPECT_NE(words(key), key) << l.code << " lacks " << key;
    }
    EXPECT_TRUE(findLanguage("ar")->rightToLeft);
    EXPECT_FALSE(findLanguage("en")->rightToLeft);
}

TEST(Language, WordsFillInTheirNumberAndUnknownLanguagesSpeakEnglish) {
    EXPECT_EQ(Words("en").fill("check.wait", "seconds", "7"), "Wait 7 s, then try again");
    EXPECT_EQ(Words("de").fill("check.wait", "seconds", "7"), "Warte 7 s, dann noch einmal");
    EXPECT_EQ(Words("xx")("ad.mark"), "Ad");
    EXPECT_EQ(Words("xx").language().code, "en");
}

// Remembers what was asked for.
struct AskedPackages : rt::PackageSource {
    std::vector<std::string> fetched;
    std::string address(const std::string& name) const override { return "file:///p/" + name; }
    // The reply is dropped unanswered, which is why the test can pass an empty one.
    void fetch(const std::string& name, rt::PackageReply) override { fetched.push_back(name); }
};

TEST(Language, OnlyTheGameModuleHasItsLanguagesFolderWholeOrAsAnOverlayAndAddressesStayTheSame) {
    using Kind = LanguagePackages::Kind;
    AskedPackages inner;
    // All three wrap the same source, so inner.fetched holds their requests in call order.
    LanguagePackages whole(inner, "es", "game.tdm", Kind::Whole), over(inner, "es", "game.tdm", Kind::Overlay),
        english(inner, "en", "game.tdm", Kind::Overlay);
    whole.fetch("shell.tdm", {});
    whole.fetch("game.tdm", {});
    over.fetch("game.tdm", {});
    english.fetch("game.tdm", {});
    EXPECT_EQ(inner.fetched, (std::vector<std::string>{"shell.tdm", "es/game.tdm", "game.tdm", "game.tdm"}));
    EXPECT_EQ(over.overlay("game.tdm"), "es/game.tdm");
    // An empty name means no overlay.
    for (const std::string& none : {whole.overlay("game.tdm"), over.overlay("shell.tdm"), english.overlay("game.tdm")})
        EXPECT_EQ(none, "");
    EXPECT_EQ(whole.address("game.tdm"), "file:///p/game.tdm");
    EXPECT_EQ(over.address("game.tdm"), "file:///p/game.tdm");
}

}  // namespace
}  // namespace backend
