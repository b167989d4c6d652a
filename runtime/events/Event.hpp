#pragma once
// Events: a type, bubbling and cancelable flags, and while they travel a target, a current
// target and a phase. The text form ("[Event type=\"x\" bubbles=false ...]") is defined once
// here, through EventText, for every kind of event.

#include <memory>
#include <string>
#include <string_view>

namespace rt {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// The runtime's event types.
namespace events {
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* INIT = "init";
inline constexpr const char* OPEN = "open";
inline constexpr const char* PROGRESS = "progress";
inline constexpr const char* IO_ERROR = "ioError";
inline constexpr const char* SOUND_COMPLETE = "soundComplete";
inline constexpr const char* TIMER = "timer";
inline constexpr const char* TIMER_COMPLETE = "timerComplete";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* CLICK = "click";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* MOUSE_OVER = "mouseOver";
inline constexpr const char* MOUSE_OUT = "mouseOut";
inline constexpr const char* ROLL_OVER = "rollOver";
inline constexpr const char* ROLL_OUT = "rollOut";
inline constexpr const char* MOUSE_LEAVE = "mouseLeave";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";

// Whether the runtime itself sends events of this type (input, frames, timers, loading,
// sound, the display tree and the app's state); the app's own events are all the others.
bool isRuntimeType(std::string_view type);
}  // namespace events

// Builds the text form of an event: "[Name a=1 b="text" c=false]".
class EventText {
public:
    explicit EventText(std::string_view className);
    EventText& add(std::string_view name, std::string_view text);  // quoted
    EventText& add(std::string_view name, const char* text) { return add(name, std::string_view(text)); }
    EventText& add(std::string_view name, bool value);
    EventText& add(std::string_view name, double value);
    EventText& add(std::string_view name, int value) { return add(name, double(value)); }
    EventText& addRaw(std::string_view name, std::string_view text);  // as it stands
    std::string str() const { return text_ + "]"; }

private:
    std::string text_;
};

class Event {
public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase_; }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // A fresh copy that can be dispatched again; subclasses copy their own fields.
    virtual std::unique_ptr<Event> clone() const;
    virtual std::string toString() const;

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_, cancelable_;
    bool stopped_ = false, stoppedNow_ = false, defaultPrevented_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase_ = EventPhase::None;
};

}  // namespace rt
