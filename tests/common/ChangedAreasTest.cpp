/*
 * Compares two draw lists, before and after, and checks which window rectangles count as changed.
 * The expected numbers come from one conversion: an item's bounds are moved by its matrix and by
 * the stage origin (100, 50), grown by two pixels on each side and clipped to the stage. The
 * fixture supplies the layout and the two images that the items point to.
 */
#include "backends/common/ChangedAreas.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace backend {
namespace {

using testing::ElementsAre;

struct ChangedAreasTest : testing::Test {
    rt::ImageDef square, wide;
    Layout layout = computeLayout(1000, 530);  // stage at (100, 50), 1 pixel per unit

    ChangedAreasTest() {
        square.bounds = {0, 0, 10, 10};
        wide.bounds = {0, 0, 800, 480};
    }
    // The item keeps the image's address, so pass a fixture member, not a temporary.
    rt::DrawItem at(const rt::ImageDef& image, double x, double y, double alpha = 1) {
        return {&image, rt::Matrix{1, 0, 0, 1, x, y}, alpha};
    }
};

TEST_F(ChangedAreasTest, SameFrameChangesNothing) {
    rt::DrawList list{at(wide, 0, 0), at(square, 5, 5)};
    EXPECT_TRUE(changedAreas(list, list, layout).empty());
    EXPECT_TRUE(sameFrame(list, list));
}

TEST_F(ChangedAreasTest, MovedItemMarksWhereItWasAndWhereItIs) {
    rt::DrawList before{at(wide, 0, 0), at(square, 100, 100)}, after{at(wide, 0, 0), at(square, 300, 100)};
    // Two pixels of margin around each place, in window pixels.
    EXPECT_THAT(changedAreas(before, after, layout),
                ElementsAre(PixelRect{198, 148, 14, 14}, PixelRect{398, 148, 14, 14}));
    // Nearby places merge into one.
    after[1] = at(square, 105, 100);
    // With margins the places span x 198..212 and 203..217, so their union is 19 wide.
    EXPECT_THAT(changedAreas(before, after, layout), ElementsAre(PixelRect{198, 148, 19, 14}));
}

TEST_F(ChangedAreasTest, FadedItemIsAChangeToo) {
    rt::DrawList before{at(square, 0, 0)}, after{at(square, 0, 0, 0.5)};
    EXPECT_THAT(changedAreas(before, after, layout), ElementsAre(PixelRect{100, 50, 12, 12}));
}

TEST_F(ChangedAreasTest, ItemThatAppearsMarksOnlyItself) {
    rt::DrawList before{at(wide, 0, 0), at(square, 700, 400)};
    rt::DrawList after{at(wide, 0, 0), at(square, 50, 50), at(square, 700, 400)};
    // The new item shifts the last square from index 1 to 2, yet that square still counts as
    // unchanged.
    EXPECT_THAT(changedAreas(before, after, layout), ElementsAre(PixelRect{148, 98, 14, 14}));
    EXPECT_THAT(changedAreas(after, before, layout), ElementsAre(PixelRect{148, 98, 14, 14}));
}

TEST_F(ChangedAreasTest, AreasStayInsideTheStage) {
    rt::DrawList before{at(square, -5, -5)}, after{at(square, 5000, 5000)};
    // The old place spans x 93..107 with its margin and is cut to 100..107; the new one lies
    // outside and adds nothing.
    EXPECT_THAT(changedAreas(before, after, layout), ElementsAre(PixelRect{100, 50, 7, 7}));
    // A NaN matrix gives no usable place, so the whole stage is marked.
    rt::DrawList broken{{&square, rt::Matrix{NAN, 0, 0, 1, 0, 0}, 1}};
    EXPECT_THAT(changedAreas(before, broken, layout), ElementsAre(layout.stage));
}

TEST_F(ChangedAreasTest, TooManyAreasBecomeOne) {
    rt::DrawList before, after;
    for (int i = 0; i < 5; ++i) {
        before.push_back(at(square, 100.0 * i, 0));
        after.push_back(at(square, 100.0 * i, 300));
    }
    EXPECT_EQ(changedAreas(before, after, layout).size(), 10u);
    // Ten areas exceed the limit of 4; their union runs from x 100 to 512 and y 50 to 362.
    EXPECT_THAT(changedAreas(before, after, layout, 4), ElementsAre(PixelRect{100, 50, 412, 312}));
}

}  // namespace
}  // namespace backend
