#pragma once
// The publisher's logo that stays over every screen: rest and hover looks. Its link is wired
// by the frame.

#include "runtime/display/MovieClip.hpp"

namespace game {

class Logo : public rt::MovieClip {
public:
    Logo();

private:
    void onAddedToStage(rt::Event& e);
    void onRollOver(rt::Event& e);
    void onRollOut(rt::Event& e);
};

}  // namespace game
