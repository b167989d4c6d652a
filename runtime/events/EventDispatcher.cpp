/*
 * Keeps an object's listeners in one reference-counted block and walks events through them. Adding
 * or removing builds a new List and swaps it in, while a running dispatch holds a ListRef to the
 * one it began with, so handlers may change registrations as they run. dispatchEvent() fixes the
 * path first and then calls invoke() along it until the event is stopped; dispatchAtTarget() calls
 * it on this object alone. The counts are plain integers, so all of this must stay on one thread.
 */
#include "runtime/events/EventDispatcher.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace rt {

namespace {
EventDispatcher::Observer& observer() {
    static EventDispatcher::Observer o;
    return o;
}
}  // namespace

// One allocation holds this header and then the entries. The capacity is not recorded, so a caller
// must not push more entries than it asked create() for.
class EventDispatcher::List {
public:
    // An empty list with room for `capacity` entries, referenced once.
    static List* create(std::size_t capacity) {
        static_assert(sizeof(List) % alignof(Entry) == 0, "entries follow the header");
        return new (::operator new(sizeof(List) + capacity * sizeof(Entry))) List();
    }
    // Counted once made: a copy that throws leaves the list as it was.
    void push(const Entry& e) {
        new (data() + size_) Entry(e);
        ++size_;
    }
    void push(Entry&& e) {
        new (data() + size_) Entry(std::move(e));
        ++size_;
    }
    void retain() { ++refs_; }
    void release() {
        if (--refs_) return;
        // Only the entries counted in size_ are destroyed, so a list left half filled by a
        // throwing copy is still released correctly.
        for (std::uint32_t i = 0; i < size_; ++i) data()[i].~Entry();
        this->~List();
        ::operator delete(static_cast<void*>(this));
    }
    std::size_t size() const { return size_; }
    const Entry* begin() const { return std::launder(reinterpret_cast<const Entry*>(this + 1)); }
    const Entry* end() const { return begin() + size_; }

private:
    List() = default;
    ~List() = default;
    Entry* data() { return std::launder(reinterpret_cast<Entry*>(this + 1)); }
    std::uint32_t refs_ = 1, size_ = 0;
};

EventDispatcher::ListRef::ListRef(const ListRef& o) : list_(o.list_) {
    if (list_) list_->retain();
}

EventDispatcher::ListRef::~ListRef() {
    if (list_) list_->release();
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::setObserver(Observer o) { observer() = std::move(o); }

void EventDispatcher::addEventListener(const std::string& type, Handler handler, bool useCapture) {
    if (!handler.alive()) return;
    bool hadType = false;
    if (listeners_) {
        for (const Entry& e : *listeners_) {
            if (e.type != type) continue;
            // Dead receivers do not count: a type with nothing but dead registrations is announced
            // again when a living one joins.
            hadType = hadType || e.handler.alive();
            if (e.capture == useCapture && e.handler == handler) return;
        }
    }
    // Room for every old entry plus the new one. Dead ones are skipped below, so 3 entries with 1
    // dead get room for 4 and use 3.
    List* fill = List::create((listeners_ ? listeners_->size() : 0) + 1);
    // Takes over the single reference create() made; if a push throws, this frees the new block
    // and listeners_ is unchanged.
    ListRef next(fill);
    if (listeners_)
        for (const Entry& e : *listeners_)
            if (e.handler.alive()) fill->push(e);  // drop registrations of dead receivers
    fill->push(Entry{std::move(handler), useCapture, type});
    listeners_ = std::move(next);
    if (!hadType) listenersChanged(type, true);
}

void EventDispatcher::removeEventListener(const std::string& type, const Handler& handler, bool useCapture) {
    if (!listeners_) return;
    const Entry* gone = std::find_if(listeners_->begin(), listeners_->end(), [&](const Entry& e) {
        return e.type == type && e.capture == useCapture && e.handler == handler;
    });
    if (gone == listeners_->end()) return;
    // The last entry leaves a null reference, not an empty list, so invoke() can return at once.
    if (listeners_->size() == 1) {
        listeners_ = ListRef();
    } else {
        List* fill = List::create(listeners_->size() - 1);
        ListRef next(fill);
        for (const Entry& e : *listeners_)
            if (&e != gone) fill->push(e);
        listeners_ = std::move(next);
    }
    // Another handler, or the same one in the other phase, may still hold this type, so the new
    // list is asked.
    if (!hasEventListener(type)) listenersChanged(type, false);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    if (!listeners_) return false;
    for (const Entry& e : *listeners_)
        if (e.type == type && e.handler.alive()) return true;
    return false;
}

void EventDispatcher::prefetchListeners() const {
    if (!listeners_) return;
    const char* block = reinterpret_cast<const char*>(&*listeners_);
    __builtin_prefetch(block);
    __builtin_prefetch(block + 64);  // one registration takes the block past a cache line
}

// With no ancestors, an event meets only the listeners of its target.
void EventDispatcher::collectAncestors(std::vector<std::shared_ptr<EventDispatcher>>&) const {}
void EventDispatcher::listenersChanged(const std::string&, bool) {}

void EventDispatcher::invoke(Event& event, EventPhase phase) {
    if (!listeners_) return;
    const ListRef snapshot = listeners_;  // registrations made or dropped meanwhile wait
    event.currentTarget_ = this;
    event.phase_ = phase;
    // Capture registrations run only while capturing. On the target itself the others run, as they
    // do when bubbling.
    bool wantCapture = phase == EventPhase::Capturing;
    for (const Entry& e : *snapshot) {
        // Asked just before each call, because an earlier handler may have destroyed this
        // receiver.
        if (e.capture != wantCapture || e.type != event.type_ || !e.handler.alive()) continue;
        e.handler(event);
        // stopPropagation() alone does not end this loop: the object's remaining handlers still
        // run.
        if (event.stoppedNow_) break;
    }
}

void EventDispatcher::dispatchAtTarget(Event& event) {
    if (!listeners_) return;
    event.target_ = this;
    // Lets one event be sent to many objects in turn, without a stop at one silencing the next.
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

    // With the path {parent, root}, capture visits root then parent, and bubbling visits parent
    // then root. Capture also runs for events that do not bubble.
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
