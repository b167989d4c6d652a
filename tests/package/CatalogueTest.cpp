/*
 * Runs parseCatalogue, checkSameKeys, localise, literalTexts and missingGlyphs on small catalogues
 * and SVG strings held in memory. Faults are not thrown: they gather in the Diagnostics a caller
 * passes in, and tests compare its messages in the order they were reported. The tests of localise
 * share the catalogue from sample(), varied by the setting lines they hand in.
 */
#include "Catalogue.hpp"

#include <gtest/gtest.h>

#include "FontCheck.hpp"
#include "Rasterizer.hpp"

namespace assetc {
namespace {

Catalogue sample(const std::string& settings) {
    Diagnostics diag;
    Catalogue c =
        parseCatalogue("@name Test\n" + settings + "\nhi = Hello & <bye>\nnum = {n} left\n", "t.txt", "xx", diag);
    // The message is evaluated when the expectation fails, so front() is not called on the empty
    // list of a good parse.
    EXPECT_FALSE(diag.failed()) << diag.messages().front();
    return c;
}

TEST(Catalogue, FaultsAreReportedAtTheirLine) {
    Diagnostics diag;
    parseCatalogue("@name X\nno equals sign\nk = one\nk = two\nempty =\n@colour red\n@size gone 0.8\n", "x.txt", "xx",
                   diag);
    // An ASSERT, because the lines below index all five messages. rfind(text, 0) == 0 means
    // "starts with text".
    ASSERT_EQ(diag.messages().size(), 5u);
    EXPECT_EQ(diag.messages()[0].rfind("x.txt:2:", 0), 0u);
    EXPECT_EQ(diag.messages()[1].rfind("x.txt:4: k is given twice", 0), 0u);
    EXPECT_EQ(diag.messages()[2].rfind("x.txt:5:", 0), 0u);
    EXPECT_EQ(diag.messages()[3].rfind("x.txt:6: unknown setting", 0), 0u);
    EXPECT_NE(diag.messages()[4].find("@size names gone"), std::string::npos);
}

TEST(Catalogue, LanguagesMustHaveTheSameKeysAsEnglish) {
    Diagnostics diag;
    Catalogue en = parseCatalogue("@name E\na = A\nb = B\n", "en.txt", "en", diag);
    Catalogue xx = parseCatalogue("@name X\na = A\nc = C\n", "xx.txt", "xx", diag);
    checkSameKeys(en, xx, diag);
    // The key missing from xx is reported first, then the key that en lacks.
    ASSERT_EQ(diag.messages().size(), 2u);
    EXPECT_NE(diag.messages()[0].find("no words for b"), std::string::npos);
    EXPECT_NE(diag.messages()[1].find("c is not a word of en"), std::string::npos);
}

TEST(Catalogue, WordsReplaceTheirKeysEscapedAndOtherFontsAreSaidOnTheElement) {
    const std::string svg = "<svg>\n<text x=\"1\" font-size=\"20\">{{hi}}</text>\n<text>BRAND</text></svg>";
    Diagnostics diag;
    EXPECT_EQ(localise(svg, sample(""), "p.svg", diag),
              "<svg>\n<text x=\"1\" font-size=\"20\">Hello &amp; &lt;bye&gt;</text>\n<text>BRAND</text></svg>");
    // Font size 20 × 0.5 gives 10; with the word's own 0.8 as well it gives 8 below. BRAND holds
    // no key, so it gets neither font nor scale.
    EXPECT_EQ(
        localise(svg, sample("@font Noto Sans\n@scale 0.5"), "p.svg", diag),
        "<svg>\n<text x=\"1\" font-size=\"10\" style=\"font-family: 'Noto Sans';\">Hello &amp; &lt;bye&gt;</text>\n"
        "<text>BRAND</text></svg>");
    // One long word smaller still, on top of the language's scale.
    EXPECT_EQ(localise(svg, sample("@scale 0.5\n@size hi 0.8"), "p.svg", diag),
              "<svg>\n<text x=\"1\" font-size=\"8\">Hello &amp; &lt;bye&gt;</text>\n<text>BRAND</text></svg>");
    EXPECT_FALSE(diag.failed());
    EXPECT_EQ(literalTexts(svg), std::vector<std::string>{"BRAND"});
}

TEST(Catalogue, RightToLeftWordsSwapTheirAnchorToCoverTheSamePlace) {
    Catalogue rtl = sample("@direction rtl");
    Diagnostics diag;
    struct Case {
        const char* tag;
        const char* want;
    };
    // In right-to-left text "start" is the right edge. No anchor means start, so it becomes end;
    // end becomes start; middle is symmetric and stays.
    for (const Case& c :
         {Case{"<text x=\"5\">", "<text x=\"5\" xml:lang=\"xx\" direction=\"rtl\" text-anchor=\"end\">"},
          Case{"<text text-anchor=\"end\">", "<text text-anchor=\"start\" xml:lang=\"xx\" direction=\"rtl\">"},
          Case{"<text text-anchor=\"middle\">", "<text text-anchor=\"middle\" xml:lang=\"xx\" direction=\"rtl\">"}})
        EXPECT_EQ(localise(std::string(c.tag) + "{{hi}}</text>", rtl, "p.svg", diag),
                  std::string(c.want) + "Hello &amp; &lt;bye&gt;</text>");
}

TEST(Catalogue, UnknownAndStrayKeysAreErrorsAtTheirLine) {
    Diagnostics diag;
    localise("<svg>\n\n<text>{{nope}}</text></svg>", sample(""), "p.svg", diag);
    localise("<svg>\n<text>Hi {{hi}}</text></svg>", sample(""), "q.svg", diag);
    ASSERT_EQ(diag.messages().size(), 2u);
    EXPECT_EQ(diag.messages()[0], "p.svg:3: no word nope in the catalogue of xx");
    EXPECT_EQ(diag.messages()[1].rfind("q.svg:2:", 0), 0u);
}

TEST(Catalogue, EveryCharacterNeedsAGlyphInItsFont) {
    // An empty result means full coverage; otherwise it names the character and its code point.
    // The Noto cases need those fonts installed on the machine.
    EXPECT_EQ(missingGlyphs(kTextFont, "Hola, ¿qué tal? Füße, garçon, œuf"), "");
    EXPECT_NE(missingGlyphs(kTextFont, "Привет").find("П (U+041F)"), std::string::npos);
    EXPECT_EQ(missingGlyphs("Noto Sans", "Привет"), "");
    EXPECT_EQ(missingGlyphs("Noto Sans Arabic", "مرحبًا"), "");
    EXPECT_EQ(missingGlyphs("Noto Sans CJK JP", "こんにちは"), "");
    EXPECT_NE(missingGlyphs("Surely No Such Family", "a"), "");
}

}  // namespace
}  // namespace assetc
