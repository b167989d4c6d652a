#pragma once
// The shared in-memory fixture, and an event recorder for the play components' tests.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/Fixture.hpp"

namespace playtest {

using fixture::Lib;
using fixture::World;

// Writes down "type@name" for every event that reaches the objects it listens on.
struct Recorder : rt::Receiver {
    std::vector<std::string> seen;
    void on(rt::Event& e) {
        auto* at = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
        seen.push_back(e.type() + "@" + (at ? at->name() : std::string("?")));
    }
    void listen(rt::EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types) d.addEventListener(t, rt::Handler(this, &Recorder::on));
    }
};

}  // namespace playtest
