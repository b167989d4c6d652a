#include "runtime/events/EventDispatcher.hpp"

#include <algorithm>

namespace rt {

namespace {
EventDispatcher::Observer& observer() {
    static EventDispatcher::Observer o;
    return o;
}
}  // namespace

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::setObserver(Observer o) { observer() = std::move(o); }

void EventDispatcher::addEventListener(const std::string& type, Handler handler, bool useCapture) {
    if (!handler.alive()) return;
    bool hadType = false;
    if (listeners_) {
        for (const Entry& e : *listeners_) {
            if (e.type != type) continue;
            hadType = hadType || e.handler.alive();
            if (e.capture == useCapture && e.handler == handler) return;
        }
    }
    auto next = std::make_shared<List>();
    if (listeners_) {
        next->reserve(listeners_->size() + 1);
        for (const Entry& e : *listeners_)
            if (e.handler.alive()) next->push_back(e);  // drop registrations of dead receivers
    }
    next->push_back({type, std::move(handler), useCapture});
    listeners_ = std::move(next);
    if (!hadType) listenersChanged(type, true);
}

void EventDispatcher::removeEventListener(const std::string& type, const Handler& handler, bool useCapture) {
    if (!listeners_) return;
    auto it = std::find_if(listeners_->begin(), listeners_->end(), [&](const Entry& e) {
        return e.type == type && e.capture == useCapture && e.handler == handler;
    });
    if (it == listeners_->end()) return;
    auto next = std::make_shared<List>();
    next->reserve(listeners_->size());
    for (auto e = listeners_->begin(); e != listeners_->end(); ++e)
        if (e != it) next->push_back(*e);
    listeners_ = next->empty() ? nullptr : std::move(next);
    if (!hasEventListener(type)) listenersChanged(type, false);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    if (!listeners_) return false;
    for (const Entry& e : *listeners_)
        if (e.type == type && e.handler.alive()) return true;
    return false;
}

void EventDispatcher::collectAncestors(std::vector<std::shared_ptr<EventDispatcher>>&) const {}
void EventDispatcher::listenersChanged(const std::string&, bool) {}

void EventDispatcher::invoke(Event& event, EventPhase phase) {
    if (!listeners_) return;
    std::shared_ptr<const List> snapshot = listeners_;
    event.currentTarget_ = this;
    event.phase_ = phase;
    bool wantCapture = phase == EventPhase::Capturing;
    for (const Entry& e : *snapshot) {
        if (e.capture != wantCapture || e.type != event.type_ || !e.handler.alive()) continue;
        e.handler(event);
        if (event.stoppedNow_) break;
    }
}

void EventDispatcher::dispatchAtTarget(Event& event) {
    if (!listeners_) return;
    event.target_ = this;
    event.stopped_ = event.stoppedNow_ = false;
    std::shared_ptr<EventDispatcher> self = keepAlive();
    invoke(event, EventPhase::AtTarget);
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (event.target_) {
        std::unique_ptr<Event> copy = event.clone();
        return dispatchEvent(*copy);
    }
    std::shared_ptr<EventDispatcher> self = keepAlive();
    std::vector<std::shared_ptr<EventDispatcher>> path;  // nearest ancestor first
    collectAncestors(path);
    event.target_ = this;
    if (const Observer& watch = observer()) watch(event);

    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it)
        (*it)->invoke(event, EventPhase::Capturing);
    if (!event.stopped_) invoke(event, EventPhase::AtTarget);
    if (event.bubbles_)
        for (auto it = path.begin(); it != path.end() && !event.stopped_; ++it)
            (*it)->invoke(event, EventPhase::Bubbling);

    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

}  // namespace rt
