#pragma once
// The game's own event: a type name and a free-form data object, through which the preloader
// and the screens reach the frame without holding a reference to it.

#include <map>
#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace game {

// A free-form object of named values.
using DataObject = std::map<std::string, std::string>;

class CustomEvent : public rt::Event {
public:
    static constexpr const char* COMPLETE = "completedEvent";
    static constexpr const char* CURSOR_HIDE = "cursorHide";
    static constexpr const char* CURSOR_SHOW = "cursorShow";
    static constexpr const char* ROLL_OUT = "roll_out";
    static constexpr const char* EXAMPLE_EVENT = "exampleEvent";
    static constexpr const char* ANOTHER_EVENT = "anotherEvent";
    static constexpr const char* EMOTE = "emote";

    CustomEvent(std::string type, std::shared_ptr<DataObject> dataObj, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<DataObject> dataObj;

    // Same type and flags, and the same data object (shared, not copied).
    std::unique_ptr<rt::Event> clone() const override;
    std::string toString() const override;
};

// A new, empty data object, as every sender passes.
inline std::shared_ptr<DataObject> emptyData() { return std::make_shared<DataObject>(); }

}  // namespace game
