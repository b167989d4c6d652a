#pragma once
// The last screen of a play-through: the dinner served on the table, a replay button that
// ends the screen, a more-games button and two badges that link to the publisher's other
// games.

#include "runtime/display/MovieClip.hpp"

namespace game {

class ScreenFinalTovina : public rt::MovieClip {
public:
    ScreenFinalTovina();

private:
    void onAddedToStage(rt::Event& e);
    void onMouseUpHandler(rt::Event& e);
};

}  // namespace game
