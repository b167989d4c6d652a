#pragma once
// An event handler with an identity: a receiver and one of its member functions. Two handlers
// made from the same receiver and member compare equal, so removing "the same handler" works,
// and a handler whose receiver has been destroyed is never called.

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "runtime/core/Errors.hpp"
#include "runtime/events/Event.hpp"

namespace rt {

// Base of every object that receives events. Its life token tells handlers whether it lives.
class Receiver {
public:
    Receiver() = default;
    Receiver(const Receiver&) : Receiver() {}  // a copy is a new receiver
    // Nothing is copied, so assigning an object to itself is as harmless as any other.
    Receiver& operator=(const Receiver&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Receiver() = default;

    std::weak_ptr<const void> lifeToken() const {
        if (!life_) life_ = std::make_shared<char>(0);
        return life_;
    }

private:
    mutable std::shared_ptr<const char> life_;
};

class Handler {
public:
    Handler() = default;

    // A member function taking the runtime's Event or any event class derived from it.
    template <class T, class E>
    Handler(T* receiver, void (T::*method)(E&)) : receiver_(receiver), life_(receiver->lifeToken()) {
        static_assert(std::is_base_of_v<Receiver, T>, "handlers live on Receivers");
        static_assert(std::is_base_of_v<Event, E>, "handlers take an event");
        static_assert(sizeof(method) <= sizeof(method_), "member pointer too large");
        std::memcpy(method_, &method, sizeof(method));
        methodSize_ = sizeof(method);
        methodType_ = &typeid(method);
        call_ = &callMember<T, E>;
    }

    // A function with an explicit identity (receiver, key): equal keys on the same receiver are
    // the same handler.
    static Handler keyed(const Receiver* receiver, int key, std::function<void(Event&)> fn) {
        Handler h;
        h.receiver_ = receiver;
        h.life_ = receiver->lifeToken();
        std::memcpy(h.method_, &key, sizeof key);
        h.methodSize_ = sizeof key;
        h.methodType_ = &typeid(int);
        h.function_ = std::make_shared<const std::function<void(Event&)>>(std::move(fn));
        h.call_ = [](const Handler& self, Event& e) { (*self.function_)(e); };
        return h;
    }

    bool alive() const { return receiver_ && !life_.expired(); }
    const void* receiver() const { return receiver_; }
    void operator()(Event& e) const { call_(*this, e); }

    // The life token is part of the identity: a receiver made where a destroyed one lay in
    // memory is another receiver, whose handlers the dead one's registrations never match.
    bool operator==(const Handler& o) const {
        return receiver_ == o.receiver_ && !life_.owner_before(o.life_) && !o.life_.owner_before(life_) &&
               methodSize_ == o.methodSize_ &&
               methodType_ && o.methodType_ && *methodType_ == *o.methodType_ &&
               std::memcmp(method_, o.method_, methodSize_) == 0;
    }

private:
    // The receiver and member are already part of the identity, so a call goes through a plain
    // function made for their types, not through a function object of its own.
    template <class T, class E>
    static void callMember(const Handler& self, Event& e) {
        void (T::*method)(E&);
        std::memcpy(&method, self.method_, sizeof method);
        T* receiver = static_cast<T*>(const_cast<void*>(self.receiver_));
        if constexpr (std::is_same_v<E, Event>) {
            (receiver->*method)(e);
        } else {
            auto* typed = dynamic_cast<E*>(&e);
            if (!typed) throw ArgumentError("handler expects another kind of event: " + e.type());
            (receiver->*method)(*typed);
        }
    }

    // What a call reads comes first.
    void (*call_)(const Handler&, Event&) = nullptr;
    const void* receiver_ = nullptr;
    std::weak_ptr<const void> life_;
    unsigned char method_[16] = {};
    const std::type_info* methodType_ = nullptr;
    std::size_t methodSize_ = 0;
    std::shared_ptr<const std::function<void(Event&)>> function_;  // keyed handlers only
};

}  // namespace rt
