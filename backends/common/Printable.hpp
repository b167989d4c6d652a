#pragma once
// Text from outside (a script line, a file name, a module's own words) made safe to print in
// a message: control bytes and bytes that are not UTF-8 are written as \xNN, so that a NUL
// or an escape sequence never reaches a terminal or a log raw.

#include <string>

namespace backend {

std::string printable(const std::string& text);

}  // namespace backend
