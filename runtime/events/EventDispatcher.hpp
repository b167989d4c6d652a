#pragma once
// Registration and synchronous, re-entrant dispatch of events.
//
// Rules: a handler registered twice for the same type and phase stays one registration;
// removing an absent one does nothing; the listeners of an object are fixed when an event
// reaches that object (a handler added meanwhile does not run for it, one removed meanwhile
// still does); the propagation path is fixed when dispatch starts.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/Event.hpp"
#include "runtime/events/Handler.hpp"

namespace rt {

class EventDispatcher : public Receiver {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override;

    void addEventListener(const std::string& type, Handler handler, bool useCapture = false);
    void removeEventListener(const std::string& type, const Handler& handler, bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    // A hint that this object's listeners are about to be called: their block is fetched into
    // the cache meanwhile.
    void prefetchListeners() const;

    // Dispatches the event through its path. An event that has been dispatched before is
    // cloned first. Returns false when a listener prevented the default.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(static_cast<Event&>(event)); }
    // Dispatches to this object's own listeners only, with no capture or bubble phase: how
    // the runtime broadcasts the frame tick to every listener.
    void dispatchAtTarget(Event& event);

    // Sees each dispatchEvent() as it starts, its target set, before any listener runs (the
    // frame tick's broadcast is not seen). For tools that watch an app, such as the headless
    // player; one at a time, like the runtime itself. An empty function removes it.
    using Observer = std::function<void(const Event& event)>;
    static void setObserver(Observer observer);

protected:
    // The objects above this one that an event travels through, nearest first.
    virtual void collectAncestors(std::vector<std::shared_ptr<EventDispatcher>>& out) const;
    // Called when the first / last listener of a type comes / goes (the frame tick uses it).
    virtual void listenersChanged(const std::string& type, bool present);
    // A strong reference to this object while it is being dispatched to, if it is shared-owned.
    virtual std::shared_ptr<EventDispatcher> keepAlive() { return nullptr; }

private:
    struct Entry {
        Handler handler;
        bool capture;
        std::string type;
    };
    // An immutable list of registrations in one block, shared by the dispatches that are
    // walking it; a change makes a new one (copy-on-write). Counted without atomics: events
    // live on the runtime's one thread.
    class List;
    class ListRef {
    public:
        ListRef() = default;
        explicit ListRef(List* list) : list_(list) {}
        ListRef(const ListRef& o);
        ListRef(ListRef&& o) noexcept : list_(o.list_) { o.list_ = nullptr; }
        ListRef& operator=(ListRef o) noexcept {
            std::swap(list_, o.list_);
            return *this;
        }
        ~ListRef();
        const List* operator->() const { return list_; }
        const List& operator*() const { return *list_; }
        explicit operator bool() const { return list_ != nullptr; }

    private:
        List* list_ = nullptr;
    };

    void invoke(Event& event, EventPhase phase);
    ListRef listeners_;  // null while there are none
};

}  // namespace rt
