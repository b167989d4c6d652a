/*
 * Runs the shop screen as a chain of event handlers around one shared field, currentClip. Being
 * added to the stage leads to init(), which hides whatever has to be earned and wires up the
 * groceries. A press stores the pressed clip, a release tests that stored clip against the cart,
 * and a landing records it and puts the placeholder back. When the last grocery has landed, the
 * closing bubble is requested, and its completion reveals the arrow.
 */
#include "game/src/ScreenShoppingTovina.hpp"

#include <algorithm>
#include <string>

#include "game/customEvents/CustomEvent.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"

namespace game {

namespace {
// The end check's order; the list, the cart copies and the loose groceries share the names.
constexpr const char* kStuff[] = {"turkey", "juice", "carrots", "potatoes", "oranges", "lettuce", "bread", "butter"};

// Compares text, not addresses, because name is a std::string. "noname", "arrow" and the basket
// names give false, so a release with one of those current skips the drop test.
bool isGroceryName(const std::string& name) {
    return std::any_of(std::begin(kStuff), std::end(kStuff), [&](const char* g) { return name == g; });
}
}  // namespace

ScreenShoppingTovina::ScreenShoppingTovina() : rt::MovieClip("ScreenShoppingTovina") {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenShoppingTovina::onAddedToStage));
}

void ScreenShoppingTovina::onAddedToStage(rt::Event&) {
    // Makes the setup run once: adding the screen again would otherwise create a second bubble and
    // clear the list's ticks.
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenShoppingTovina::onAddedToStage));
    init();
}

void ScreenShoppingTovina::init() {
    dummyClip = rt::make<rt::MovieClip>();
    dummyClip->setName("noname");
    // currentClip points at a real object from the start, because the release handler reads its
    // name without a null check.
    currentClip = dummyClip;

    // The bubble takes its added-to-stage shape when added, so the shape is chosen after.
    bubbleText = rt::make<BubbleText>();
    addChild(bubbleText);
    bubbleText->rightCenter();
    bubbleText->setX(230);
    bubbleText->setY(21);
    bubbleText->addEventListener(BubbleText::COMPLETE, rt::Handler(this, &ScreenShoppingTovina::onBubbleComplete));
    bubbleText->intervalCount = 5;
    // Written before content() at each request, since onBubbleComplete() chooses its step by this
    // number.
    bubbleFrame = 1;
    bubbleText->content(1);

    auto list = child<rt::MovieClip>("groceryList");
    auto cart = child<rt::MovieClip>("shoppingCart");
    for (const char* name : kStuff) list->child<rt::DisplayObjectContainer>(name)->child<rt::DisplayObject>("ok")->setVisible(false);
    // The copies in the cart carry the same names as the loose groceries, so land() finds the
    // right one from the dragged item's name. Until then they are hidden and inert.
    for (const char* name : kStuff) {
        auto copy = cart->child<DraggableElement>(name);
        copy->disable();
        copy->hide();
    }
    // These two start out in their baskets; takeFromBasket() shows the loose clips.
    child<DraggableElement>("carrots")->hide();
    child<DraggableElement>("potatoes")->hide();

    stuffArr.clear();
    for (const char* name : kStuff) stuffArr.push_back(child<DraggableElement>(name));
    for (auto& grocery : stuffArr) setupNextElement(*grocery);

    auto arrow = child<rt::MovieClip>("arrow");
    arrow->setButtonMode(true);
    arrow->setVisible(false);

    // The clip inside a basket shares its name with the loose grocery but is a different object.
    // It is disabled, and the press listener sits on the basket instead.
    child<rt::MovieClip>("carrots_basket")->child<DraggableElement>("carrots")->disable();
    child<rt::MovieClip>("potatoes_basket")->child<DraggableElement>("potatoes")->disable();

    child<rt::DisplayObject>("moreButton")
        ->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenShoppingTovina::onMoreUp));

    for (const char* name : {"carrots_basket", "potatoes_basket"}) {
        auto basket = child<rt::MovieClip>(name);
        basket->setButtonMode(true);
        basket->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenShoppingTovina::onMouseDownHandler));
    }
}

// resetCurrentClip() takes off the same two listeners, so a listener added here needs its removal
// there.
void ScreenShoppingTovina::setupNextElement(DraggableElement& grocery) {
    grocery.enable();
    grocery.addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenShoppingTovina::onMouseUpHandler));
    grocery.addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenShoppingTovina::onMouseDownHandler));
}

void ScreenShoppingTovina::onMouseDownHandler(rt::Event& e) {
    // The clip that listens, not the child that was hit inside it.
    auto* listener = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
    // Without a display object behind the event, the current clip stays as it was.
    if (!listener) return;
    currentClip = listener->shared();
    broadcast(CustomEvent::CURSOR_HIDE);
    const std::string& name = currentClip->name();
    if (name == "carrots_basket")
        takeFromBasket("carrots_basket", "carrots");
    else if (name == "potatoes_basket")
        takeFromBasket("potatoes_basket", "potatoes");
}

void ScreenShoppingTovina::takeFromBasket(const char* basketName, const char* groceryName) {
    auto basket = child<rt::MovieClip>(basketName);
    basket->child<DraggableElement>(groceryName)->hide();
    basket->setButtonMode(false);
    // A basket gives its grocery only once. A second press would bring a grocery that has already
    // landed back into the player's hand.
    basket->removeEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenShoppingTovina::onMouseDownHandler));
    // Not pressed itself: it shows where it lies and follows the pointer from the next tick.
    auto grocery = child<DraggableElement>(groceryName);
    // Replaces the basket that onMouseDownHandler() has just stored. With the basket still
    // current, the release would match no case and the grocery could not land.
    currentClip = grocery;
    grocery->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenShoppingTovina::onMouseUpHandler));
    grocery->show();
    grocery->enable();
    grocery->isDragging = true;
    grocery->draggable = true;
}

void ScreenShoppingTovina::onMouseUpHandler(rt::Event&) {
    rt::Runtime::require().trace(currentClip->name());
    // The carried item decides, whichever clip the release landed on.
    const std::string name = currentClip->name();
    if (isGroceryName(name)) {
        // This local pointer keeps the grocery alive through land(), which still uses it after
        // currentClip has gone back to the placeholder.
        auto grocery = std::dynamic_pointer_cast<DraggableElement>(currentClip);
        if (grocery && grocery->hitTestObject(*dropRegion())) land(*grocery);
        else if (grocery) notHere();
    } else if (name == "arrow") {
        broadcast(CustomEvent::CURSOR_SHOW);
        dispatchEvent(rt::Event(rt::events::COMPLETE));
    }
    // Checked after each release, whether or not something landed. The flag keeps later releases,
    // such as the arrow's, from requesting the closing bubble again.
    if (!gameHasEnded) checkEnding();
}

// Swaps the dragged grocery for its copy in the cart and ticks the list. It expects the grocery to
// be currentClip still, since resetCurrentClip() works on that field and not on the parameter.
void ScreenShoppingTovina::land(DraggableElement& grocery) {
    const std::string& name = grocery.name();
    broadcast(CustomEvent::CURSOR_SHOW);
    if (name == "turkey") bubbleText->end();
    // The set holds bare addresses, which stay valid because stuffArr shares ownership of the
    // groceries. It must be filled before the release handler goes on to checkEnding().
    checked_.insert(&grocery);
    child<rt::MovieClip>("shoppingCart")->child<DraggableElement>(name)->show();
    resetCurrentClip();
    child<rt::MovieClip>("groceryList")->child<rt::DisplayObjectContainer>(name)->child<rt::DisplayObject>("ok")->setVisible(true);
}

void ScreenShoppingTovina::resetCurrentClip() {
    // It stays, hidden, where it was released.
    if (auto grocery = std::dynamic_pointer_cast<DraggableElement>(currentClip)) {
        grocery->hide();
        grocery->draggable = false;
        grocery->isDragging = false;
        grocery->disable();
        // With both listeners gone, a landed grocery can no longer become the current clip by a
        // press.
        grocery->removeEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenShoppingTovina::onMouseDownHandler));
        grocery->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenShoppingTovina::onMouseUpHandler));
    }
    currentClip = dummyClip;
}

// Stops at the first grocery that has not landed: with seven of the eight in the cart nothing
// happens, and the eighth ends the game.
void ScreenShoppingTovina::checkEnding() {
    for (auto& grocery : stuffArr)
        if (!isChecked(*grocery)) return;
    gameHasEnded = true;
    endGame();
}

void ScreenShoppingTovina::endGame() {
    bubbleText->intervalCount = 5;
    bubbleFrame = 3;
    bubbleText->content(3);
}

// Content 1 is followed by content 2, content 2 by nothing further, and content 3 by the arrow.
void ScreenShoppingTovina::onBubbleComplete(rt::Event&) {
    // Decided by the content asked for last: a close may stem from an older content.
    bubbleText->setVisible(false);
    switch (bubbleFrame) {
        case 1:
            bubbleText->intervalCount = 0;
            bubbleFrame = 2;
            bubbleText->content(2);
            break;
        case 3: {
            auto arrow = child<rt::MovieClip>("arrow");
            arrow->setVisible(true);
            // The arrow shares the groceries' handlers: its press makes it currentClip, and its
            // release then takes the "arrow" branch. A release on it without that press finds the
            // placeholder and does nothing.
            arrow->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenShoppingTovina::onMouseUpHandler));
            arrow->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenShoppingTovina::onMouseDownHandler));
            break;
        }
        default:
            break;
    }
}

void ScreenShoppingTovina::onMoreUp(rt::Event&) { URLList::call("moregames"); }

std::shared_ptr<rt::DisplayObject> ScreenShoppingTovina::dropRegion() const {
    return child<rt::MovieClip>("shoppingCart")->child<rt::MovieClip>("hitTestBox")->child<rt::DisplayObject>("hitTestBox");
}

void ScreenShoppingTovina::broadcast(const char* type) { requireStage().dispatchEvent(CustomEvent(type, emptyData())); }

}  // namespace game
