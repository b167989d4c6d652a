/*
 * Wires the opening screen's buttons from frame scripts and turns their releases and clicks into
 * actions. The play button sends an event up the display tree, while a link button climbs its
 * parents to the screen that knows its address. The addresses live in the screen alone, so a link
 * button depends on its instance name matching one in linkFor().
 */
#include "game/PreloaderView.hpp"

#include <exception>

#include "Settings.hpp"
#include "game/customEvents/CustomEvent.hpp"
#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"

namespace game {

PreloaderView::PreloaderView()
    : rt::MovieClip("PreloaderView"),
      theLinkBaby(settings::kLinkBaby),
      theLinkDoctor(settings::kLinkDoctor),
      theLinkBeauty(settings::kLinkBeauty),
      theLinkCooking(settings::kLinkCooking) {
    addFrameScript(1, [this] { frame1(); });
    addFrameScript(90, [this] { frame90(); });
}

std::string PreloaderView::linkFor(const std::string& name) const {
    if (name == "link1Btn") return theLinkBaby;
    if (name == "link2Btn") return theLinkDoctor;
    if (name == "link3Btn") return theLinkBeauty;
    if (name == "link4Btn") return theLinkCooking;
    // An unknown name gives an empty string, which onClick() takes as nothing to open.
    return "";
}

void PreloaderView::frame1() {
    child<rt::DisplayObjectContainer>("playBut")->setButtonMode(true);
    auto allBtn = child<rt::DisplayObjectContainer>("allBtn");
    allBtn->setButtonMode(true);
    allBtn->addEventListener(rt::events::MOUSE_UP, rt::Handler(this, &PreloaderView::onAllUp));
}

// The play button shows as a button from frame 1 but gets its listener only here, so a release
// during the opening animation starts nothing.
void PreloaderView::frame90() {
    child<rt::DisplayObjectContainer>("playBut")->addEventListener(rt::events::MOUSE_UP,
                                                                   rt::Handler(this, &PreloaderView::onPlayUp));
    stop();
}

void PreloaderView::onAllUp(rt::Event&) { URLList::call("logo"); }

// The last argument makes the event bubble, so a listener on an ancestor hears it without this
// screen knowing who that is.
void PreloaderView::onPlayUp(rt::Event&) { dispatchEvent(CustomEvent(CustomEvent::COMPLETE, emptyData(), true)); }

LinkButton::LinkButton() { addFrameScript(1, [this] { frame1(); }); }

void LinkButton::frame1() {
    stop();
    setButtonMode(true);
    addEventListener(rt::events::MOUSE_OVER, rt::Handler(this, &LinkButton::onOver));
    addEventListener(rt::events::MOUSE_OUT, rt::Handler(this, &LinkButton::onOut));
    addEventListener(rt::events::CLICK, rt::Handler(this, &LinkButton::onClick));
}

void LinkButton::onOver(rt::Event&) {}
void LinkButton::onOut(rt::Event&) {}

void LinkButton::onClick(rt::Event&) {
    std::string address;
    // Parents of other types are passed over; the climb ends at the first non-empty address or
    // past the topmost parent.
    for (rt::DisplayObject* p = parent(); p && address.empty(); p = p->parent())
        if (auto* preloader = dynamic_cast<PreloaderView*>(p)) address = preloader->linkFor(name());
    if (address.empty()) return;
    rt::Runtime& r = rt::Runtime::require();
    try {
        // A failed open ends in a trace line, so the exception does not leave the click handler.
        r.platform().openAddress(address, settings::kLinkWindow);
    } catch (const std::exception&) {
        r.trace("Error occurred!");
    }
}

}  // namespace game
