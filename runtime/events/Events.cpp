/*
 * Writes each event class as text by chaining EventText calls: the four fields common to all
 * events first, then the class's own.
 */
#include "runtime/events/Events.hpp"

namespace rt {

std::string MouseEvent::toString() const {
    // A scoped enum does not convert by itself, hence the int cast; an event at its target prints
    // eventPhase as 2.
    return EventText("MouseEvent").add("type", type()).add("bubbles", bubbles()).add("cancelable", cancelable())
        .add("eventPhase", int(eventPhase())).add("localX", localX).add("localY", localY)
        .add("stageX", stageX).add("stageY", stageY).add("buttonDown", buttonDown).str();
}

std::string KeyboardEvent::toString() const {
    // An unsigned argument would be ambiguous between the bool, int and double overloads, so the
    // cast picks one.
    return EventText("KeyboardEvent").add("type", type()).add("bubbles", bubbles()).add("cancelable", cancelable())
        .add("eventPhase", int(eventPhase())).add("keyCode", double(keyCode)).str();
}

std::string ProgressEvent::toString() const {
    return EventText("ProgressEvent").add("type", type()).add("bubbles", bubbles()).add("cancelable", cancelable())
        .add("eventPhase", int(eventPhase())).add("bytesLoaded", bytesLoaded).add("bytesTotal", bytesTotal).str();
}

std::string IOErrorEvent::toString() const {
    return EventText("IOErrorEvent").add("type", type()).add("bubbles", bubbles()).add("cancelable", cancelable())
        .add("eventPhase", int(eventPhase())).add("text", text).str();
}

}  // namespace rt
