/*
 * Carries a shared data object along with an event's type and flags, and can copy and print
 * itself.
 */
#include "game/customEvents/CustomEvent.hpp"

namespace game {

CustomEvent::CustomEvent(std::string type, std::shared_ptr<DataObject> dataObj, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable), dataObj(std::move(dataObj)) {}

std::unique_ptr<rt::Event> CustomEvent::clone() const {
    return std::make_unique<CustomEvent>(type(), dataObj, bubbles(), cancelable());
}

// Tells only whether a data object is there, not its values: an empty map still prints as [object
// Object].
std::string CustomEvent::toString() const {
    return rt::EventText("CustomEvent")
        .addRaw("dataObj", dataObj ? "[object Object]" : "null")
        .add("type", type())
        .add("bubbles", bubbles())
        .add("cancelable", cancelable())
        .str();
}

}  // namespace game
