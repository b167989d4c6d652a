#pragma once
// The animated hand that points at what to press or where to drag next. Ready at
// construction; it follows nothing and handles no events of its own.

#include <memory>
#include <string>

#include "runtime/display/MovieClip.hpp"

namespace game {

class HandTooltip : public rt::MovieClip {
public:
    HandTooltip();

    // Position in the parent's coordinates, rotation in degrees, then the pose: the pose is
    // chosen on every call, so leaving out `lefty` turns the hand back to "left".
    void updateHandPos(double x, double y, double rotation, bool lefty = true);
    void show();
    void hide();
    void isLefty();
    void isRighty();
    void stopAnimating();

    // A free label for the current guidance; every write also goes to the debug trace.
    const std::string& state() const { return state_; }
    void setState(std::string value);

    std::shared_ptr<rt::MovieClip> hand() const;

private:
    std::string state_;
};

}  // namespace game
