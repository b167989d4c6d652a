// The more-games panel: the seeded random pick of its four pictures, and its link on press.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/src/MoreGames.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/platform/LinePlatform.hpp"
#include "support/Fixture.hpp"

namespace {

struct MoreGamesTest : ::testing::Test {
    // Declared before the runtime, which is constructed with it.
    rt::LinePlatform platform;
    rt::Runtime runtime{platform, {"", 1}};
    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();

    void SetUp() override {
        lib->images.push_back(fixture::solidImage("tile", {0, 0, 95, 95}));
        // Six one-frame symbols are made, differing only in name, so a test can tell from the name
        // which picture was picked.
        for (int i = 1; i <= 6; ++i) {
            rt::SymbolDef s;
            s.name = "Pic" + std::to_string(i);
            s.frames.resize(1);
            rt::Placement p;
            p.key = 1;
            s.frames[0].children.push_back(p);
            lib->symbols.push_back(s);
        }
        lib->index();
        runtime.symbols().addLibrary(lib);
    }
    // Reads which picture a tile holds from its first child. The tile must have one and it must be
    // a symbol's clip, so callers check the child count first.
    static std::string shown(const rt::Sprite& tile) {
        auto* clip = dynamic_cast<const rt::MovieClip*>(tile.getChildAt(0).get());
        return clip->symbol()->name;
    }
};

TEST_F(MoreGamesTest, FourDifferentPicturesNeverTheSixthAndTheLastTileFromTheTwoLeft) {
    // A fixed seed repeats the same picks on every run, so the statistical checks below cannot
    // fail by chance from one run to the next.
    runtime.reseed(2024);
    std::map<std::string, int> firstTile;
    std::set<std::vector<std::string>> arrangements;
    const int panels = 6000;
    for (int n = 0; n < panels; ++n) {
        auto panel = rt::make<game::MoreGames>();
        ASSERT_EQ(panel->tiles.size(), 4u);
        std::vector<std::string> names;
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(panel->tiles[std::size_t(t)]->numChildren(), 1);
            names.push_back(shown(*panel->tiles[std::size_t(t)]));
        }
        // A set drops duplicates, so a size of 4 means four different pictures.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 4u) << "a picture shown twice";
        EXPECT_EQ(std::count(names.begin(), names.end(), "Pic6"), 0);
        // What is left: Pic6 last, and before it the one picture of Pic1..Pic5 not shown.
        ASSERT_EQ(panel->pictures.size(), 2u);
        EXPECT_EQ(dynamic_cast<rt::MovieClip*>(panel->pictures[1].get())->symbol()->name, "Pic6");
        ++firstTile[names[0]];
        arrangements.insert(names);
    }
    // Each of the five pictures leads about a fifth of the time; all 120 orders of four of
    // five occur.
    ASSERT_EQ(firstTile.size(), 5u);
    // With 6000 panels the expected count is 1200, and 15 percent allows 180 either way: 1020 to
    // 1380.
    for (auto& [name, count] : firstTile) EXPECT_NEAR(count, panels / 5, panels / 5 * 0.15) << name;
    // 5 * 4 * 3 * 2 = 120 orders, each met about 50 times on average in 6000 panels, which leaves
    // ample room for every one to occur.
    EXPECT_EQ(arrangements.size(), 120u);
}

TEST_F(MoreGamesTest, TilesSitInATwoByTwoGridAndAPressOpensTheLinkAtOnce) {
    auto panel = rt::make<game::MoreGames>();
    // Tiles start at 5 and step by 100, and the order runs along the top row before the bottom
    // one.
    const double expected[4][2] = {{5, 5}, {105, 5}, {5, 105}, {105, 105}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(panel->tiles[std::size_t(t)]->x(), expected[t][0]);
        EXPECT_EQ(panel->tiles[std::size_t(t)]->y(), expected[t][1]);
    }
    auto info = std::make_shared<rt::LoaderInfo>("x", "https://example.org/a");
    // This field is static and outlives the panel, so it is set before the press and cleared again
    // at the end for the tests that follow.
    game::URLList::loaderInfo = info;
    runtime.stage().addChild(panel);
    EXPECT_TRUE(panel->buttonMode());
    // The fourth tile starts at (105,105), so this point lies inside it.
    runtime.pointerMove(150, 150);
    // There is no release, so the link has to open on the press alone.
    runtime.pointerDown();
    ASSERT_EQ(platform.lines().size(), 2u);
    EXPECT_EQ(platform.lines()[0], "trace Button Event Web: ");
    // Finding the text at position 0 checks the start of the line only and leaves the rest of the
    // address open.
    EXPECT_EQ(platform.lines()[1].rfind("open https://", 0), 0u);
    game::URLList::loaderInfo.reset();
}

}  // namespace
