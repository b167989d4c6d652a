#pragma once
// The three screens of a play-through, as the frame creates them. A screen that is not built
// yet is its stand-in from placeholder/.

#include "game/src/ScreenFinalTovina.hpp"
#include "game/src/ScreenShoppingTovina.hpp"
#include "game/src/placeholder/Screens.hpp"

namespace game {

using ShopScreen = ScreenShoppingTovina;
using KitchenScreen = placeholder::ScreenKitchen;
using FinalScreen = ScreenFinalTovina;

}  // namespace game
