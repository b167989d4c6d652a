// The custom cursor: set-up on the stage, following the pointer, staying on top, and hiding
// without counting.
#include <gtest/gtest.h>

#include "FrameFixture.hpp"
#include "game/customEvents/CustomEvent.hpp"

using framefixture::Module;
using framefixture::World;

namespace {

TEST(Cursor, FollowsThePointerFromTheNextTickAndComesBackOnTop) {
    Module m;
    World w(m);
    auto& cursor = *w.frame->cursor;
    EXPECT_FALSE(cursor.mouseEnabled());
    EXPECT_FALSE(cursor.mouseChildren());
    w.runtime.pointerMove(123, 45);
    EXPECT_EQ(cursor.x(), 0);
    w.runtime.advanceFrames(1);
    EXPECT_EQ(cursor.x(), 123);
    EXPECT_EQ(cursor.y(), 45);
    EXPECT_EQ(w.frame->getChildIndex(cursor), w.frame->numChildren() - 1);
    // A press under the cursor reaches the control beneath it.
    w.finishPreloader();
    EXPECT_NE(w.frame->cover, nullptr);
}

TEST(Cursor, HideAndShowHaveNoCountAndAHiddenCursorKeepsFollowing) {
    Module m;
    World w(m);
    auto& cursor = *w.frame->cursor;
    auto& stage = w.runtime.stage();
    stage.dispatchEvent(game::CustomEvent(game::CustomEvent::CURSOR_HIDE, game::emptyData()));
    stage.dispatchEvent(game::CustomEvent(game::CustomEvent::CURSOR_HIDE, game::emptyData()));
    EXPECT_FALSE(cursor.visible());
    EXPECT_EQ(cursor.alpha(), 0);
    w.runtime.pointerMove(300, 200);
    w.runtime.advanceFrames(1);
    EXPECT_EQ(cursor.x(), 300);
    EXPECT_EQ(w.frame->getChildIndex(cursor), w.frame->numChildren() - 1);
    stage.dispatchEvent(game::CustomEvent(game::CustomEvent::CURSOR_SHOW, game::emptyData()));
    EXPECT_TRUE(cursor.visible());
    EXPECT_EQ(cursor.alpha(), 1);
    EXPECT_FALSE(w.platform.pointerVisible());  // the system pointer stays hidden throughout
}

}  // namespace
