// Registration and dispatch rules the game relies on.
#include <gtest/gtest.h>

#include "support/Fixture.hpp"

using namespace rt;

namespace {

// Notes the member called and the event type, so one list shows both who ran and in which order.
struct Log : Receiver {
    std::vector<std::string> seen;
    void a(Event& e) { seen.push_back("a:" + e.type()); }
    void b(Event& e) { seen.push_back("b:" + e.type()); }
};

// A receiver that changes the registrations of a dispatcher while an event is dispatched.
struct Mutator : Receiver {
    // The test sets both pointers before dispatching, and the objects must outlive the dispatch.
    EventDispatcher* on = nullptr;
    Log* log = nullptr;
    std::vector<std::string> seen;
    void addsB(Event& e) {
        seen.push_back("addsB");
        on->addEventListener(e.type(), Handler(log, &Log::b));
    }
    void removesA(Event& e) {
        seen.push_back("removesA");
        on->removeEventListener(e.type(), Handler(log, &Log::a));
    }
};

struct EventsTest : ::testing::Test {
    fixture::World world;
};

TEST_F(EventsTest, RegisteringTwiceLeavesOneRegistration) {
    EventDispatcher d;
    Log log;
    d.addEventListener("x", Handler(&log, &Log::a));
    d.addEventListener("x", Handler(&log, &Log::a));
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"a:x"}));
    // The same member on another phase or type is another registration.
    d.addEventListener("x", Handler(&log, &Log::a), true);
    d.addEventListener("y", Handler(&log, &Log::a));
    // Only the registration for y may answer; those for x must not.
    d.dispatchEvent(Event("y"));
    EXPECT_EQ(log.seen.back(), "a:y");
}

// Capture and bubbling registrations of one handler are two: each is added, and removed,
// on its own.
TEST_F(EventsTest, OneHandlerForCaptureAndForBubblingIsTwoRegistrations) {
    struct Phases : Receiver {
        std::vector<int> seen;
        // The numbers are 1 for capturing, 2 for the target and 3 for bubbling.
        void on(Event& e) { seen.push_back(int(e.eventPhase())); }
    } phases;
    auto parent = make<Sprite>(), child = make<Sprite>();
    world.stage().addChild(parent);
    parent->addChild(child);
    parent->addEventListener("x", Handler(&phases, &Phases::on), true);
    parent->addEventListener("x", Handler(&phases, &Phases::on));
    // Sent from the child so that the parent is passed twice, once on the way down and once on the
    // way up.
    child->dispatchEvent(Event("x", true));
    EXPECT_EQ(phases.seen, (std::vector<int>{1, 3}));
    // Without the third argument this names the bubbling registration only.
    parent->removeEventListener("x", Handler(&phases, &Phases::on));
    child->dispatchEvent(Event("x", true));
    EXPECT_EQ(phases.seen, (std::vector<int>{1, 3, 1})) << "the capture registration stays";
    parent->removeEventListener("x", Handler(&phases, &Phases::on), true);
    EXPECT_FALSE(parent->hasEventListener("x"));
}

TEST_F(EventsTest, RemovingAnAbsentHandlerDoesNothing) {
    EventDispatcher d;
    Log log;
    // Three removals that match nothing: before any registration, then with another member, then
    // with another type. The real registration must survive the last two.
    d.removeEventListener("x", Handler(&log, &Log::a));
    d.addEventListener("x", Handler(&log, &Log::a));
    d.removeEventListener("x", Handler(&log, &Log::b));
    d.removeEventListener("y", Handler(&log, &Log::a));
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log.seen.size(), 1u);
    d.removeEventListener("x", Handler(&log, &Log::a));
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log.seen.size(), 1u);
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST_F(EventsTest, ListenersAreFixedWhenTheEventReachesTheObject) {
    EventDispatcher d;
    Log log;
    Mutator m;
    m.on = &d;
    m.log = &log;
    // Both changing handlers are registered ahead of a, so b has been added and a removed before
    // a's turn comes.
    d.addEventListener("x", Handler(&m, &Mutator::addsB));
    d.addEventListener("x", Handler(&m, &Mutator::removesA));
    d.addEventListener("x", Handler(&log, &Log::a));
    d.dispatchEvent(Event("x"));
    // b was added during the dispatch: not run; a was removed during it: still run.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"a:x"}));
    // By now a is gone and b is registered. The handlers repeat their changes, but adding b again
    // and removing the absent a have no effect, so b runs once.
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"a:x", "b:x"}));
}

TEST_F(EventsTest, HandlerOfADestroyedReceiverIsNeverCalled) {
    EventDispatcher d;
    auto log = std::make_unique<Log>();
    d.addEventListener("x", Handler(log.get(), &Log::a));
    log.reset();
    // The registration was not removed by hand, yet it no longer counts once its receiver is gone.
    EXPECT_FALSE(d.hasEventListener("x"));
    EXPECT_NO_FATAL_FAILURE(d.dispatchEvent(Event("x")));
}

TEST_F(EventsTest, AReceiverMadeWhereADestroyedOneLayIsAnotherReceiver) {
    // The same storage for both, as an allocator often hands it out.
    alignas(Log) unsigned char place[sizeof(Log)];
    EventDispatcher d;
    Log* first = new (place) Log;
    d.addEventListener("x", Handler(first, &Log::a));
    // Placement new leaves the destructor to the caller. The second Log then has the address and
    // the member of the first, so comparing only those would take its registration for a duplicate
    // and drop it.
    first->~Log();
    Log* second = new (place) Log;
    d.addEventListener("x", Handler(second, &Log::a));  // not taken for the dead registration
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(second->seen, (std::vector<std::string>{"a:x"}));
    d.removeEventListener("x", Handler(second, &Log::a));  // removes the live one, not the dead
    // Had the removal hit the dead entry instead, the live one would still be reported here.
    EXPECT_FALSE(d.hasEventListener("x"));
    second->~Log();
}

TEST_F(EventsTest, BubblingReachesTheStageFromAnyDepthOnlyWhenAsked) {
    Log log;
    world.stage().addEventListener("ping", Handler(&log, &Log::a));
    // Moves down one level per step, so chain[0] is a child of the stage and chain[5] lies six
    // levels deep.
    DisplayObjectContainer* at = &world.stage();
    std::vector<std::shared_ptr<Sprite>> chain;
    for (int i = 0; i < 6; ++i) {
        chain.push_back(make<Sprite>());
        at->addChild(chain.back());
        at = chain.back().get();
    }
    // The stage listens without capture, so an event that does not bubble passes it by.
    chain.back()->dispatchEvent(Event("ping", false));
    EXPECT_TRUE(log.seen.empty());
    chain.back()->dispatchEvent(Event("ping", true));
    chain[2]->dispatchEvent(Event("ping", true));
    // One call from the sixth level and one from the third, with none for the levels in between.
    EXPECT_EQ(log.seen.size(), 2u);
}

TEST_F(EventsTest, PhasesTargetsAndPathFixedAtStart) {
    struct Probe : Receiver {
        std::vector<std::string> seen;
        // Holds the sprite so that it outlives its removal from the tree.
        std::shared_ptr<Sprite> toRemove;
        void capture(Event& e) { seen.push_back("capture@" + name(e)); }
        void bubble(Event& e) {
            seen.push_back("bubble@" + name(e));
            // This handler runs on inner and again on outer. The first call detaches inner, so on
            // the second its parent is null and must be checked.
            if (toRemove && toRemove->parent()) toRemove->parent()->removeChild(*toRemove);
        }
        static std::string name(Event& e) {
            auto named = [](EventDispatcher* d) {
                // The cast holds because every dispatcher on this path is a display object. The
                // stage has been given no name, and the empty text identifies it.
                const std::string& n = static_cast<DisplayObject*>(d)->name();
                return n.empty() ? std::string("stage") : n;
            };
            return named(e.currentTarget()) + "/" + named(e.target()) + "/" + std::to_string(int(e.eventPhase()));
        }
    } probe;
    auto outer = make<Sprite>(), inner = make<Sprite>();
    outer->setName("outer");
    inner->setName("inner");
    world.stage().addChild(outer);
    outer->addChild(inner);
    outer->addEventListener("e", Handler(&probe, &Probe::capture), true);
    world.stage().addEventListener("e", Handler(&probe, &Probe::capture), true);  // outermost, added last
    inner->addEventListener("e", Handler(&probe, &Probe::bubble));
    outer->addEventListener("e", Handler(&probe, &Probe::bubble));
    probe.toRemove = inner;  // removing the target during dispatch does not change the path
    inner->dispatchEvent(Event("e", true));
    // The stage captures before outer although its listener was added later: the path decides the
    // order between objects, and registration only within one. Outer still gets phase 3 after
    // inner has left it.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"capture@stage/inner/1", "capture@outer/inner/1",
                                                     "bubble@inner/inner/2", "bubble@outer/inner/3"}));
}

TEST_F(EventsTest, RedispatchingClonesAndStopPropagationStops) {
    struct Keep : Receiver {
        // Kept only to compare addresses, not to be read after the dispatch.
        std::vector<const Event*> seen;
        void on(Event& e) {
            seen.push_back(&e);
            e.stopPropagation();
        }
    } keep;
    auto a = make<Sprite>(), b = make<Sprite>();
    world.stage().addChild(a);
    a->addChild(b);
    Log log;
    a->addEventListener("e", Handler(&log, &Log::a));
    b->addEventListener("e", Handler(&keep, &Keep::on));
    // A named event rather than a temporary, so the same object can be sent twice.
    Event e("e", true);
    b->dispatchEvent(e);
    b->dispatchEvent(e);  // already dispatched: a clone travels
    // The first pass stopped the event, yet the second still reaches the listener, so the clone
    // starts out unstopped.
    ASSERT_EQ(keep.seen.size(), 2u);
    EXPECT_EQ(keep.seen[0], &e);
    EXPECT_NE(keep.seen[1], &e);
    // The listener on the parent would run on bubbling; both the event and its clone were stopped
    // at the target.
    EXPECT_TRUE(log.seen.empty());
}

// stopPropagation lets the other listeners of the object where it is called run and ends the
// path there; stopImmediatePropagation ends it at once. Listeners: c1 and c2 capture on the
// parent, t1 and t2 on the target, b on the parent as the event bubbles.
TEST_F(EventsTest, StoppingEndsThePathAfterTheCurrentObjectOrAtOnce) {
    struct Stopper : Receiver {
        std::string at;
        bool immediate = false;
        std::vector<std::string> seen;
        void note(const char* who, Event& e) {
            seen.push_back(who);
            // Compares the text, not the pointer. An empty name matches no listener, so the first
            // case lets the event travel undisturbed.
            if (at != who) return;
            if (immediate)
                e.stopImmediatePropagation();
            else
                e.stopPropagation();
        }
        void c1(Event& e) { note("c1", e); }
        void c2(Event& e) { note("c2", e); }
        void t1(Event& e) { note("t1", e); }
        void t2(Event& e) { note("t2", e); }
        void b(Event& e) { note("b", e); }
    };
    struct Case {
        const char* at;
        bool immediate;
        std::vector<std::string> expected;
    };
    // Stopping at c1 still lets c2 run, as both sit on the parent, but the target is not reached.
    // The immediate form drops c2 as well. Likewise t1 lets t2 run or not, and b is lost both
    // times.
    const std::vector<Case> cases = {
        {"", false, {"c1", "c2", "t1", "t2", "b"}},
        {"c1", false, {"c1", "c2"}},
        {"c1", true, {"c1"}},
        {"t1", false, {"c1", "c2", "t1", "t2"}},
        {"t1", true, {"c1", "c2", "t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.immediate ? " immediate" : ""));
        Stopper s;
        s.at = c.at;
        s.immediate = c.immediate;
        auto parent = make<Sprite>(), target = make<Sprite>();
        world.stage().addChild(parent);
        parent->addChild(target);
        parent->addEventListener("e", Handler(&s, &Stopper::c1), true);
        parent->addEventListener("e", Handler(&s, &Stopper::c2), true);
        target->addEventListener("e", Handler(&s, &Stopper::t1));
        target->addEventListener("e", Handler(&s, &Stopper::t2));
        parent->addEventListener("e", Handler(&s, &Stopper::b));
        target->dispatchEvent(Event("e", true));
        EXPECT_EQ(s.seen, c.expected);
        // Takes this case's sprites off the stage again, which all cases share.
        world.stage().removeChild(*parent);
    }
}

TEST(EventText, TextFormQuotesTextsOnly) {
    Event e("complete", true, false);
    // The event has not been dispatched, so its phase is still 0.
    EXPECT_EQ(e.toString(), "[Event type=\"complete\" bubbles=true cancelable=false eventPhase=0]");
    // Numbers stand without quotes and without padding zeros, and addRaw inserts its text as
    // given.
    EXPECT_EQ(EventText("X").add("n", 2.5).add("k", 3).addRaw("o", "[object Object]").str(),
              "[X n=2.5 k=3 o=[object Object]]");
}

TEST_F(EventsTest, ReentrantDispatchCompletesBeforeReturn) {
    struct Chain : Receiver {
        EventDispatcher* d = nullptr;
        std::vector<std::string> order;
        void first(Event&) {
            order.push_back("first-in");
            // Dispatched on the same object from inside one of its own listeners.
            d->dispatchEvent(Event("second"));
            order.push_back("first-out");
        }
        void second(Event&) { order.push_back("second"); }
    } c;
    EventDispatcher d;
    c.d = &d;
    d.addEventListener("first", Handler(&c, &Chain::first));
    d.addEventListener("second", Handler(&c, &Chain::second));
    d.dispatchEvent(Event("first"));
    // If nested events were queued until the outer one had ended, "second" would come last.
    EXPECT_EQ(c.order, (std::vector<std::string>{"first-in", "second", "first-out"}));
}

}  // namespace
