#pragma once
// The three screens of a play-through, as the frame creates them.

#include "game/src/ScreenFinalTovina.hpp"
#include "game/src/ScreenKitchen.hpp"
#include "game/src/ScreenShoppingTovina.hpp"

namespace game {

using ShopScreen = ScreenShoppingTovina;
using KitchenScreen = ScreenKitchen;
using FinalScreen = ScreenFinalTovina;

}  // namespace game
