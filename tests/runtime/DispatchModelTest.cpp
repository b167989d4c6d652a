// Dispatch under random re-entrancy, checked against a small reference model of the rules:
// a handler registered twice stays one registration, removing an absent one does nothing, the
// listeners of an object are fixed when the event reaches it (added meanwhile: not run; removed
// meanwhile: still run), the path is fixed when the dispatch starts, and no call reaches a
// destroyed receiver. Handlers add, remove, dispatch, move nodes and destroy or make receivers
// while events travel; the runtime must make exactly the calls the model makes, in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "support/Fixture.hpp"

using namespace rt;

namespace {

// The last two limits make the random run end. Handlers may dispatch in turn, so kMaxDepth bounds
// the nesting and kCallBudget the calls per round that may still act.
constexpr int kNodes = 6, kReceivers = 5, kKeys = 2, kMaxDepth = 3, kCallBudget = 300;
const char* const kTypes[] = {"a", "b"};

// The random decisions; both sides draw the same stream as long as they make the same calls.
struct Dice {
    // The standard fixes this generator's output for a given seed, and taking a remainder avoids
    // the library's distributions, whose results may differ. A failing seed can therefore be
    // replayed elsewhere.
    std::mt19937_64 g;
    explicit Dice(std::uint64_t seed) : g(seed) {}
    // Gives 0 to n - 1, so n must be above zero.
    int below(int n) { return int(g() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

enum class Op { Add, Remove, Dispatch, Move, Detach, Kill, Make };

// One random step for both sides. All fields are filled whatever the op is, and each op reads just
// those it needs.
struct Action {
    Op op;
    int node, other, receiver, key, type;
    bool capture, bubbles;
};

Action draw(Dice& d) {
    // Repeats are weights: of the 11 entries Add has 3, Remove and Dispatch have 2 each and the
    // others 1. More adding than removing keeps listeners around to be called.
    static const Op ops[] = {Op::Add, Op::Add, Op::Add, Op::Remove, Op::Remove, Op::Dispatch,
                             Op::Dispatch, Op::Move, Op::Detach, Op::Kill, Op::Make};
    Action a{};
    a.op = ops[d.below(int(std::size(ops)))];
    // The fields are drawn in separate statements, which fixes their order, and also when the op
    // ignores them, so each action takes the same eight draws.
    a.node = d.below(kNodes);
    a.other = d.below(kNodes);
    a.receiver = d.below(kReceivers);
    a.key = d.below(kKeys);
    a.type = d.below(2);
    a.capture = d.chance(30);
    a.bubbles = d.chance(60);
    return a;
}

// This text is what the two sides are compared by, so every fact that must agree has to be in it.
std::string callText(int event, int node, int receiver, int key, EventPhase phase) {
    std::ostringstream s;
    s << "event " << event << " at node " << node << " phase " << int(phase) << " -> receiver " << receiver
      << " key " << key;
    return s.str();
}

// What both sides share: the log, the dice, the budget, and the handler's body.
struct Side {
    // Each side owns its dice, started from the same seed, rather than sharing one stream; the
    // model can then finish a round before the real side begins it.
    Dice dice;
    std::vector<std::string> log;
    // The event count runs on over all rounds and numbers the events in the log, while the test
    // sets calls back to 0 before each round.
    int events = 0, calls = 0;
    explicit Side(std::uint64_t seed) : dice(seed) {}
    virtual ~Side() = default;

    virtual void apply(const Action& a, int depth) = 0;
    virtual void dispatch(int node, int type, bool bubbles, int depth) = 0;

    // The body of every listener on both sides. The call is logged before it acts, so nested calls
    // appear after it. Past the budget a call is still logged but draws no dice and does nothing:
    // call 301 of a round is the first such one.
    void handled(int event, int node, int receiver, int key, EventPhase phase, int depth) {
        log.push_back(callText(event, node, receiver, key, phase));
        if (++calls > kCallBudget) return;
        // Zero to two actions per call. Once the sides make different calls their draws part too,
        // so only the first difference in the logs means anything.
        for (int n = dice.below(3); n > 0; --n) apply(draw(dice), depth);
    }
    // One action outside any event, then one event from the top level.
    void round() {
        apply(draw(dice), 0);
        dispatch(dice.below(kNodes), dice.below(2), dice.chance(60), 0);
    }
    void setUp() {
        for (int i = 0; i < 12; ++i) {
            Action a = draw(dice);
            // The drawn op is overwritten, so all twelve starting actions register something. Some
            // may repeat an earlier one, which tests the rule on duplicates.
            a.op = Op::Add;
            apply(a, 0);
        }
    }
};

// The rules, written as plainly as they read.
struct Model : Side {
    // The generation is part of the identity. It tells a registration of a destroyed receiver from
    // one made by its successor with the same index, which would otherwise compare equal.
    struct Entry {
        int type, receiver, generation, key;
        bool capture;
        bool operator==(const Entry&) const = default;
    };
    // Index of the parent, or -1 for a node without one.
    int parent[kNodes];
    // Kept in order of registration, which is also the order of the calls.
    std::vector<Entry> entries[kNodes];
    bool alive[kReceivers];
    int generation[kReceivers] = {};

    Model(std::uint64_t seed, const int (&tree)[kNodes]) : Side(seed) {
        std::copy(std::begin(tree), std::end(tree), parent);
        std::fill(std::begin(alive), std::end(alive), true);
    }
    // Walks up the parents until -1. It ends because Move refuses to put a node inside itself, so
    // no cycle can form.
    bool under(int node, int top) const {  // node is top or inside it
        for (int n = node; n >= 0; n = parent[n])
            if (n == top) return true;
        return false;
    }
    void apply(const Action& a, int depth) override {
        Entry e{a.type, a.receiver, generation[a.receiver], a.key, a.capture};
        auto& list = entries[a.node];
        switch (a.op) {
            case Op::Add:
                if (alive[a.receiver] && std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
                break;
            case Op::Remove:
                // While the receiver is dead this may erase an entry that the real side keeps.
                // That makes no difference: a dead entry is neither called nor counted, and Make
                // raises the generation, so it cannot come back to life.
                if (auto it = std::find(list.begin(), list.end(), e); it != list.end()) list.erase(it);
                break;
            case Op::Dispatch:
                // The depth grows with each nested event. A handler running at depth 3 skips its
                // Dispatch actions, which ends the recursion.
                if (depth < kMaxDepth) dispatch(a.node, a.type, a.bubbles, depth + 1);
                break;
            case Op::Move:
                // Node 0 stays the root, and a target at or below the moved node is refused.
                if (a.node != 0 && !under(a.other, a.node)) parent[a.node] = a.other;
                break;
            case Op::Detach:
                if (a.node != 0) parent[a.node] = -1;
                break;
            case Op::Kill:
                // The entries stay in the lists; the checks in invoke and listens pass over them.
                alive[a.receiver] = false;
                break;
            case Op::Make:
                // The new generation keeps the registrations of the old receiver dead.
                if (!alive[a.receiver]) alive[a.receiver] = true, ++generation[a.receiver];
                break;
        }
    }
    void invoke(int node, int type, EventPhase phase, int event, int depth) {
        // A copy, because the handlers change this list while it is being walked. Life and
        // generation are checked at the moment of each call instead, so a receiver killed by an
        // earlier listener is skipped, even if a new one has been made in its place since.
        const std::vector<Entry> snapshot = entries[node];
        for (const Entry& e : snapshot)
            if (e.type == type && e.capture == (phase == EventPhase::Capturing) && alive[e.receiver] &&
                generation[e.receiver] == e.generation)
                handled(event, node, e.receiver, e.key, phase, depth);
    }
    void dispatch(int node, int type, bool bubbles, int depth) override {
        int event = ++events;
        // Collected before the first call, so later moves do not change it. It runs from the
        // nearest ancestor outwards, without the target: for parent 2 under root 0 the path is 2,
        // 0, capture visits 0 then 2, and bubbling visits 2 then 0.
        std::vector<int> path;
        for (int n = parent[node]; n >= 0; n = parent[n]) path.push_back(n);
        for (auto it = path.rbegin(); it != path.rend(); ++it) invoke(*it, type, EventPhase::Capturing, event, depth);
        // At the target only entries without capture match, since the test in invoke ties capture
        // to the capturing phase.
        invoke(node, type, EventPhase::AtTarget, event, depth);
        if (bubbles)
            for (int n : path) invoke(n, type, EventPhase::Bubbling, event, depth);
    }
    // Capture entries count as well as the others; entries of dead receivers do not.
    bool listens(int node, int type) const {
        for (const Entry& e : entries[node])
            if (e.type == type && alive[e.receiver] && generation[e.receiver] == e.generation) return true;
        return false;
    }
};

// Carries the number and depth along with the event, so that a handler can report them however
// deeply events are nested.
struct TestEvent : Event {
    int id, depth;
    TestEvent(const char* type, bool bubbles, int id, int depth) : Event(type, bubbles), id(id), depth(depth) {}
};

// The same actions on real display objects and receivers.
struct Real : Side {
    // Shared ownership here keeps a node alive while it is detached from the tree.
    std::vector<std::shared_ptr<Sprite>> nodes;
    std::unique_ptr<Receiver> receivers[kReceivers];

    Real(std::uint64_t seed, const int (&tree)[kNodes]) : Side(seed) {
        for (int i = 0; i < kNodes; ++i) nodes.push_back(make<Sprite>());
        // A parent's index is below its child's, and node 0 is the root, so the loop starts at 1.
        for (int i = 1; i < kNodes; ++i) nodes[std::size_t(tree[i])]->addChild(nodes[std::size_t(i)]);
        for (auto& r : receivers) r = std::make_unique<Receiver>();
    }
    // An object not among the nodes gives -1, which the model never logs, so it would show up as a
    // difference.
    int indexOf(const EventDispatcher* d) const {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].get() == d) return int(i);
        return -1;
    }
    // A new lambda is built for each add and each remove, and lambdas cannot be compared. The
    // receiver and key identify the registration instead, so a removal finds what an earlier add
    // made.
    Handler handler(int receiver, int key) {
        return Handler::keyed(receivers[receiver].get(), key, [this, receiver, key](Event& e) {
            auto& t = static_cast<TestEvent&>(e);
            handled(t.id, indexOf(e.currentTarget()), receiver, key, e.eventPhase(), t.depth);
        });
    }
    void apply(const Action& a, int depth) override {
        Sprite& node = *nodes[std::size_t(a.node)];
        switch (a.op) {
            case Op::Add:
                // An empty slot is the model's dead receiver: there is nothing to register, and
                // the step is skipped.
                if (receivers[a.receiver])
                    node.addEventListener(kTypes[a.type], handler(a.receiver, a.key), a.capture);
                break;
            case Op::Remove:
                if (receivers[a.receiver])
                    node.removeEventListener(kTypes[a.type], handler(a.receiver, a.key), a.capture);
                break;
            case Op::Dispatch:
                if (depth < kMaxDepth) dispatch(a.node, a.type, a.bubbles, depth + 1);
                break;
            case Op::Move:
                // Plays the part of Model::under. The node may still have a parent, so addChild
                // has to take it from there, as the model simply overwrites the parent.
                if (a.node != 0 && !node.contains(*nodes[std::size_t(a.other)]))
                    nodes[std::size_t(a.other)]->addChild(nodes[std::size_t(a.node)]);
                break;
            case Op::Detach:
                if (a.node != 0 && node.parent()) node.parent()->removeChild(node);
                break;
            case Op::Kill:
                // The receiver may be the very one whose handler is running, which is one of the
                // situations under test.
                receivers[a.receiver].reset();
                break;
            case Op::Make:
                // A new receiver often takes the place in memory of the one destroyed before it.
                if (!receivers[a.receiver]) receivers[a.receiver] = std::make_unique<Receiver>();
                break;
        }
    }
    void dispatch(int node, int type, bool bubbles, int depth) override {
        // The number is taken before any handler runs, as in the model, so nested events get
        // higher numbers on both sides.
        TestEvent e(kTypes[type], bubbles, ++events, depth);
        nodes[std::size_t(node)]->dispatchEvent(e);
    }
};

TEST(DispatchModel, RandomReentrantListenersMakeTheCallsTheRulesSay) {
    fixture::World world;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        // The tree has dice of its own, so its shape takes no draws from the stream of actions.
        Dice shape(seed * 7919);
        int tree[kNodes] = {-1};
        // Each node gets a parent with a lower index, so the result is one tree rooted at node 0;
        // node 1 can only go under node 0.
        for (int i = 1; i < kNodes; ++i) tree[i] = shape.below(i);
        Model model(seed, tree);
        Real real(seed, tree);
        model.setUp();
        real.setUp();
        for (int round = 0; round < 25; ++round) {
            model.calls = real.calls = 0;
            model.round();
            real.round();
            // Stops at the first difference or at the end of the shorter log. Both ends are tested
            // next, because a log that merely breaks off early is a failure too.
            auto diff = std::mismatch(model.log.begin(), model.log.end(), real.log.begin(), real.log.end());
            if (diff.first != model.log.end() || diff.second != real.log.end()) {
                std::size_t at = std::size_t(diff.first - model.log.begin());
                ADD_FAILURE() << "seed " << seed << ", round " << round << ", call " << at << ": the rules make "
                              << (diff.first != model.log.end() ? *diff.first : "no call") << ", dispatch made "
                              << (diff.second != real.log.end() ? *diff.second : "no call");
                // Prints both logs side by side from up to 15 calls before the difference to two
                // after it, with blanks where one log has ended.
                for (std::size_t i = at > 15 ? at - 15 : 0; i < at + 3; ++i)
                    std::fprintf(stderr, "%-50s | %s\n", i < model.log.size() ? model.log[i].c_str() : "", i < real.log.size() ? real.log[i].c_str() : "");
                // Stops the whole test, since after a difference the two sides no longer draw the
                // same actions.
                return;
            }
            // Compares what is registered as well as what was called. A registration wrongly kept
            // or lost shows here even if no event has reached it yet.
            for (int n = 0; n < kNodes; ++n)
                for (int t = 0; t < 2; ++t)
                    ASSERT_EQ(real.nodes[std::size_t(n)]->hasEventListener(kTypes[t]), model.listens(n, t))
                        << "seed " << seed << ", round " << round << ", node " << n << ", type " << kTypes[t];
        }
    }
}

}  // namespace
