#pragma once
// The kitchen: the player stuffs and roasts the turkey, decorates the pie and lays the served
// plate in 18 guided steps, one thing waiting for the player at a time. The hand pointer and
// two speech bubbles guide; an arrow ends the screen with "complete" on itself.

#include <memory>
#include <string>

#include "game/src/BubbleText.hpp"
#include "game/src/DraggableElement.hpp"
#include "game/src/HandTooltip.hpp"
#include "runtime/display/MovieClip.hpp"

namespace game {

class ScreenKitchen : public rt::MovieClip {
public:
    // Which animation the frame watcher follows, if any: the flags stuffingTurkey, isOvenOpen,
    // ornating and isTurkeyDone, at most one of them set, as one value.
    enum class Watch { Nothing, StuffingTurkey, IsOvenOpen, Ornating, IsTurkeyDone };

    ScreenKitchen();

    // The clip pressed last; the placeholder while nothing is carried.
    const std::shared_ptr<rt::DisplayObject>& currentClip() const { return currentClip_; }
    // Named "noname" and never on the display tree, so no drop matches it.
    const std::shared_ptr<DraggableElement>& dummyClip() const { return dummyClip_; }
    const std::shared_ptr<HandTooltip>& handTooltip() const { return handTooltip_; }
    const std::shared_ptr<BubbleText>& bubbleText() const { return bubbleText_; }
    // The bubble content to show next.
    int bubbleFrame() const { return bubbleFrame_; }
    Watch watching() const { return watching_; }

    // Enables the item, gives it the shared press and release handlers and points at it.
    void setupNextElement(DraggableElement& item);
    // The hand, turned to point down, 65 units above the point (screen coordinates).
    void handTowards(rt::Point p);
    void handTowards(const rt::DisplayObject& o) { handTowards(rt::Point{o.x(), o.y()}); }
    // Bounds on the stage of `moving` against those of the target's "hitTestBox", shown or not.
    bool testCollision(const rt::DisplayObject& moving, const rt::DisplayObjectContainer& target) const;
    // Puts the item just placed away: hidden at its reset point and home depth, inert.
    void resetCurrentClip();

private:
    void onAddedToStage(rt::Event& e);
    void init();
    void startState();
    // Pieces of the start state, by the corner of the kitchen they set.
    void startDishes();
    void startPie();
    void startOvenIdle();
    void startTable();
    void onBubbleComplete(rt::Event& e);
    void start();

    void onMouseDownHandler(rt::Event& e);
    void onMouseUpHandler(rt::Event& e);
    void onFrameHandler(rt::Event& e);
    void startOven(rt::Event& e);
    void openOvenDoor(rt::Event& e);
    void onOvenTurkeyDown(rt::Event& e);
    void closeOven(rt::Event& e);
    void onPlates(rt::Event& e);
    void pickUpTurkey(rt::Event& e);
    void onMoreUpHandler(rt::Event& e);

    // What each successful drop does, by step.
    void dishPlaced();
    void spoonPlaced();
    void dishInOven();
    void piePlaced();
    void creamPlaced();
    void turkeyInDish();
    void platePlaced();
    void turkeyServed();
    void saladPlaced();
    void orangesPlaced();
    void lemonsPlaced();
    void arrowReleased();

    // The frame watcher's moments.
    void stuffingDone(rt::MovieClip& spoon);
    void doorClosedOnDish(rt::MovieClip& door);
    void decorationDone(rt::MovieClip& ornament);
    void ovenOpenedOnTurkey(rt::MovieClip& door);
    void ovenClosed(rt::MovieClip& door);

    // The player carries `item` without having pressed it: it joins the pointer next tick.
    void carry(DraggableElement& item);
    void watch(const std::shared_ptr<rt::MovieClip>& clip);
    void unwatch();
    void broadcast(const char* type);

    std::shared_ptr<DraggableElement> item(const std::string& name) const;
    std::shared_ptr<rt::MovieClip> oven() const;
    std::shared_ptr<rt::MovieClip> door() const;
    std::shared_ptr<rt::MovieClip> ovenButton() const;
    std::shared_ptr<DraggableElement> ovenTurkey() const;
    // A point of the oven's own coordinates, on the stage.
    rt::Point inOven(const rt::DisplayObject& part) const;

    std::shared_ptr<rt::DisplayObject> currentClip_;
    std::shared_ptr<DraggableElement> dummyClip_;
    std::shared_ptr<HandTooltip> handTooltip_;
    std::shared_ptr<BubbleText> bubbleText_;
    int bubbleFrame_ = 4;
    Watch watching_ = Watch::Nothing;
    std::shared_ptr<rt::MovieClip> watched_;
};

}  // namespace game
