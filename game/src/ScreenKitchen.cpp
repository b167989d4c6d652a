#include "game/src/ScreenKitchen.hpp"

#include "game/customEvents/CustomEvent.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/core/Errors.hpp"

namespace game {

namespace {

std::shared_ptr<rt::MovieClip> clipIn(const rt::DisplayObjectContainer& c, const std::string& name) {
    return c.child<rt::MovieClip>(name);
}
std::shared_ptr<rt::DisplayObject> partOf(const rt::DisplayObjectContainer& c, const std::string& name) {
    return c.child<rt::DisplayObject>(name);
}
void setShown(const rt::DisplayObjectContainer& c, const std::string& name, bool shown) {
    partOf(c, name)->setVisible(shown);
}
void stopAtLast(rt::MovieClip& clip) { clip.gotoAndStop(clip.totalFrames()); }
bool atLastFrame(const rt::MovieClip& clip) { return clip.currentFrame() == clip.totalFrames(); }

// A carried item's own box, or the item as a whole, tested against one target's box.
struct Drop {
    const char* name;
    bool byHitBox;
    std::shared_ptr<rt::DisplayObjectContainer> (*target)(const ScreenKitchen&);
    void (ScreenKitchen::*placed)();
};

}  // namespace

ScreenKitchen::ScreenKitchen() : rt::MovieClip("ScreenKitchen") {
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenKitchen::onAddedToStage));
}

void ScreenKitchen::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &ScreenKitchen::onAddedToStage));
    init();
}

std::shared_ptr<DraggableElement> ScreenKitchen::item(const std::string& name) const {
    return child<DraggableElement>(name);
}
std::shared_ptr<rt::MovieClip> ScreenKitchen::oven() const { return child<rt::MovieClip>("oven"); }
std::shared_ptr<rt::MovieClip> ScreenKitchen::door() const { return clipIn(*oven(), "door"); }
std::shared_ptr<rt::MovieClip> ScreenKitchen::ovenButton() const { return clipIn(*oven(), "button"); }
std::shared_ptr<DraggableElement> ScreenKitchen::ovenTurkey() const {
    return door()->child<DraggableElement>("turkey_oven");
}
rt::Point ScreenKitchen::inOven(const rt::DisplayObject& part) const {
    return oven()->localToGlobal({part.x(), part.y()});
}

void ScreenKitchen::broadcast(const char* type) { requireStage().dispatchEvent(CustomEvent(type, emptyData())); }

void ScreenKitchen::init() {
    dummyClip_ = rt::make<DraggableElement>();
    dummyClip_->setName("noname");
    currentClip_ = dummyClip_;

    handTooltip_ = rt::make<HandTooltip>();
    handTooltip_->hide();
    addChild(handTooltip_);

    bubbleText_ = rt::make<BubbleText>();
    bubbleText_->setX(195);
    bubbleText_->setY(40);
    addChild(bubbleText_);
    bubbleText_->content(bubbleFrame_);
    bubbleText_->bubble()->gotoAndStop("right_center");
    bubbleText_->addEventListener(BubbleText::COMPLETE, rt::Handler(this, &ScreenKitchen::onBubbleComplete));

    startState();
    partOf(*this, "moreButton")->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::onMoreUpHandler));
}

// Every child in its state before the first step: only the dish, the pie, the spoon, the
// cream and the side dishes are in view, all disabled until a step sets them up.
void ScreenKitchen::startState() {
    startDishes();
    startPie();
    startOvenIdle();
    startTable();
    auto arrow = child<rt::DisplayObjectContainer>("arrow");
    arrow->setButtonMode(true);
    arrow->setVisible(false);
}

// The turkey dish stands empty at its start place, its copy at the working place is hidden,
// and the spoon waits by the bowl with no stuffing on it.
void ScreenKitchen::startDishes() {
    for (const char* name : {"turkey_dish", "turkey_dish_dummy"}) {
        auto dish = item(name);
        dish->disable();
        auto spoon = clipIn(*dish, "spoon");
        spoon->setVisible(false);
        spoon->gotoAndStop(1);
        auto turkey = dish->child<DraggableElement>("turkey");
        turkey->disable();
        clipIn(*turkey, "raw")->gotoAndStop("empty");
        setShown(*turkey, "cooked", false);
    }
    item("turkey_dish_dummy")->hide();

    auto spoon = item("spoon");
    spoon->setVisible(true);
    spoon->disable();
    setShown(*spoon, "stuffing", false);
}

// The pie stands undecorated, its copy at the working place is hidden; the cream stands by
// with its decorating animation hidden, and its copy waits hidden on its second frame.
void ScreenKitchen::startPie() {
    for (const char* name : {"pie", "pie_dummy"}) {
        auto pie = item(name);
        pie->disable();
        setShown(*pie, "ornament", false);
    }
    item("pie_dummy")->hide();

    auto cream = item("cream");
    cream->setVisible(true);
    cream->disable();
    cream->gotoAndStop(1);
    auto ornate = clipIn(*cream, "ornate");
    ornate->setVisible(false);
    ornate->gotoAndStop(1);

    auto creamCopy = item("cream_dummy");
    creamCopy->hide();
    creamCopy->disable();
    creamCopy->gotoAndStop(2);
    auto copyOrnate = clipIn(*creamCopy, "ornate");
    copyOrnate->setVisible(true);
    copyOrnate->gotoAndStop(1);
}

// The oven is idle and empty: its turkey (a full raw one, hidden) cannot be taken, its
// button waits, and its door's hit box lets presses through to the door itself.
void ScreenKitchen::startOvenIdle() {
    auto inOvenTurkey = ovenTurkey();
    inOvenTurkey->disable();
    inOvenTurkey->draggable = false;
    inOvenTurkey->isDragging = false;
    clipIn(*inOvenTurkey, "raw")->gotoAndStop("full");
    for (const char* part : {"raw", "plate", "cooked"}) setShown(*inOvenTurkey, part, false);

    auto button = ovenButton();
    button->setButtonMode(true);
    button->gotoAndStop("idle");

    auto ovenDoor = door();
    ovenDoor->gotoAndStop("idle");
    auto doorBox = ovenDoor->child<rt::DisplayObjectContainer>("hitTestBox");
    doorBox->setMouseEnabled(false);
    doorBox->setMouseChildren(false);
}

// Nothing is served yet: the served plate and everything on it, the loose plate and both
// roasted turkeys (the one carried from the oven and the one carried to the plate) are
// hidden; the salad, the oranges and the lemons stand by.
void ScreenKitchen::startTable() {
    auto served = item("turkey_done");
    served->hide();
    for (const char* part : {"turkey", "plate", "salad", "oranges", "lemons"}) setShown(*served, part, false);

    auto plate = item("plate");
    plate->hide();
    plate->disable();

    for (const char* name : {"salad", "oranges", "lemons"}) {
        auto side = item(name);
        side->setVisible(true);
        side->disable();
    }

    auto cooked = item("turkey_cooked");
    cooked->hide();
    cooked->disable();

    auto turkey = item("turkey");
    turkey->hide();
    turkey->disable();
    turkey->isDragging = false;
    turkey->draggable = false;
    setShown(*turkey, "cooked", true);
    auto raw = clipIn(*turkey, "raw");
    raw->setVisible(false);
    raw->gotoAndStop("full");
}

void ScreenKitchen::onBubbleComplete(rt::Event&) {
    bubbleText_->removeEventListener(BubbleText::COMPLETE, rt::Handler(this, &ScreenKitchen::onBubbleComplete));
    ++bubbleFrame_;
    handTooltip_->show();
    start();
}

void ScreenKitchen::start() { setupNextElement(*item("turkey_dish")); }

void ScreenKitchen::setupNextElement(DraggableElement& next) {
    next.enable();
    next.addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::onMouseUpHandler));
    next.addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onMouseDownHandler));
    handTowards(next);
}

void ScreenKitchen::handTowards(rt::Point p) { handTooltip_->updateHandPos(p.x, p.y - 65, 115, true); }

bool ScreenKitchen::testCollision(const rt::DisplayObject& moving, const rt::DisplayObjectContainer& target) const {
    return moving.hitTestObject(*partOf(target, "hitTestBox"));
}

void ScreenKitchen::resetCurrentClip() {
    auto placed = std::dynamic_pointer_cast<DraggableElement>(currentClip_);
    if (!placed) throw rt::NullReferenceError("the current clip '" + currentClip_->name() + "' is not an item");
    placed->hide();
    placed->reset();
    placed->draggable = false;
    placed->isDragging = false;
    placed->disable();
    placed->removeEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onMouseDownHandler));
    placed->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::onMouseUpHandler));
    currentClip_ = dummyClip_;
}

void ScreenKitchen::onMouseDownHandler(rt::Event& e) {
    broadcast(CustomEvent::CURSOR_HIDE);
    auto* pressed = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
    if (!pressed) return;
    currentClip_ = pressed->shared();
    rt::Runtime::require().trace(pressed->name());

    const std::string& name = pressed->name();
    if (name == "spoon") {
        handTowards(*partOf(*this, "bowl"));
    } else if (name == "turkey_dish_dummy") {
        // Each press opens the door afresh, so a miss and a new press replay the opening.
        watching_ = Watch::IsOvenOpen;
        auto ovenDoor = door();
        ovenDoor->gotoAndPlay(1);
        watch(ovenDoor);
        handTowards(inOven(*ovenDoor));
    } else {
        handTowards(*item("turkey_dish_dummy"));
    }
}

void ScreenKitchen::onMouseUpHandler(rt::Event&) {
    using S = ScreenKitchen;
    auto dishCopy = [](const S& s) -> std::shared_ptr<rt::DisplayObjectContainer> { return s.item("turkey_dish_dummy"); };
    auto bowl = [](const S& s) { return s.child<rt::DisplayObjectContainer>("bowl"); };
    auto ovenDoor = [](const S& s) -> std::shared_ptr<rt::DisplayObjectContainer> { return s.door(); };
    auto pieCopy = [](const S& s) -> std::shared_ptr<rt::DisplayObjectContainer> { return s.item("pie_dummy"); };
    auto dish = [](const S& s) -> std::shared_ptr<rt::DisplayObjectContainer> { return s.item("turkey_dish"); };
    auto served = [](const S& s) -> std::shared_ptr<rt::DisplayObjectContainer> { return s.item("turkey_done"); };
    static const Drop drops[] = {
        {"turkey_dish", true, dishCopy, &S::dishPlaced},
        {"spoon", false, bowl, &S::spoonPlaced},
        {"turkey_dish_dummy", true, ovenDoor, &S::dishInOven},
        {"pie", true, pieCopy, &S::piePlaced},
        {"cream", true, pieCopy, &S::creamPlaced},
        {"turkey", true, dish, &S::turkeyInDish},
        {"plate", false, served, &S::platePlaced},
        {"turkey_cooked", false, served, &S::turkeyServed},
        {"salad", false, served, &S::saladPlaced},
        {"oranges", false, served, &S::orangesPlaced},
        {"lemons", false, served, &S::lemonsPlaced},
    };

    const std::string name = currentClip_->name();
    if (name == "arrow") {
        arrowReleased();
        return;
    }
    for (const Drop& d : drops) {
        if (name != d.name) continue;
        std::shared_ptr<rt::DisplayObject> moving = currentClip_;
        if (d.byHitBox) {
            auto carried = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(currentClip_);
            if (!carried) throw rt::NullReferenceError("'" + name + "' has no hitTestBox");
            moving = partOf(*carried, "hitTestBox");
        }
        if (testCollision(*moving, *d.target(*this))) (this->*d.placed)();
        else notHere();
        return;
    }
}

// Step 1: the dish stands at its working place; the spoon is next.
void ScreenKitchen::dishPlaced() {
    resetCurrentClip();
    item("turkey_dish_dummy")->show();
    setupNextElement(*item("spoon"));
    broadcast(CustomEvent::CURSOR_SHOW);
}

// Step 2: the spoon in the bowl starts the stuffing animation in the dish copy.
void ScreenKitchen::spoonPlaced() {
    resetCurrentClip();
    handTooltip_->hide();
    watching_ = Watch::StuffingTurkey;
    broadcast(CustomEvent::CURSOR_SHOW);
    auto spoon = clipIn(*item("turkey_dish_dummy"), "spoon");
    spoon->setVisible(true);
    spoon->gotoAndPlay(1);
    watch(spoon);
}

// Step 4: the stuffed turkey is seen in the oven and the door closes, wherever it had got to.
void ScreenKitchen::dishInOven() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    auto turkey = ovenTurkey();
    setShown(*turkey, "raw", true);
    setShown(*turkey, "plate", true);
    door()->gotoAndPlay("pause");
    handTowards(inOven(*ovenButton()));
}

// Step 6: a release on the oven's button starts the 30 minutes; the next bubble and the pie.
void ScreenKitchen::startOven(rt::Event&) {
    auto button = ovenButton();
    button->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::startOven));
    button->gotoAndStop("30min");
    bubbleText_->content(bubbleFrame_);
    setupNextElement(*item("pie"));
}

// Step 7: the pie stands at its working place; the cream is next.
void ScreenKitchen::piePlaced() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    item("pie_dummy")->show();
    setupNextElement(*item("cream"));
}

// Step 8: the cream copy decorates the pie copy; the pie itself gets its finished look.
void ScreenKitchen::creamPlaced() {
    resetCurrentClip();
    watching_ = Watch::Ornating;
    broadcast(CustomEvent::CURSOR_SHOW);
    auto creamCopy = item("cream_dummy");
    creamCopy->show();
    clipIn(*creamCopy, "ornate")->gotoAndPlay(1);
    auto finished = clipIn(*item("pie"), "ornament");
    finished->setVisible(true);
    stopAtLast(*finished);
    auto decorating = clipIn(*item("pie_dummy"), "ornament");
    decorating->setVisible(true);
    decorating->gotoAndPlay(1);
    watch(decorating);
    handTooltip_->hide();
}

void ScreenKitchen::onFrameHandler(rt::Event& e) {
    auto* clip = dynamic_cast<rt::MovieClip*>(e.currentTarget());
    if (!clip) return;
    // The label first, then the last frame, on the same tick; the label's moment may end the watch.
    switch (watching_) {
        case Watch::StuffingTurkey:
            if (clip->currentFrameLabel() == "out") setShown(*clipIn(*clip, "anim"), "stuffing", false);
            if (watching_ == Watch::StuffingTurkey && atLastFrame(*clip)) stuffingDone(*clip);
            break;
        case Watch::IsOvenOpen:
            if (clip->currentFrameLabel() == "pause") clip->stop();
            if (watching_ == Watch::IsOvenOpen && atLastFrame(*clip)) doorClosedOnDish(*clip);
            break;
        case Watch::Ornating:
            if (atLastFrame(*clip)) decorationDone(*clip);
            break;
        case Watch::IsTurkeyDone:
            if (clip->currentFrameLabel() == "pause") ovenOpenedOnTurkey(*clip);
            if (watching_ == Watch::IsTurkeyDone && atLastFrame(*clip)) ovenClosed(*clip);
            break;
        case Watch::Nothing:
            break;
    }
}

// Step 3: the stuffing animation has ended; the stuffed dish copy is next, and the bowl goes.
void ScreenKitchen::stuffingDone(rt::MovieClip& spoon) {
    unwatch();
    auto dishCopy = item("turkey_dish_dummy");
    clipIn(*dishCopy->child<DraggableElement>("turkey"), "raw")->gotoAndStop("full");
    spoon.setVisible(false);
    spoon.gotoAndStop(1);
    partOf(*this, "bowl")->setVisible(false);
    handTooltip_->show();
    watching_ = Watch::Nothing;
    setupNextElement(*dishCopy);
}

// Step 5: the door has closed on the dish; the oven's button now answers.
void ScreenKitchen::doorClosedOnDish(rt::MovieClip& ovenDoor) {
    unwatch();
    ovenButton()->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::startOven));
    watching_ = Watch::Nothing;
    stopAtLast(ovenDoor);
}

// Step 9: the turkey has roasted meanwhile; the oven waits to be opened.
void ScreenKitchen::decorationDone(rt::MovieClip& ornament) {
    unwatch();
    stopAtLast(ornament);
    watching_ = Watch::Nothing;
    auto creamCopy = item("cream_dummy");
    creamCopy->gotoAndStop(1);
    creamCopy->disable();
    creamCopy->hide();
    auto cream = item("cream");
    cream->disable();
    cream->show();
    auto dishTurkey = item("turkey_dish")->child<DraggableElement>("turkey");
    setShown(*dishTurkey, "raw", false);
    setShown(*dishTurkey, "cooked", true);
    auto turkey = ovenTurkey();
    setShown(*turkey, "raw", false);
    setShown(*turkey, "cooked", true);
    ovenButton()->gotoAndStop("done");
    auto ovenDoor = door();
    ovenDoor->setButtonMode(true);
    ovenDoor->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::openOvenDoor));
    handTooltip_->show();
    handTowards(inOven(*ovenDoor));
}

// Step 10: a release on the door opens the oven; the turkey waits inside once it has opened.
void ScreenKitchen::openOvenDoor(rt::Event&) {
    auto ovenDoor = door();
    ovenDoor->removeEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::openOvenDoor));
    watching_ = Watch::IsTurkeyDone;
    ovenDoor->gotoAndPlay(1);
    watch(ovenDoor);
}

void ScreenKitchen::ovenOpenedOnTurkey(rt::MovieClip& ovenDoor) {
    ovenDoor.stop();
    unwatch();
    watching_ = Watch::Nothing;
    auto turkey = ovenTurkey();
    turkey->enable();
    // Its own press must not move it: the screen's turkey is carried in its place.
    turkey->isDragging = false;
    turkey->draggable = false;
    turkey->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onOvenTurkeyDown));
}

void ScreenKitchen::carry(DraggableElement& carried) {
    currentClip_ = carried.shared();
    carried.show();
    carried.enable();
    carried.isDragging = true;
    carried.draggable = true;
    carried.addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::onMouseUpHandler));
}

// Step 11: a press on the turkey in the oven puts the screen's turkey on the pointer instead.
void ScreenKitchen::onOvenTurkeyDown(rt::Event&) {
    broadcast(CustomEvent::CURSOR_HIDE);
    ovenTurkey()->hide();
    carry(*item("turkey"));
    handTowards(*item("turkey_dish"));
}

void ScreenKitchen::turkeyInDish() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    auto dish = item("turkey_dish");
    dish->show();
    dish->disable();
    item("pie_dummy")->hide();
    auto pie = item("pie");
    pie->show();
    pie->disable();
    auto ovenDoor = door();
    ovenDoor->setButtonMode(true);
    ovenDoor->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::closeOven));
    handTowards(inOven(*ovenDoor));
}

// Step 12: a press on the door closes the oven; then the stack of plates is next.
void ScreenKitchen::closeOven(rt::Event&) {
    auto ovenDoor = door();
    ovenDoor->removeEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::closeOven));
    watch(ovenDoor);
    ovenDoor->gotoAndPlay("pause");
    watching_ = Watch::IsTurkeyDone;
}

void ScreenKitchen::ovenClosed(rt::MovieClip& ovenDoor) {
    ovenDoor.gotoAndStop("end");
    unwatch();
    watching_ = Watch::Nothing;
    auto plates = partOf(*this, "plates");
    handTowards(*plates);
    plates->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onPlates));
}

// Step 13: the stack answers its first press only.
void ScreenKitchen::onPlates(rt::Event&) {
    partOf(*this, "plates")->removeEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onPlates));
    broadcast(CustomEvent::CURSOR_HIDE);
    carry(*item("plate"));
    handTowards(*item("turkey_done"));
}

void ScreenKitchen::platePlaced() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    auto served = item("turkey_done");
    served->show();
    served->disable();
    for (const char* part : {"turkey", "lemons", "oranges", "salad"}) setShown(*served, part, false);
    setShown(*served, "plate", true);
    auto dish = item("turkey_dish");
    dish->enable();
    dish->draggable = false;
    dish->isDragging = false;
    dish->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::pickUpTurkey));
    handTowards(*dish);
}

// Step 14: a press on the dish puts the roasted turkey on the pointer, for the plate.
void ScreenKitchen::pickUpTurkey(rt::Event&) {
    broadcast(CustomEvent::CURSOR_HIDE);
    item("turkey_dish")->hide();
    carry(*item("turkey_cooked"));
    handTowards(*item("turkey_done"));
}

void ScreenKitchen::turkeyServed() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    auto dish = item("turkey_dish");
    dish->hide();
    dish->disable();
    setShown(*item("turkey_done"), "turkey", true);
    setupNextElement(*item("salad"));
}

// Steps 15 to 17: the salad, the oranges and the lemons join the plate in turn; the arrow last.
void ScreenKitchen::saladPlaced() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    setupNextElement(*item("oranges"));
    setShown(*item("turkey_done"), "salad", true);
}

void ScreenKitchen::orangesPlaced() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    setupNextElement(*item("lemons"));
    setShown(*item("turkey_done"), "oranges", true);
}

void ScreenKitchen::lemonsPlaced() {
    resetCurrentClip();
    broadcast(CustomEvent::CURSOR_SHOW);
    setShown(*item("turkey_done"), "lemons", true);
    handTooltip_->hide();
    auto arrow = partOf(*this, "arrow");
    arrow->setVisible(true);
    arrow->addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &ScreenKitchen::onMouseDownHandler));
    arrow->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &ScreenKitchen::onMouseUpHandler));
}

// Step 18: the frame removes the screen inside this dispatch.
void ScreenKitchen::arrowReleased() {
    broadcast(CustomEvent::CURSOR_SHOW);
    dispatchEvent(rt::Event(rt::events::COMPLETE));
}

void ScreenKitchen::onMoreUpHandler(rt::Event&) { URLList::call("moregames"); }

void ScreenKitchen::watch(const std::shared_ptr<rt::MovieClip>& clip) {
    if (watched_ && watched_ != clip) unwatch();
    watched_ = clip;
    clip->addEventListener(rt::events::ENTER_FRAME, rt::Handler(this, &ScreenKitchen::onFrameHandler));
}

void ScreenKitchen::unwatch() {
    if (!watched_) return;
    watched_->removeEventListener(rt::events::ENTER_FRAME, rt::Handler(this, &ScreenKitchen::onFrameHandler));
    watched_.reset();
}

}  // namespace game
