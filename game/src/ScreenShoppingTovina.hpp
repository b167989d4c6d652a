#pragma once
// The shop: the player drags the eight groceries of the list into the cart, in any order,
// two of them out of baskets. Each landing ticks the list; when all eight are in, a last
// bubble comes up and then the arrow that ends the screen.

#include <memory>
#include <set>
#include <vector>

#include "game/src/BubbleText.hpp"
#include "game/src/DraggableElement.hpp"
#include "runtime/display/MovieClip.hpp"

namespace game {

class ScreenShoppingTovina : public rt::MovieClip {
public:
    ScreenShoppingTovina();

    // The current item when nothing is held; its name "noname" matches no case.
    std::shared_ptr<rt::MovieClip> dummyClip;
    // The clip pressed last (or the grocery taken from a basket).
    std::shared_ptr<rt::DisplayObject> currentClip;
    std::shared_ptr<BubbleText> bubbleText;
    // The bubble content requested last: 1, 2 or 3.
    int bubbleFrame = 1;
    // The end check walks these in this order.
    std::vector<std::shared_ptr<DraggableElement>> stuffArr;
    bool gameHasEnded = false;

    // Whether the grocery has landed in the cart.
    bool isChecked(const DraggableElement& grocery) const { return checked_.count(&grocery) != 0; }

private:
    void onAddedToStage(rt::Event& e);
    void init();
    void setupNextElement(DraggableElement& grocery);
    void onMouseDownHandler(rt::Event& e);
    void onMouseUpHandler(rt::Event& e);
    void takeFromBasket(const char* basketName, const char* groceryName);
    void land(DraggableElement& grocery);
    void resetCurrentClip();
    void checkEnding();
    void endGame();
    void onBubbleComplete(rt::Event& e);
    void onMoreUp(rt::Event& e);

    // The inner hitTestBox of the cart: a grocery lands when its bounds overlap these.
    std::shared_ptr<rt::DisplayObject> dropRegion() const;
    void broadcast(const char* type);

    // Groceries that have landed; only the end check and the tests read them.
    std::set<const DraggableElement*> checked_;
};

}  // namespace game
