/*
 * Runs the game as a chain of events in which one handler builds what the next event needs. When
 * loading completes, the cursor and the preloader go up; the preloader's COMPLETE, heard on the
 * stage, brings the sound button, the logo and the cover. The play button then fills gameArray,
 * and each screen's own COMPLETE moves gameIndex on until the cover returns. soundButton and logo
 * must exist before initCover() or loadScreen() runs, since both lift them above the new child.
 */
#include "game/src/GameShoppingScreen.hpp"

#include <exception>

#include "game/customEvents/CustomEvent.hpp"
#include "game/src/ScreenFinalTovina.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "game/src/ScreenShoppingTovina.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/loading/Loader.hpp"

namespace game {

namespace {
rt::Runtime& runtime() { return rt::Runtime::require(); }
}  // namespace

// The load info goes to URLList first, even when it is null. If it is null no listener is
// registered, so no COMPLETE event starts onComplete() and the set-up that follows from it.
GameShoppingScreen::GameShoppingScreen() : rt::MovieClip("GameShoppingScreen"), soundtrack("SoundtrackSound") {
    stop();
    URLList::loaderInfo = loaderInfo();
    if (auto info = loaderInfo()) {
        info->addEventListener(rt::events::PROGRESS, rt::Handler(this, &GameShoppingScreen::onProgress));
        info->addEventListener(rt::events::COMPLETE, rt::Handler(this, &GameShoppingScreen::onComplete));
    }
}

void GameShoppingScreen::onProgress(rt::ProgressEvent& e) {
    double percent = e.bytesLoaded / e.bytesTotal * 100;
    if (percent == 100) runtime().trace("Game Loaded!");
}

void GameShoppingScreen::onComplete(rt::Event&) {
    if (auto info = loaderInfo()) {
        info->removeEventListener(rt::events::PROGRESS, rt::Handler(this, &GameShoppingScreen::onProgress));
        info->removeEventListener(rt::events::COMPLETE, rt::Handler(this, &GameShoppingScreen::onComplete));
    }
    addCursor();
    initPreloader();
}

void GameShoppingScreen::addCursor() {
    cursor = runtime().symbols().create<CursorClass>("CursorView");
    rt::Stage& stage = requireStage();
    stage.addEventListener(CustomEvent::CURSOR_HIDE, rt::Handler(this, &GameShoppingScreen::hideCursor));
    stage.addEventListener(CustomEvent::CURSOR_SHOW, rt::Handler(this, &GameShoppingScreen::showCursor));
    addChild(cursor);
}

void GameShoppingScreen::initPreloader() {
    preloader = rt::make<PreloaderView>();
    addChild(preloader);
    requireStage().addEventListener(CustomEvent::COMPLETE, rt::Handler(this, &GameShoppingScreen::onPreloaderComplete));
}

void GameShoppingScreen::hideCursor(rt::Event&) { cursor->hide(); }
void GameShoppingScreen::showCursor(rt::Event&) { cursor->show(); }

// The sound button and the logo are made before the cover because initCover() dereferences both.
// An exception ends the set-up at the step that threw and is only traced, so what was added before
// it stays.
void GameShoppingScreen::onPreloaderComplete(rt::Event&) {
    try {
        requireStage().removeEventListener(CustomEvent::COMPLETE,
                                           rt::Handler(this, &GameShoppingScreen::onPreloaderComplete));
        removeChild(*preloader);
        addSoundButton();
        addLogo();
        initCover();
    } catch (const std::exception& e) {
        runtime().trace(rt::errorText(e));
    }
}

void GameShoppingScreen::addLogo() {
    logo = runtime().symbols().create<rt::MovieClip>("LogoView");
    addChild(logo);
    logo->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::onLogoUp));
    setOnTop(*logo);
}

void GameShoppingScreen::initCover() {
    cover = runtime().symbols().create<rt::MovieClip>("CoverView");
    addChild(cover);
    cover->child<rt::DisplayObject>("playButton")
        ->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::onPlayUp));
    cover->child<rt::DisplayObject>("moreButton")
        ->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::onMoreUp));
    // The new cover was added above everything, so both controls are lifted again. The logo goes
    // last and ends up topmost, with the sound button just below it.
    setOnTop(*soundButton);
    setOnTop(*logo);
}

void GameShoppingScreen::onPlayUp(rt::Event& e) {
    try {
        auto* button = static_cast<rt::DisplayObject*>(e.currentTarget());
        button->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::onPlayUp));
        // The cover is reached through its button, so the button must sit directly in it:
        // removeChild() is given the button's parent, which has to be a child of this clip.
        if (!button->parent()) throw rt::NullReferenceError("the play button has no cover");
        removeChild(*button->parent());
        initGame();
    } catch (const std::exception& ex) {
        runtime().trace(rt::errorText(ex));
    }
}

void GameShoppingScreen::initGame() {
    runtime().trace("initGame()");
    addEventListener(rt::events::ROLL_OUT, rt::Handler(this, &GameShoppingScreen::onRollOutHandler));
    // Each play-through gets newly built screens, because a screen changes its children as it is
    // played. Assigning gameArray also lets go of the previous set.
    auto shop = rt::make<ScreenShoppingTovina>();
    auto kitchen = rt::make<ScreenKitchen>();
    auto final = rt::make<ScreenFinalTovina>();
    setOnTop(*soundButton);
    gameArray = {shop, kitchen, final};
    gameIndex = 0;
    chooseScreen(0);
}

void GameShoppingScreen::chooseScreen(int i) {
    // An index outside gameArray is ignored, so nothing is shown and gameIndex keeps its value.
    if (i < 0 || i >= int(gameArray.size())) return;
    gameArray[std::size_t(i)]->addEventListener(rt::events::COMPLETE,
                                                rt::Handler(this, &GameShoppingScreen::onScreenComplete));
    loadScreen(gameArray[std::size_t(i)]);
}

void GameShoppingScreen::loadScreen(const std::shared_ptr<rt::MovieClip>& screen) {
    screen->addEventListener(rt::events::COMPLETE, rt::Handler(this, &GameShoppingScreen::onScreenComplete));
    addChild(screen);
    setOnTop(*soundButton);
    setOnTop(*logo);
}

void GameShoppingScreen::onScreenComplete(rt::Event& e) {
    try {
        auto* screen = static_cast<rt::DisplayObject*>(e.currentTarget());
        // With three screens, the end of the first makes gameIndex 1 and shows the kitchen; the
        // end of the last makes it 3, which equals the size, so the cover returns. The index moves
        // before anything that can throw.
        ++gameIndex;
        screen->removeEventListener(rt::events::COMPLETE, rt::Handler(this, &GameShoppingScreen::onScreenComplete));
        // This runs inside the screen's own dispatch. gameArray still holds a shared pointer to
        // the screen, so taking it off the display list does not destroy it while its code is
        // running.
        removeChild(*screen);
        if (gameIndex == int(gameArray.size())) {
            initCover();
            // No release took place here: isSoundOn is unchanged, and the call only applies the
            // current sound state again.
            onSoundUp();
        } else {
            chooseScreen(gameIndex);
        }
    } catch (const std::exception& ex) {
        runtime().trace("main - " + rt::errorText(ex));
    }
}

void GameShoppingScreen::onMoreUp(rt::Event&) { URLList::call("moregames"); }
void GameShoppingScreen::onLogoUp(rt::Event&) { URLList::call("logo"); }

void GameShoppingScreen::onRollOutHandler(rt::Event&) {
    requireStage().dispatchEvent(CustomEvent(CustomEvent::ROLL_OUT, emptyData(), true, false));
}

// The clip must already be a child. With five children it moves to index 4, the front, and those
// that were above it each drop by one.
void GameShoppingScreen::setOnTop(rt::DisplayObject& clip) { setChildIndex(clip, numChildren() - 1); }

void GameShoppingScreen::addSoundButton() {
    soundButton = runtime().symbols().create<rt::MovieClip>("SoundButtonView");
    soundButton->setButtonMode(true);
    soundButton->gotoAndStop("unmute");
    soundButton->setX(770);
    soundButton->setY(30);
    addChild(soundButton);
    // The first release has to mute, which matches isSoundOn starting as true; from then on
    // onSoundUp() swaps the handlers.
    soundButton->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::mute));
    setOnTop(*soundButton);
    initSound();
}

// Each call starts a new channel and listens for its end, where onSoundtrackComplete() calls back
// here, so the soundtrack loops. The listener belongs to one channel and must be added again every
// time.
void GameShoppingScreen::initSound() {
    soundChannel = soundtrack.play();
    soundChannel->addEventListener(rt::events::SOUND_COMPLETE,
                                   rt::Handler(this, &GameShoppingScreen::onSoundtrackComplete));
}

void GameShoppingScreen::onSoundtrackComplete(rt::Event& e) {
    e.currentTarget()->removeEventListener(rt::events::SOUND_COMPLETE,
                                           rt::Handler(this, &GameShoppingScreen::onSoundtrackComplete));
    initSound();
}

void GameShoppingScreen::mute(rt::Event&) {
    isSoundOn = false;
    onSoundUp();
}

void GameShoppingScreen::unmute(rt::Event&) {
    isSoundOn = true;
    onSoundUp();
}

// Brings the button's handler, the volume and the button's frame into line with isSoundOn, which
// the caller sets first. The volume is set on the mixer and not on soundChannel, because that
// channel is replaced at each loop.
void GameShoppingScreen::onSoundUp() {
    if (!isSoundOn) {
        soundButton->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::mute));
        soundButton->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::unmute));
        runtime().mixer().setVolume(0);
        soundButton->gotoAndStop(2);
    } else {
        soundButton->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::unmute));
        soundButton->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &GameShoppingScreen::mute));
        runtime().mixer().setVolume(1);
        soundButton->gotoAndStop(1);
    }
}

}  // namespace game
