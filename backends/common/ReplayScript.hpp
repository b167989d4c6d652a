#pragma once
// The words of a replay script that the recorder writes and the headless player reads: the
// input commands, stage coordinates and key names. Both sides take them from here, so that a
// recorded session always reads back as what happened.

#include <optional>
#include <string>

namespace backend::script {

// Input commands, each with the arguments its comment shows.
inline constexpr const char* kFrames = "frames";  // N: N frame ticks
inline constexpr const char* kMove = "move";      // X Y: the pointer to a stage point
inline constexpr const char* kDown = "down";      // press where the pointer is
inline constexpr const char* kUp = "up";          // release where the pointer is
inline constexpr const char* kLeave = "leave";    // the pointer leaves the stage
inline constexpr const char* kKey = "key";        // K: a device key by name

// A stage coordinate as the script shows it: at most two decimals, exactly readable back.
std::string number(double v);
// The script's name of a device key: "menu", "back" or a lower-case letter ("" for others).
std::string keyName(unsigned keyCode);
// The key a name stands for (any letter's case); nothing for a name the script does not have.
std::optional<unsigned> keyCode(const std::string& name);

}  // namespace backend::script
