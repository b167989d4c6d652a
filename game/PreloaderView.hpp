#pragma once
// The first screen of the module: an opening animation that waits on frame 90 for its play
// button, a button to the publisher's site, and four category link buttons.

#include <string>

#include "runtime/display/MovieClip.hpp"

namespace game {

class PreloaderView : public rt::MovieClip {
public:
    PreloaderView();

    std::string theLinkBaby, theLinkDoctor, theLinkBeauty, theLinkCooking;
    // The address that the link button with this instance name opens ("" for none).
    std::string linkFor(const std::string& buttonName) const;

private:
    void frame1();
    void frame90();
    void onAllUp(rt::Event& e);
    void onPlayUp(rt::Event& e);
};

// A category link button: stops on its frame 1 and opens its address in a new window on click.
class LinkButton : public rt::MovieClip {
public:
    LinkButton();

private:
    void frame1();
    void onOver(rt::Event& e);
    void onOut(rt::Event& e);
    void onClick(rt::Event& e);
};

}  // namespace game
