#pragma once
// The runtime's error kinds. Game code catches them where a runtime call may fail.

#include <stdexcept>
#include <string>

namespace rt {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// An object needed for the call is absent (no stage, no parent).
struct NullReferenceError : Error {
    using Error::Error;
};
// An index or depth outside the valid range.
struct RangeError : Error {
    using Error::Error;
};
// An argument the call cannot use (an unknown frame label, a symbol that does not exist).
struct ArgumentError : Error {
    using Error::Error;
};
// A platform service that failed (an address that cannot be opened, an ad request refused).
struct PlatformError : Error {
    using Error::Error;
};

}  // namespace rt

namespace rt {
// The text of an error as the trace shows it: its kind, a colon, its message.
inline std::string errorText(const std::exception& e) {
    const char* kind = dynamic_cast<const NullReferenceError*>(&e) ? "TypeError"
                       : dynamic_cast<const RangeError*>(&e)       ? "RangeError"
                       : dynamic_cast<const ArgumentError*>(&e)    ? "ArgumentError"
                                                                   : "Error";
    return std::string(kind) + ": " + e.what();
}
}  // namespace rt
