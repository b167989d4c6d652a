#pragma once
// The more-games panel: four of the publisher's game pictures picked at random when the
// panel is made; a press anywhere on it opens the default link.

#include <memory>
#include <vector>

#include "runtime/display/MovieClip.hpp"

namespace game {

class MoreGames : public rt::MovieClip {
public:
    MoreGames();

    // The pictures not shown, in their order, and the four tiles.
    std::vector<std::shared_ptr<rt::DisplayObject>> pictures;
    std::vector<std::shared_ptr<rt::Sprite>> tiles;

private:
    void onAddedToStage(rt::Event& e);
    void onMouseDown(rt::Event& e);
};

}  // namespace game
