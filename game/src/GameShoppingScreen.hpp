#pragma once
// The game module's main clip: puts up the cursor and the preloader, then the sound button,
// the logo and the cover, and runs each play-through's three screens in order.

#include <memory>
#include <vector>

#include "game/PreloaderView.hpp"
#include "game/src/CursorClass.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/media/Sound.hpp"

namespace game {

class GameShoppingScreen : public rt::MovieClip {
public:
    GameShoppingScreen();

    std::vector<std::shared_ptr<rt::MovieClip>> gameArray;
    int gameIndex = 0;
    std::shared_ptr<PreloaderView> preloader;
    std::shared_ptr<CursorClass> cursor;
    std::shared_ptr<rt::MovieClip> logo;
    std::shared_ptr<rt::MovieClip> cover;

    // Sound control.
    bool isSoundOn = true;
    std::shared_ptr<rt::MovieClip> soundButton;
    std::shared_ptr<rt::SoundChannel> soundChannel;
    rt::Sound soundtrack;

    void onProgress(rt::ProgressEvent& e);
    void onComplete(rt::Event& e);
    void hideCursor(rt::Event& e);
    void showCursor(rt::Event& e);
    void onPreloaderComplete(rt::Event& e);
    void onPlayUp(rt::Event& e);
    void onMoreUp(rt::Event& e);
    void onLogoUp(rt::Event& e);
    void onRollOutHandler(rt::Event& e);
    void onScreenComplete(rt::Event& e);

    void addCursor();
    void initPreloader();
    void addLogo();
    void initCover();
    void initGame();
    void chooseScreen(int i);
    void loadScreen(const std::shared_ptr<rt::MovieClip>& screen);
    void setOnTop(rt::DisplayObject& clip);

    void addSoundButton();
    void initSound();
    void onSoundtrackComplete(rt::Event& e);
    void mute(rt::Event& e);
    void unmute(rt::Event& e);
    void onSoundUp();
};

}  // namespace game
