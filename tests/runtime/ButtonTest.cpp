// Editor buttons: up, over and down looks as the pointer moves, and the hit look as the area.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"
#include "runtime/display/SimpleButton.hpp"

using namespace rt;

namespace {

TEST(SimpleButtonTest, LooksFollowThePointerAndTheHitLookIsTheArea) {
    fixture::World world;
    fixture::Lib lib;
    int small = lib.image("small", {0, 0, 20, 20});
    int big = lib.image("big", {0, 0, 100, 100});
    rt::SymbolDef s;
    s.name = "Btn";
    s.kind = SymbolDef::Kind::Button;
    // The frames are the looks by index: 0 up, 1 over, 2 down and 3 the hit area.
    s.frames.resize(4);
    for (int look = 0; look < 3; ++look) {
        Placement p;
        p.ref = std::uint32_t(small);
        p.x = look;  // tells the looks apart
        s.frames[std::size_t(look)].children.push_back(p);
    }
    // The hit look alone uses the 100 by 100 picture, so the point 80,80 is inside the button
    // though outside the 20 by 20 looks.
    Placement hit;
    hit.ref = std::uint32_t(big);
    s.frames[3].children.push_back(hit);
    lib.lib->symbols.push_back(s);
    auto l = lib.done();
    auto button = std::dynamic_pointer_cast<SimpleButton>(world.runtime.symbols().instantiate(l, 0));
    ASSERT_NE(button, nullptr);
    world.stage().addChild(button);

    // Reads the x offset of the one item drawn, which equals the index of the look. No item or
    // more than one gives -1, so a look left behind next to the new one fails as well.
    auto shownX = [&] {
        DrawList d;
        button->draw(d, Matrix{}, 1);
        return d.size() == 1 ? d[0].transform.tx : -1;
    };
    EXPECT_EQ(shownX(), 0);
    world.runtime.pointerMove(80, 80);  // outside the looks, inside the hit area
    EXPECT_EQ(world.runtime.pointer().targetAt({80, 80}), button);
    EXPECT_EQ(shownX(), 1);
    world.runtime.pointerDown();
    EXPECT_EQ(shownX(), 2);
    world.runtime.pointerMove(300, 300);  // still pressed, off the button and back on
    EXPECT_EQ(shownX(), 0);
    // Coming back without a new press must show the down look, 2, and not the over look, 1: the
    // press is remembered while the pointer is away.
    world.runtime.pointerMove(80, 80);
    EXPECT_EQ(shownX(), 2);
    world.runtime.pointerUp();
    EXPECT_EQ(shownX(), 1);
    world.runtime.pointerMove(300, 300);
    EXPECT_EQ(shownX(), 0);
    EXPECT_EQ(button->getBounds(nullptr).width, 20);  // bounds are those of the look on show
    // Without mouse input the button no longer catches the point, and the stage behind it becomes
    // the target.
    button->setMouseEnabled(false);
    EXPECT_EQ(world.runtime.pointer().targetAt({80, 80}).get(), &world.stage());
}

TEST(SimpleButtonTest, GoingDownPlaysTheDownLooksSoundsOnly) {
    fixture::World world;
    fixture::Lib lib;
    int pic = lib.image("pic", {0, 0, 50, 50});
    SoundDef click;
    click.name = "Click";
    // Twenty silent samples given in decoded form are enough, since only the start of the sound is
    // checked.
    click.decoded = std::make_shared<std::vector<std::int16_t>>(20, 0);
    lib.lib->sounds.push_back(click);
    rt::SymbolDef s;
    s.name = "Btn";
    s.kind = SymbolDef::Kind::Button;
    s.frames.resize(4);
    // All four looks hold the same picture, so the pointer stays inside whichever look is on show.
    for (auto& f : s.frames) f.children.push_back(Placement{});
    for (auto& f : s.frames) f.children.back().ref = std::uint32_t(pic);
    // Sound 0 belongs to the down look only; the other looks stay silent.
    s.frames[2].sounds.push_back(0);
    lib.lib->symbols.push_back(s);
    auto l = lib.done();
    auto button = world.runtime.symbols().instantiate(l, 0);
    world.stage().addChild(button);
    // Counts matching lines in the world's whole log, so the numbers expected below are running
    // totals.
    auto clicks = [&] {
        int n = 0;
        for (auto& line : world.lines()) n += line == "sound Click 1";
        return n;
    };
    world.runtime.pointerMove(10, 10);
    EXPECT_EQ(clicks(), 0) << "hovering is silent";
    world.runtime.pointerDown();
    EXPECT_EQ(clicks(), 1);
    world.runtime.pointerMove(20, 20);  // still down
    world.runtime.pointerUp();
    EXPECT_EQ(clicks(), 1) << "moving and releasing add nothing";
    // The second press must start the sound again, which raises the total from 1 to 2.
    world.runtime.pointerDown();
    world.runtime.pointerUp();
    EXPECT_EQ(clicks(), 2);
    button->setVisible(false);
    world.runtime.pointerDown();
    world.runtime.pointerUp();
    EXPECT_EQ(clicks(), 2) << "a hidden button is not pressed";
}

}  // namespace
