// Words in pictures come out in Comic Neue, and tweens ease as named.
#include <gtest/gtest.h>

#include "FontCheck.hpp"
#include "Rasterizer.hpp"
#include "Timeline.hpp"

namespace {

TEST(Fonts, FamilyDeclarationsMustNameComicNeueFirst) {
    struct Case {
        const char* svg;
        // Lines are counted from 1, and an empty list means the SVG is accepted.
        std::vector<int> issueLines;
    };
    // The reported line is that of the declaration, not of its tag: the Arial attribute on the
    // third line gives 3. Comic Neue must come first in a list, and the font shorthand is refused
    // even when it names Comic Neue. The words "font:" between tags are no declaration.
    const Case cases[] = {
        {R"(<text font-family="Comic Neue">a</text>)", {}},
        {R"(<text font-family="'Comic Neue', sans-serif">a</text>)", {}},
        {R"(<text font-family="comic neue">a</text>)", {}},
        {R"(<text style="font-size:20px;font-family:Comic Neue">a</text>)", {}},
        {R"(<text style='font-family:"Comic Neue";fill:red'>a</text>)", {}},
        {R"(<text font-size="20" font-weight="bold">font: in words is fine</text>)", {}},
        {"<style>\ntext { font-family: \"Comic Neue\"; }\n</style>", {}},
        {"<svg>\n<text\n font-family=\"Arial\">a</text>", {3}},
        {R"(<text style="fill:red;font-family:Arial;font-size:3">a</text>)", {1}},
        {R"(<text font-family="sans-serif, Comic Neue">a</text>)", {1}},
        {"<style>.a { font-family: 'DejaVu Sans' }\n.b { font-family: \"Comic Neue\" }</style>", {1}},
        {R"(<text style="font: bold 20px Comic Neue">a</text>)", {1}},
    };
    for (const Case& c : cases) {
        std::vector<int> lines;
        for (auto& issue : assetc::checkFontFamilies(c.svg)) lines.push_back(issue.line);
        EXPECT_EQ(lines, c.issueLines) << c.svg;
    }
    EXPECT_TRUE(assetc::hasText("<svg><text>a</text></svg>"));
    EXPECT_TRUE(assetc::hasText("<svg><textPath>a</textPath></svg>"));
    // "texture" begins with "text", so matching a mere prefix would wrongly succeed here.
    EXPECT_FALSE(assetc::hasText("<svg><texture/></svg>"));
}

TEST(Fonts, ComicNeueIsInstalledAndUsedForTextWithoutAFamily) {
    EXPECT_EQ(assetc::fontInstallProblem(assetc::kTextFont), "");
    EXPECT_NE(assetc::fontInstallProblem("Surely No Such Family"), "");

    // The argument lands inside the opening text tag, so an empty string yields a text with no
    // family at all.
    auto render = [](const std::string& familyAttribute) {
        return assetc::rasterise(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 60">)"
                                 R"(<text x="10" y="45" font-size="40" )" +
                                 familyAttribute + R"(>Turkey</text></svg>)");
    };
    // A style attribute outranks the compiler's default face, which gives a reference
    // rendering in another face (the compiler itself refuses such pictures).
    auto plain = render(""), comic = render(R"(font-family="Comic Neue")"), other = render(R"(style="font-family:DejaVu Sans")");
    EXPECT_EQ(plain.bounds, comic.bounds);
    EXPECT_EQ(plain.png2x, comic.png2x) << "text without a family is set in Comic Neue";
    // The two equalities above would also hold if both pictures fell back to one substitute face,
    // so a third picture in DejaVu Sans has to differ.
    EXPECT_NE(plain.png2x, other.png2x) << "and Comic Neue is not the fallback face";
}

TEST(Ease, CurvesMeetTheirEndsAndBendAsNamed) {
    using assetc::Ease;
    struct Case {
        Ease ease;
        double quarter, half, threeQuarters;
    };
    // The values fit t² for In (0.25² = 0.0625), 1 − (1 − t)² for Out (1 − 0.75² = 0.4375), and
    // for InOut 2t² up to the middle, mirrored after it (2 × 0.25² = 0.125, then 1 − 0.125 =
    // 0.875).
    const Case cases[] = {
        {Ease::Linear, 0.25, 0.5, 0.75},
        {Ease::In, 0.0625, 0.25, 0.5625},
        {Ease::Out, 0.4375, 0.75, 0.9375},
        {Ease::InOut, 0.125, 0.5, 0.875},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(assetc::ease(c.ease, 0), 0);
        EXPECT_DOUBLE_EQ(assetc::ease(c.ease, 1), 1);
        EXPECT_DOUBLE_EQ(assetc::ease(c.ease, 0.25), c.quarter);
        EXPECT_DOUBLE_EQ(assetc::ease(c.ease, 0.5), c.half);
        EXPECT_DOUBLE_EQ(assetc::ease(c.ease, 0.75), c.threeQuarters);
    }
}

}  // namespace
