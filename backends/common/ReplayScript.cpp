/*
 * Converts stage coordinates and device keys to script words and back; both key functions must
 * agree on the names, or a recorded key would not replay.
 */
#include "backends/common/ReplayScript.hpp"

#include <cmath>
#include <cstdlib>

#include "runtime/events/Events.hpp"

namespace backend::script {

std::string number(double v) {
    // Whole hundredths avoid floating-point tails: -3.5 becomes -350 and prints as "-3.5", while
    // 7.05 keeps its inner zero.
    long long hundredths = std::llround(v * 100);
    std::string sign = hundredths < 0 ? "-" : "";
    long long a = std::llabs(hundredths);
    std::string text = sign + std::to_string(a / 100);
    if (long long frac = a % 100) {
        text += '.';
        text += char('0' + frac / 10);
        if (frac % 10) text += char('0' + frac % 10);
    }
    return text == "-0" ? "0" : text;
}

std::string keyName(unsigned keyCode) {
    if (keyCode == rt::keys::MENU) return "menu";
    if (keyCode == rt::keys::BACK) return "back";
    // Letter keys have their upper-case character as code, so 'Q' becomes "q".
    if (keyCode >= 'A' && keyCode <= 'Z') return std::string(1, char(keyCode - 'A' + 'a'));
    return "";
}

std::optional<unsigned> keyCode(const std::string& name) {
    if (name == "menu") return rt::keys::MENU;
    if (name == "back") return rt::keys::BACK;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return unsigned(std::toupper(static_cast<unsigned char>(name[0])));
    return std::nullopt;
}

}  // namespace backend::script
