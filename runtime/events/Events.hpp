/*
 * Adds data to the base Event for pointer, key, loading and error events. Each constructor settles
 * the flags its callers may not choose and passes them to Event. A Handler whose member function
 * takes one of these classes checks the event with a dynamic_cast first and throws ArgumentError
 * if it is of another kind.
 */
#pragma once
// The runtime's event classes that carry more than a type.

#include <string>

#include "runtime/events/Event.hpp"

namespace rt {

// Cancelable is fixed to false, so preventDefault() has no effect; bubbling is left to the sender,
// since roll events do not bubble.
class MouseEvent : public Event {
public:
    MouseEvent(std::string type, bool bubbles, double stageX, double stageY, double localX, double localY,
               bool buttonDown)
        : Event(std::move(type), bubbles, false), stageX(stageX), stageY(stageY), localX(localX),
          localY(localY), buttonDown(buttonDown) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<MouseEvent>(*this); }
    std::string toString() const override;
    double stageX, stageY, localX, localY;
    bool buttonDown;
};

// Bubbles in every case, so ancestors of the target can listen for keys too.
class KeyboardEvent : public Event {
public:
    KeyboardEvent(std::string type, unsigned keyCode) : Event(std::move(type), true, false), keyCode(keyCode) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<KeyboardEvent>(*this); }
    std::string toString() const override;
    unsigned keyCode;
};

class ProgressEvent : public Event {
public:
    ProgressEvent(std::string type, double bytesLoaded, double bytesTotal)
        : Event(std::move(type)), bytesLoaded(bytesLoaded), bytesTotal(bytesTotal) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<ProgressEvent>(*this); }
    std::string toString() const override;
    // Held as doubles, which represent whole byte counts exactly up to 2^53.
    double bytesLoaded, bytesTotal;
};

class IOErrorEvent : public Event {
public:
    IOErrorEvent(std::string type, std::string text) : Event(std::move(type)), text(std::move(text)) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<IOErrorEvent>(*this); }
    std::string toString() const override;
    std::string text;
};

// Device keys as the runtime reports them; letters are their upper-case character codes.
namespace keys {
inline constexpr unsigned MENU = 16777234;
inline constexpr unsigned BACK = 16777238;
}  // namespace keys

}  // namespace rt
