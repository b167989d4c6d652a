/*
 * Plays the game with a stream of events derived from a seed and tests the state of the display
 * after each one. A Driver plans short bursts of events from what the Run shows, the Run applies
 * them one at a time, and the first broken rule comes back as a Failure with the index of its
 * event. Since a seed and an event list are enough to repeat a run, shrink can replay ever shorter
 * lists until little more than the cause remains, and script writes the result as text for the
 * headless player.
 */
#include "Monkey.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "Settings.hpp"
#include "backends/headless/Player.hpp"
#include "game/registerClasses.hpp"
#include "game/src/GameShoppingScreen.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"
#include "shell/Main.hpp"

namespace monkey {

namespace {

// Returns to the cover that set the leak check's baseline, and how far above it a count may go.
constexpr std::uint64_t kSettlingReturns = 8;
constexpr std::size_t kLiveSlack = 64;

// Gives an empty string for null, for an object that is not a MovieClip and for a clip without a
// symbol, so callers may pass any of these and simply match no screen name.
std::string symbolOf(const rt::DisplayObject* o) {
    auto* clip = dynamic_cast<const rt::MovieClip*>(o);
    return clip && clip->symbol() ? clip->symbol()->name : "";
}

// Prints up to ten significant digits without trailing zeros: 12.5 gives "12.5" and 300 gives
// "300". Coordinates in hundredths, such as 412.37, fit well within that.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Trace lines that carry an error: what the runtime traps, and the frame's guarded handlers.
bool isErrorLine(const std::string& line) {
    if (line.rfind("trace ", 0) != 0) return false;
    // Drops "trace " and then an optional "main - " before comparing. "trace main - TypeError: x"
    // counts as an error, while "trace Error occurred!" does not, because no colon follows the
    // word Error.
    std::string text = line.substr(6);
    if (text.rfind("main - ", 0) == 0) text = text.substr(7);
    for (const char* kind : {"TypeError: ", "RangeError: ", "ArgumentError: ", "Error: "})
        if (text.rfind(kind, 0) == 0) return true;
    return false;
}

// Guided play for each screen, in the player's words; a step whose object is not there is
// skipped, and a screen's steps start again from the top when they run out.
const std::vector<std::string>& guide(const std::string& screen) {
    // Static because the function returns a reference; a local list would be gone by the time the
    // caller reads it.
    static const std::vector<std::string> none;
    static const std::vector<std::pair<std::string, std::vector<std::string>>> plans = {
        {"PreloaderView", {"wait 1500ms", "click PreloaderView.playBut"}},
        {"CoverView", {"click CoverView.playButton"}},
        {"ScreenShoppingTovina",
         {"wait 6s", "drag ScreenShoppingTovina.turkey ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.potatoes_basket ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.carrots_basket ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.lettuce ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.oranges ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.butter ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.bread ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox",
          "drag ScreenShoppingTovina.juice ScreenShoppingTovina.shoppingCart.hitTestBox.hitTestBox", "wait 6s",
          "click ScreenShoppingTovina.arrow"}},
        {"ScreenKitchen",
         {"wait 5s", "drag ScreenKitchen.turkey_dish.hitTestBox ScreenKitchen.turkey_dish_dummy.hitTestBox",
          "drag ScreenKitchen.spoon ScreenKitchen.bowl.hitTestBox", "wait 2s",
          "drag ScreenKitchen.turkey_dish_dummy.hitTestBox ScreenKitchen.oven.door.hitTestBox", "wait 1s",
          "click ScreenKitchen.oven.button", "drag ScreenKitchen.pie ScreenKitchen.pie_dummy.hitTestBox",
          "drag ScreenKitchen.cream ScreenKitchen.pie_dummy.hitTestBox", "wait 2s", "click ScreenKitchen.oven.door",
          "wait 1s", "drag ScreenKitchen.oven.door.turkey_oven.hitTestBox ScreenKitchen.turkey_dish.hitTestBox",
          "click ScreenKitchen.oven.door", "wait 1s", "drag ScreenKitchen.plates ScreenKitchen.turkey_done.hitTestBox",
          "drag ScreenKitchen.turkey_dish.hitTestBox ScreenKitchen.turkey_done.hitTestBox",
          "drag ScreenKitchen.salad ScreenKitchen.turkey_done.hitTestBox",
          "drag ScreenKitchen.oranges ScreenKitchen.turkey_done.hitTestBox",
          "drag ScreenKitchen.lemons ScreenKitchen.turkey_done.hitTestBox", "click ScreenKitchen.arrow"}},
        {"ScreenFinalTovina", {"wait 1s", "click ScreenFinalTovina.replayButton"}},
    };
    for (const auto& [name, steps] : plans)
        if (name == screen) return steps;
    // A screen without a plan gets the empty list, which guided() takes as the sign to play at
    // random instead.
    return none;
}

}  // namespace

// Writes the event as one line of the script that script() assembles. Letter keys are held as
// capitals and written in lower case, so amount 65 becomes "key a"; Back has a word of its own.
std::string Event::line() const {
    switch (kind) {
        case Kind::Move: return "move " + number(x) + " " + number(y);
        case Kind::Down: return "down";
        case Kind::Up: return "up";
        case Kind::Leave: return "leave";
        case Kind::Key:
            return amount == int(rt::keys::BACK) ? "key back" : "key " + std::string(1, char(std::tolower(amount)));
        case Kind::Frames: return "frames " + std::to_string(amount);
        case Kind::Wait: return "wait " + std::to_string(amount) + "ms";
    }
    return "";
}

Stats& Stats::operator+=(const Stats& o) {
    events += o.events, frames += o.frames, simulatedSeconds += o.simulatedSeconds;
    covers += o.covers, shops += o.shops, kitchens += o.kitchens, finals += o.finals, playThroughs += o.playThroughs;
    return *this;
}

// The trace callback keeps this pointer and fills errors_ while events run, and check() reads the
// list afterwards. The object must therefore stay at one address for as long as its platform is in
// use.
Run::Run(std::uint64_t seed, Check extra)
    : platform_([this](const std::string& line) {
          if (isErrorLine(line)) errors_.push_back(line);
      }),
      runtime_(platform_, {TD_PACKAGE_DIR, seed}),
      extra_(std::move(extra)) {
    shell::registerClasses(runtime_.symbols());
    game::registerClasses(runtime_.symbols());
    runtime_.startApp(std::string("shell") + settings::kModuleExtension);
    // The game module arrives within the first frames; every run and script starts past them.
    runtime_.advanceFrames(kStartFrames);
}

Run::~Run() = default;

// Finds the current screen by elimination: the topmost child of the frame that is not the cursor,
// the sound button or the logo. The result is null until check() has found the frame and stored it
// in frame_, and also when those three are its only children.
std::shared_ptr<rt::DisplayObject> Run::screen() const {
    auto frame = frame_.lock();
    if (!frame) return nullptr;
    for (auto it = frame->children().rbegin(); it != frame->children().rend(); ++it)
        if (it->get() != frame->cursor.get() && it->get() != frame->soundButton.get() && it->get() != frame->logo.get())
            return *it;
    return nullptr;
}

// Plays one event, then runs the built-in checks and, only if they pass, the caller's extra check.
// The counter has already gone up when a failure is built, hence the minus one: a failure on the
// first event has index 0, its position in the event list.
std::optional<Failure> Run::apply(const Event& e) {
    // Whether a frame passed is read from the clock and not guessed from the kind of event, since
    // a short wait may end before the next frame is due.
    const std::int64_t framesBefore = runtime_.clock().frameCount();
    switch (e.kind) {
        case Event::Kind::Move: runtime_.pointerMove(e.x, e.y); break;
        case Event::Kind::Down: runtime_.pointerDown(); break;
        case Event::Kind::Up: runtime_.pointerUp(); break;
        case Event::Kind::Leave: runtime_.pointerLeave(); break;
        case Event::Kind::Key: runtime_.keyDown(unsigned(e.amount)); break;
        case Event::Kind::Frames: runtime_.advanceFrames(e.amount); break;
        // advanceTo takes a point in time, so the wait is added to the present time.
        case Event::Kind::Wait: runtime_.advanceTo(runtime_.clock().now() + rt::fromMs(e.amount)); break;
    }
    ++stats_.events;
    // Copied from the clock's running totals and not added up, so the frames played by the
    // constructor are included here though they are not in the event count.
    stats_.frames = std::uint64_t(runtime_.clock().frameCount());
    stats_.simulatedSeconds = rt::toMs(runtime_.clock().now()) / 1000;
    if (auto what = check(runtime_.clock().frameCount() != framesBefore)) return Failure{stats_.events - 1, *what};
    if (extra_)
        if (auto what = extra_(*this)) return Failure{stats_.events - 1, *what};
    return std::nullopt;
}

// Returns the first broken rule, or nothing. Each message starts with a short label and a colon,
// such as "quit: ". Errors, diagnostics and quitting are tested before the frame is looked up, so
// they are caught even while the game has no frame yet.
std::optional<std::string> Run::check(bool ticked) {
    if (!errors_.empty()) return "error in the trace: " + errors_.front();
    if (!platform_.logs().empty()) return "diagnostic: " + platform_.logs().front();
    if (runtime_.quitRequested()) return "quit: the app quit";
    auto frame = frame_.lock();
    if (!frame) {
        frame = std::dynamic_pointer_cast<game::GameShoppingScreen>(find("GameShoppingScreen"));
        // No frame yet is not a failure; the search is repeated after the next event.
        if (!frame) return std::nullopt;
        frame_ = frame;
    }
    const auto& kids = frame->children();
    // Position among the frame's children, where a higher number is nearer the top, or -1 for an
    // object that is not there.
    auto index = [&](const rt::DisplayObject* o) {
        auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == o; });
        return it == kids.end() ? -1 : int(it - kids.begin());
    };
    int screens = 0;
    for (const auto& k : kids)
        if (k.get() != frame->cursor.get() && k.get() != frame->soundButton.get() && k.get() != frame->logo.get())
            ++screens;
    if (screens > 1) return "screens: " + std::to_string(screens) + " screens on the stage at once";
    // Judged only after a frame has passed: between ticks another child may lie above the cursor
    // without breaking the rule. A cursor that is not on the frame passes too.
    if (ticked && frame->cursor && index(frame->cursor.get()) >= 0 && kids.back() != frame->cursor)
        return "cursor: after a frame tick the top of the frame is " + symbolOf(kids.back().get()) + ", not the cursor";

    std::shared_ptr<rt::DisplayObject> shown = screen();
    int sound = index(frame->soundButton.get()), logo = index(frame->logo.get());
    // The order from bottom to top must be screen, sound button, logo. Positions 0, 1, 2 pass; a
    // sound button at 2 with the logo at 1 fails. If one of the three is absent there is nothing
    // to compare.
    if (shown && sound >= 0 && logo >= 0 && !(index(shown.get()) < sound && sound < logo))
        return "layers: " + symbolOf(shown.get()) + " at " + std::to_string(index(shown.get())) + ", sound button at " +
               std::to_string(sound) + ", logo at " + std::to_string(logo);

    // Counts arrivals, not events: a screen that stays up through many events is counted once,
    // when it first differs from the last one seen.
    if (shown && shown.get() != lastScreen_) {
        // Both names are taken before lastScreen_ changes, because a play-through is recognised by
        // the step from the final screen to the cover.
        std::string now = symbolOf(shown.get()), before = symbolOf(lastScreen_);
        lastScreen_ = shown.get();
        if (now == "CoverView") ++stats_.covers;
        if (now == "ScreenShoppingTovina") ++stats_.shops;
        if (now == "ScreenKitchen") ++stats_.kitchens;
        if (now == "ScreenFinalTovina") ++stats_.finals;
        if (now == "CoverView" && before == "ScreenFinalTovina") {
            // Back at the cover, the frame holds the screens of the play-through just ended, as
            // it held the last one's. Animations caught at other frames make the count vary a
            // little; what a play-through leaves behind makes it grow with every return.
            ++stats_.playThroughs;
            std::size_t live = rt::DisplayObject::liveCount();
            // The first eight returns only raise the baseline to the highest count seen; after
            // that it stays fixed. With a baseline of 1000, a count of 1064 still passes and 1065
            // fails. The count starts at 1, so the baseline is set before the other branch reads
            // it.
            if (stats_.playThroughs <= kSettlingReturns) liveAtCover_ = std::max(liveAtCover_.value_or(0), live);
            else if (live > *liveAtCover_ + kLiveSlack)
                return "leak: " + std::to_string(live) + " display objects live at return " +
                       std::to_string(stats_.playThroughs) + " to the cover, at most " + std::to_string(*liveAtCover_) +
                       " at the first " + std::to_string(kSettlingReturns);
        }
    }
    return std::nullopt;
}

// The state moves on by a fixed odd step and wraps at 64 bits, so it passes through every value
// before repeating; the shifts and products only scramble the number returned. The same starting
// state gives the same sequence, on which repeatable runs depend.
std::uint64_t Driver::SplitMix::operator()() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Driver::Driver(std::uint64_t seed) : rng_{seed * 0x2545F4914F6CDD1Dull + 1} {}

// Hands out one event and plans more when the queue is empty. It loops because a plan may add
// nothing, as when a guided step names an object that is not there. The queue is stored in
// reverse, so the back holds the earliest event.
Event Driver::next(Run& run) {
    while (queue_.empty()) plan(run);
    Event e = queue_.back();
    queue_.pop_back();
    if (e.kind == Event::Kind::Move) pointer_ = {e.x, e.y};
    return e;
}

// Play alternates between calm episodes, mostly guided, and wild ones, mostly random. The plan
// that starts an episode is not counted in episodeLeft_, so a value of 20 makes an episode of 21
// plans.
void Driver::plan(Run& run) {
    if (episodeLeft_-- <= 0) {
        calm_ = uniform() < 0.6;
        episodeLeft_ = 20 + below(40);
    }
    if (uniform() < (calm_ ? 0.75 : 0.15)) guided(run);
    else random();
    // Plans are pushed in playing order and turned round here for next(). This is right only
    // because next() calls plan() with an empty queue; leftover events would be reversed as well.
    std::reverse(queue_.begin(), queue_.end());
}

void Driver::guided(Run& run) {
    std::shared_ptr<rt::DisplayObject> shown = run.screen();
    if (!shown) {
        // Without a screen there is nothing to aim at, so ten frames pass to let one appear.
        queue_.push_back({Event::Kind::Frames, 0, 0, 10});
        return;
    }
    if (shown.get() != screen_) {
        screen_ = shown.get();
        step_ = 0;
    }
    const std::vector<std::string>& steps = guide(symbolOf(shown.get()));
    if (steps.empty()) return random();
    // step_ advances even if the step turns out to be impossible, so the next plan tries the
    // following one and cannot get stuck on a missing object. For "click" the third word stays
    // empty.
    std::istringstream words(steps[step_++ % steps.size()]);
    std::string cmd, a, b;
    words >> cmd >> a >> b;
    if (cmd == "wait") {
        queue_.push_back({Event::Kind::Wait, 0, 0, int(rt::toMs(headless::parseDuration(a)))});
        return;
    }
    // Centres rounded to hundredths, which the script's text gives back exactly.
    auto centre = [&](const std::string& path) -> std::optional<rt::Point> {
        auto o = run.find(path);
        if (!o) return std::nullopt;
        // Taken when the step is planned, before its events are played. An object that moves in
        // the meantime is not followed.
        rt::Rect r = o->getBounds(nullptr);
        return rt::Point{std::round((r.x + r.width / 2) * 100) / 100, std::round((r.y + r.height / 2) * 100) / 100};
    };
    auto from = centre(a);
    if (!from) return;
    queue_.push_back({Event::Kind::Move, from->x, from->y});
    queue_.push_back({Event::Kind::Down});
    if (cmd == "drag") {
        auto to = centre(b);
        if (!to) return;
        // Ten moves with a frame after each let the game see the drag on its way. From x 100 to
        // 200 the pointer stops at 110, 120 and so on up to 200.
        for (int i = 1; i <= 10; ++i) {
            double t = i / 10.0;
            queue_.push_back({Event::Kind::Move, std::round((from->x + (to->x - from->x) * t) * 100) / 100,
                              std::round((from->y + (to->y - from->y) * t) * 100) / 100});
            queue_.push_back({Event::Kind::Frames, 0, 0, 1});
        }
    }
    queue_.push_back({Event::Kind::Up});
}

void Driver::random() {
    auto anywhere = [&] { return Event{Event::Kind::Move, double(below(841) - 20), double(below(521) - 20)}; };
    auto nearby = [&] {
        return Event{Event::Kind::Move, std::clamp(pointer_.x + below(61) - 30, -20.0, 820.0),
                     std::clamp(pointer_.y + below(61) - 30, -20.0, 500.0)};
    };
    // One draw picks the action, and each limit adds to the one before: 22% jump anywhere, 10%
    // move nearby, 23% let frames pass, and the last 13% make a whole drag. Single presses and
    // releases are drawn independently, so a release may come without a press.
    double r = uniform();
    if (r < 0.22) queue_.push_back(anywhere());
    else if (r < 0.32) queue_.push_back(nearby());
    else if (r < 0.42) queue_.push_back({Event::Kind::Down});
    else if (r < 0.52) queue_.push_back({Event::Kind::Up});
    else if (r < 0.56) queue_.push_back({Event::Kind::Leave});
    else if (r < 0.59) {
        // Any key but Menu, which ends the app.
        int key = below(3) == 0 ? int(rt::keys::BACK) : 'A' + below(26);
        queue_.push_back({Event::Kind::Key, 0, 0, key});
    } else if (r < 0.82) queue_.push_back({Event::Kind::Frames, 0, 0, 1 + below(4)});
    else if (r < 0.86) queue_.push_back({Event::Kind::Wait, 0, 0, 100 + below(2900)});
    else if (r < 0.87) queue_.push_back({Event::Kind::Wait, 0, 0, 10000 + below(110000)});
    else {
        queue_.push_back(anywhere());
        // next() updates pointer_ only when it hands a move out, which is too late here: nearby()
        // must start from the place just queued for the drag to wander step by step.
        pointer_ = {queue_.back().x, queue_.back().y};
        queue_.push_back({Event::Kind::Down});
        // With no moves drawn, this is a plain click on the spot.
        for (int i = below(12); i > 0; --i) {
            queue_.push_back(nearby());
            pointer_ = {queue_.back().x, queue_.back().y};
            queue_.push_back({Event::Kind::Frames, 0, 0, 1});
        }
        queue_.push_back({Event::Kind::Up});
    }
}

// Starts a fresh app in this process and stops at the first failure, whose index refers to the
// list passed in.
std::optional<Failure> replay(std::uint64_t seed, const std::vector<Event>& events, const Check& extra) {
    Run run(seed, extra);
    for (const Event& e : events)
        if (auto f = run.apply(e)) return f;
    return std::nullopt;
}

namespace {

// Replays on copies of one started app: each candidate runs in a child process forked from it,
// which saves starting the app (reading and decoding its packages) for every try.
class Replayer {
public:
    // start_ is brought up once and the parent never applies an event to it, so each child begins
    // from the same state. The extra check is kept by reference and must outlive this object.
    Replayer(std::uint64_t seed, const Check& extra) : seed_(seed), extra_(extra), start_(seed, extra) {}

    std::optional<Failure> operator()(const std::vector<Event>& events) {
        int fds[2];
        // Without a pipe or a child the replay runs in this process: slower, and a crash would
        // then end the whole program.
        if (pipe(fds) != 0) return replay(seed_, events, extra_);
        // Emptied before the fork, or the child would inherit unwritten output and could write it
        // a second time.
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            return replay(seed_, events, extra_);
        }
        if (child == 0) {
            close(fds[0]);
            std::string answer;
            for (const Event& e : events)
                if (auto f = start_.apply(e)) {
                    // The answer is the index, a newline and the message, such as "41" followed by
                    // "quit: the app quit". An empty answer means that no event failed.
                    answer = std::to_string(f->index) + "\n" + f->what;
                    break;
                }
            for (std::size_t done = 0; done < answer.size();) {
                // A pipe may accept only part of the text, so the rest is sent in further rounds.
                ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
                if (n <= 0) break;
                done += std::size_t(n);
            }
            // Leaves without running destructors or exit handlers that belong to the parent's
            // copy. The status is 0 even when a failure was found, which keeps other endings free
            // to mean a crash.
            _exit(0);
        }
        // The parent must give up its own writing end, or the read below would never see the end
        // of the data and would wait for ever.
        close(fds[1]);
        std::string answer;
        char buffer[4096];
        // Read to the end before waiting for the child: a long answer could fill the pipe and
        // block the child while the parent waited for it to exit.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A crashed child cannot say which event it had reached, so the last one is blamed and the
        // whole list is kept.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return Failure{events.empty() ? 0 : events.size() - 1, "crash: the replay ended abnormally"};
        if (answer.empty()) return std::nullopt;
        std::size_t newline = answer.find('\n');
        return Failure{std::size_t(std::stoull(answer.substr(0, newline))), answer.substr(newline + 1)};
    }

private:
    std::uint64_t seed_;
    const Check& extra_;
    Run start_;
};

}  // namespace

// Events after the failing one were never played, so they go first. A shorter list is then
// accepted only if it fails with the same kind of failure; a different one does not count. If no
// candidate fails that way, the list comes back merely cut at the failure.
std::vector<Event> shrink(std::uint64_t seed, std::vector<Event> events, const Failure& failure, const Check& extra,
                          int maxReplays) {
    events.resize(std::min(events.size(), failure.index + 1));
    Replayer replayer(seed, extra);
    auto fails = [&](const std::vector<Event>& candidate) {
        auto f = replayer(candidate);
        return f && f->kind() == failure.kind();
    };
    // Take away ever smaller pieces while the same kind of failure remains.
    std::size_t parts = 2;
    while (events.size() >= 2 && maxReplays > 0) {
        // Rounded up so that the pieces cover the whole list: 10 events in 4 parts give pieces of
        // 3, 3, 3 and 1. The short last piece is why the end is limited below.
        std::size_t piece = (events.size() + parts - 1) / parts;
        bool cut = false;
        for (std::size_t start = 0; start < events.size() && maxReplays > 0; start += piece) {
            std::vector<Event> candidate(events.begin(), events.begin() + long(start));
            candidate.insert(candidate.end(), events.begin() + long(std::min(start + piece, events.size())), events.end());
            --maxReplays;
            if (fails(candidate)) {
                events = std::move(candidate);
                // One part fewer keeps the piece size about the same: 10 events in 4 parts lose 3,
                // and the remaining 7 in 3 parts again give pieces of 3.
                parts = std::max<std::size_t>(parts - 1, 2);
                cut = true;
                break;
            }
        }
        if (!cut) {
            // Pieces of one event with none removed leave nothing finer to try. Otherwise the
            // parts double, limited to the number of events so that no piece is empty.
            if (piece == 1) break;
            parts = std::min(parts * 2, events.size());
        }
    }
    return events;
}

// Only the start of the comment gets a comment mark, so it must be a single line; text after a
// line break would be read as script commands.
std::string script(std::uint64_t seed, const std::vector<Event>& events, const std::string& comment) {
    std::string out = "# args: --seed " + std::to_string(seed) + "\n# " + comment + "\n# Replay: turkey-dinner --headless --seed " +
                      std::to_string(seed) + " --script THIS_FILE\n";
    // Repeats the frames that the Run constructor plays before the first event, so the events meet
    // the app at the same moment as in the original run.
    out += "frames " + std::to_string(kStartFrames) + "\n";
    for (const Event& e : events) out += e.line() + "\n";
    return out;
}

}  // namespace monkey
