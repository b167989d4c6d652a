/*
 * Builds its four tiles in the constructor, before it has a stage, and starts to answer presses
 * only once it is added to one.
 */
#include "game/src/MoreGames.hpp"

#include <cmath>
#include <string>

#include "game/src/URLList.hpp"
#include "runtime/Runtime.hpp"

namespace game {

MoreGames::MoreGames() {
    rt::Runtime& r = rt::Runtime::require();
    for (int i = 1; i <= 6; ++i) pictures.push_back(r.symbols().instantiate("Pic" + std::to_string(i)));
    const rt::Point positions[4] = {{5, 5}, {105, 5}, {5, 105}, {105, 105}};
    for (const rt::Point& p : positions) {
        auto tile = rt::make<rt::Sprite>();
        tile->setX(p.x);
        tile->setY(p.y);
        addChild(tile);
        tiles.push_back(tile);
        // The bound is n - 1, not n: the last picture left is never picked.
        std::size_t n = pictures.size();
        // For the first tile n is 6, so a random value of 0.5 gives floor(2.5) = 2, which is Pic3.
        // Erasing the pick prevents repeats and shrinks n to 3 by the fourth tile, leaving two
        // pictures over.
        std::size_t i = std::size_t(std::floor(r.random() * double(n - 1)));
        tile->addChild(pictures[i]);
        pictures.erase(pictures.begin() + std::ptrdiff_t(i));
    }
    addEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &MoreGames::onAddedToStage));
}

void MoreGames::onAddedToStage(rt::Event&) {
    removeEventListener(rt::events::ADDED_TO_STAGE, rt::Handler(this, &MoreGames::onAddedToStage));
    setButtonMode(true);
    addEventListener(rt::events::MOUSE_DOWN, rt::Handler(this, &MoreGames::onMouseDown));
}

void MoreGames::onMouseDown(rt::Event&) { URLList::call(); }

}  // namespace game
