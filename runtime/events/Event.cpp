/*
 * Implements the base event, its text form and the test for event types known to the runtime.
 * EventText opens with a bracket and the class name; each add appends a space and a name=value
 * pair and returns the same object, so toString builds its text in one chain.
 */
#include "runtime/events/Event.hpp"

#include <cmath>
#include <cstdio>

#include "runtime/core/Number.hpp"

namespace rt {

bool events::isRuntimeType(std::string_view type) {
    static constexpr const char* all[] = {ADDED, ADDED_TO_STAGE, REMOVED, REMOVED_FROM_STAGE, ENTER_FRAME, COMPLETE,
                                          INIT, OPEN, PROGRESS, IO_ERROR, SOUND_COMPLETE, TIMER, TIMER_COMPLETE,
                                          KEY_DOWN, MOUSE_DOWN, MOUSE_UP, CLICK, MOUSE_MOVE, MOUSE_OVER, MOUSE_OUT,
                                          ROLL_OVER, ROLL_OUT, MOUSE_LEAVE, ACTIVATE, DEACTIVATE};
    // Compares the characters, not the pointers, so a type built at run time matches too; case
    // counts.
    for (const char* t : all)
        if (type == t) return true;
    return false;
}

EventText::EventText(std::string_view className) : text_("[") { text_ += className; }

// Text values are quoted, as in type="click", while addRaw leaves them bare, as in bubbles=true.
EventText& EventText::add(std::string_view name, std::string_view text) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    text_ += text;
    text_ += '"';
    return *this;
}

EventText& EventText::add(std::string_view name, bool value) {
    return addRaw(name, value ? "true" : "false");
}

EventText& EventText::add(std::string_view name, double value) { return addRaw(name, formatNumber(value)); }

EventText& EventText::addRaw(std::string_view name, std::string_view text) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += text;
    return *this;
}

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

std::unique_ptr<Event> Event::clone() const {
    // Only the type and the two flags are carried over; the copy does not take the current phase.
    return std::make_unique<Event>(type_, bubbles_, cancelable_);
}

std::string Event::toString() const {
    return EventText("Event")
        .add("type", type_)
        .add("bubbles", bubbles_)
        .add("cancelable", cancelable_)
        .add("eventPhase", int(phase_))
        .str();
}

}  // namespace rt
