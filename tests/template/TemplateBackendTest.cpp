// A backend is a device under the app loop: the template device, which does nothing, runs the
// whole app with no change to the runtime or the game, to the headless player's lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemplateAppFixture.hpp"
#include "backends/headless/Player.hpp"
#include "runtime/events/Events.hpp"
#include "support/PlayerApp.hpp"

namespace backend {
namespace {

TEST(TemplateBackend, PlaysTheAppToTheLinesOfItsHeadlessReplay) {
    TemplateApp app(3);
    app.turns(100);  // the preloader's play button is up
    app.click(app.centreOf("PreloaderView.playBut"));
    app.turns(40);
    std::int64_t frames = app.loop.frames();
    app.loop.key(rt::keys::MENU);
    app.turns(5);
    app.loop.finish();
    ASSERT_TRUE(app.saw("sound SoundtrackSound 1")) << "the press reached the game's play button";
    ASSERT_EQ(app.lines.back(), "quit");
    EXPECT_EQ(app.device.quits(), 1) << "told once, however many turns follow";
    EXPECT_EQ(app.loop.frames(), frames) << "no frame after the quit";
    EXPECT_GT(app.device.presented(), 0);

    fixture::PlayerApp replay(3);
    headless::Player player(replay, {});
    std::istringstream script(app.record.str());
    std::ostringstream errors;
    ASSERT_EQ(player.run(script, errors), 0) << errors.str();
    EXPECT_EQ(replay.platform().lines(), app.lines);
}

}  // namespace
}  // namespace backend
