/*
 * Turns lines of script text into input, passing time and printed lines for an app on a virtual
 * clock. run() hands each line to command(), which looks up the first word in a table, checks the
 * arguments and calls the matching method. Pointer and key commands go to the app loop; waits go
 * through advanceTo(), which steps the app from frame to frame. Stage paths are resolved when a
 * command runs, not when it is checked. With hashes on, turnAt() gathers the sound and
 * afterFrame() prints and restarts its hash, so time has to pass through both.
 */
#include "backends/headless/Player.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/ReplayScript.hpp"
#include "backends/headless/Png.hpp"
#include "backends/headless/StagePaths.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "runtime/core/Number.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"

namespace headless {

using rt::DisplayObject;
using rt::DisplayObjectContainer;
using rt::MovieClip;

namespace {

// Splits at white space with no quoting, so an argument cannot hold a space; a blank line gives an
// empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double number(const std::string& text, const char* what) {
    std::optional<double> v = rt::parseDecimal(text);
    if (!v) throw Player::ScriptError(std::string("bad ") + what + ": " + text);
    return *v;
}

int frameCount(const std::string& text) {
    double n = number(text, "frame count");
    // The floor test turns away fractions such as 2.5, and the upper limit keeps the conversion to
    // int in range.
    if (n < 0 || n != std::floor(n) || n > 10'000'000) throw Player::ScriptError("bad frame count: " + text);
    return int(n);
}

unsigned keyArgument(const std::string& text) {
    std::optional<unsigned> code = backend::script::keyCode(text);
    if (!code) throw Player::ScriptError("bad key: " + text + " (menu, back or a letter)");
    return *code;
}

void checkWord(const std::string& how) {
    if (how != "pass" && how != "wrong" && how != "cancel")
        throw Player::ScriptError("bad check: " + how + " (pass, wrong or cancel)");
}

// What a command's arguments must be, checked before it runs, and on lines after the app has
// quit, which are read but not run. Paths and files are whatever the command finds.
void durationArgument(std::span<const std::string> a) { parseDuration(a[0]); }
void frameCountArgument(std::span<const std::string> a) { frameCount(a[0]); }
void pointArguments(std::span<const std::string> a) {
    number(a[0], "x");
    number(a[1], "y");
}
void keyArguments(std::span<const std::string> a) { keyArgument(a[0]); }
void checkArgument(std::span<const std::string> a) { checkWord(a[0]); }

// FNV-1a, 64 bits: the same on every platform and build.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
// The caller's `h` is carried on, so hashing two blocks in turn equals hashing them joined.
void hashBytes(std::uint64_t& h, const void* data, std::size_t n) {
    for (const auto* p = static_cast<const unsigned char*>(data); n--; ++p) h = (h ^ *p) * 0x100000001b3ull;
}
void hashValue(std::uint64_t& h, std::int64_t v) {
    unsigned char bytes[8];
    // Shifts put the lowest byte first whatever the machine's own byte order: 258 becomes 2, 1 and
    // six zeros.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(std::uint64_t(v) >> (8 * i));
    hashBytes(h, bytes, 8);
}

// What a frame draws: each picture by name, its placement to 1/4096 of a unit of scale and
// 1/256 of a pixel, its alpha to 1/1024; finer than anything the eye or the renderer tells
// apart, coarse enough that the last bit of a sine from another maths library does not count.
std::uint64_t drawHash(const rt::DrawList& list) {
    std::uint64_t h = kHashStart;
    for (const rt::DrawItem& item : list) {
        // An item without a picture still counts, under an empty name, so its placement and alpha
        // reach the hash.
        const std::string& name = item.image ? item.image->name : std::string();
        // The extra byte is the string's closing NUL, which marks where the name ends and the
        // numbers begin.
        hashBytes(h, name.data(), name.size() + 1);
        const rt::Matrix& m = item.transform;
        // Rounding to whole steps comes before hashing: a scale of 0.5 becomes 2048, and below an
        // offset of 1.5 becomes 384.
        for (double v : {m.a, m.b, m.c, m.d}) hashValue(h, std::llround(v * 4096));
        for (double v : {m.tx, m.ty}) hashValue(h, std::llround(v * 256));
        hashValue(h, std::llround(item.alpha * 1024));
    }
    return h;
}

std::string hex(std::uint64_t v) {
    // Sixteen digits and the closing NUL; zero padding keeps the hashes one width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

rt::Point centre(const DisplayObject& o) {
    rt::Rect b = o.getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

}  // namespace

// Tries each suffix in turn and converts to milliseconds: "2m" gives 2 * 60000 = 120000. Once a
// suffix fits, a bad number before it ends the search and falls through to the throw.
rt::Time parseDuration(const std::string& text) {
    struct Unit {
        const char* suffix;
        double ms;
    };
    // The number before the unit is any number the script takes ("1e3s", ".5m"), not below 0.
    for (Unit u : {Unit{"ms", 1}, Unit{"s", 1000}, Unit{"m", 60000}}) {
        // "ms" has to be tried before "s": otherwise "250ms" would match "s" and leave "250m",
        // which is no number.
        std::string s = u.suffix;
        if (text.size() > s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0) {
            std::optional<double> v = rt::parseDecimal(text.substr(0, text.size() - s.size()));
            // The limit is 24 hours expressed in the unit at hand: 86400 for "s", 1440 for "m".
            if (!v || *v < 0 || *v > 24 * 3600 * 1000.0 / u.ms) break;
            return rt::fromMs(*v * u.ms);
        }
    }
    throw Player::ScriptError("bad duration: " + text + " (use 250ms, 5s or 2m)");
}

Player::Player(HeadlessApp& app, PlayerOptions options)
    : app_(app),
      loop_(app.loop()),
      runtime_(app.runtime()),
      platform_(app.platform()),
      options_(options),
      soundHash_(kHashStart) {
    // With hashes on, the device takes the mixed sound turn by turn, as a sound device
    // would, and the player hashes it.
    if (options_.hashEvery > 0) runtime_.mixer().setPullMode(true);
    if (options_.events) rt::EventDispatcher::setObserver([this](const rt::Event& e) { observe(e); });
}

// The observer holds `this`, so it must be gone before the player is. A player without events
// leaves the observer alone, as another player may have set it.
Player::~Player() {
    if (options_.events) rt::EventDispatcher::setObserver(nullptr);
}

// The table is static, so the returned span stays valid. Entries without a fourth field have a
// null check: their paths or file names are first tested when the command runs.
std::span<const Player::Command> Player::commands() {
    static const Command table[] = {
        {"wait", 1, &Player::wait, durationArgument},
        {backend::script::kFrames, 1, &Player::frames, frameCountArgument},
        {backend::script::kMove, 2, &Player::move, pointArguments},
        {backend::script::kDown, 0, &Player::down},
        {backend::script::kUp, 0, &Player::up},
        {backend::script::kLeave, 0, &Player::leave},
        {"moveto", 1, &Player::moveto},
        {"press", 1, &Player::press},
        {"release", 1, &Player::release},
        {"click", 1, &Player::click},
        {"drag", 2, &Player::drag},
        {backend::script::kKey, 1, &Player::key, keyArguments},
        {"show", 1, &Player::show},
        {"screenshot", 1, &Player::screenshot},
        {"check", 1, &Player::check, checkArgument},
        {"tree", 1, &Player::tree},
        {"background", 0, &Player::background},
        {"foreground", 0, &Player::foreground},
    };
    return table;
}

void Player::command(const std::string& raw) { command(raw, true); }

void Player::command(const std::string& raw, bool runIt) {
    // Everything from the first '#' on is a comment, even inside a file name; without one, find()
    // gives npos and the whole line is kept.
    std::vector<std::string> w = words(raw.substr(0, raw.find('#')));
    if (w.empty()) return;
    for (const Command& c : commands()) {
        if (w[0] != c.name) continue;
        // The word count includes the command's name, so "move 10 20" has three words for two
        // arguments.
        if (w.size() != c.arguments + 1)
            throw ScriptError(w[0] + " takes " + std::to_string(c.arguments) + " argument" + (c.arguments == 1 ? "" : "s"));
        // The span looks into `w` without copying, so a command must not keep its arguments after
        // it returns.
        Args args = Args(w).subspan(1);
        // The check comes before the `runIt` test, so a line that is only read fails with the same
        // message as one that runs.
        if (c.check) c.check(args);
        if (runIt) (this->*c.run)(args);
        return;
    }
    throw ScriptError("unknown command: " + w[0]);
}

int Player::run(std::istream& script, std::ostream& err) {
    std::string line;
    // Once the app has quit nothing more runs, but the rest of the script is still read and
    // checked: a mistake after the quit is reported as one before it would be.
    for (int n = 1; std::getline(script, line); ++n) {
        try {
            // Whether the app has quit is asked anew for each line, since the line before may have
            // made it quit.
            command(line, !runtime_.quitRequested());
        } catch (const ScriptError& e) {
            // The first error ends the script. `n` counts blank and comment lines too, so it
            // matches the line in the script.
            err << "script line " << n << ": " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

std::shared_ptr<DisplayObject> Player::find(const std::string& path) const { return findPath(runtime_.stage(), path); }

std::shared_ptr<DisplayObject> Player::require(const std::string& path) const {
    auto o = find(path);
    if (!o) throw ScriptError("nothing found at " + path);
    return o;
}

// Aims at the middle of the object's bounds as they are now; bounds from x = 10 with width 40 give
// x = 30.
void Player::moveTo(const std::string& path) { loop_.scriptMove(centre(*require(path))); }

std::string Player::stateLine(const std::string& path, DisplayObject& o) const {
    using rt::formatNumber;
    // Objects that are not movie clips report frame 1 and the label "-", so the line has the same
    // fields for any object.
    auto* clip = dynamic_cast<MovieClip*>(&o);
    std::string label = clip ? clip->currentLabel() : "";
    // The depth is the index among the parent's children, or "-" for an object without a parent.
    std::string depth = o.parent() ? std::to_string(o.parent()->getChildIndex(o)) : "-";
    std::ostringstream s;
    s << "state " << path << " visible=" << (o.visible() ? 1 : 0) << " alpha=" << formatNumber(o.alpha())
      << " x=" << formatNumber(o.x()) << " y=" << formatNumber(o.y()) << " frame=" << (clip ? clip->currentFrame() : 1)
      << " label=" << (label.empty() ? "-" : label) << " onstage=" << (o.stage() ? 1 : 0) << " depth=" << depth
      << " sx=" << formatNumber(o.scaleX()) << " sy=" << formatNumber(o.scaleY()) << " r=" << formatNumber(o.rotation());
    return s.str();
}

void Player::treeLines(const std::string& path, DisplayObject& o) {
    platform_.emitLine(stateLine(path, o));
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        // The list is a copy that shares ownership, so the children stay alive during the walk.
        // Parents are printed before their children, and childSegment() builds each path from
        // segments that find() can follow.
        std::vector<std::shared_ptr<DisplayObject>> kids = c->children();
        for (auto& kid : kids) treeLines(path + "." + childSegment(*c, *kid), *kid);
    }
}

// The app's own events: every type the runtime does not send, and "complete" on a display
// object, which the runtime only ever sends to load information.
void Player::observe(const rt::Event& e) {
    // Null when the target is no display object; such an event is printed with "-" as its target.
    auto* target = dynamic_cast<DisplayObject*>(e.target());
    if (rt::events::isRuntimeType(e.type()) && !(e.type() == rt::events::COMPLETE && target)) return;
    platform_.emitLine("event " + e.type() + " " + (target ? pathTo(runtime_.stage(), *target) : "-"));
}

// --- time ---

void Player::advanceTo(rt::Time t) {
    // In the background the app's time stands still, and no frame comes.
    if (runtime_.inBackground()) return;
    // A frame due exactly at `t` is included. Quitting and the background are tested again each
    // time round, because a turn can bring on either. With frames due at 40 and 80 and `t` at 100,
    // the turns come at 40, 80 and 100.
    while (!runtime_.quitRequested() && !runtime_.inBackground() && runtime_.clock().nextFrame() <= t) {
        turnAt(runtime_.clock().nextFrame());
        afterFrame();
    }
    // The closing turn brings the clock to `t` itself; it is not counted as a frame, so
    // afterFrame() is not called for it.
    turnAt(t);
}

// The next frame's time is asked for anew in each round, so the count holds whatever the frame
// rate; 0 does nothing.
void Player::advanceFrames(int n) {
    for (int i = 0; i < n && !runtime_.quitRequested() && !runtime_.inBackground(); ++i)
        advanceTo(runtime_.clock().nextFrame());
}

void Player::turnAt(rt::Time t) {
    app_.turnAt(t);
    for (std::int16_t v : app_.sound()) {
        // Each sample goes in low byte first, so the hash does not depend on the machine's byte
        // order: -2 is hashed as 0xfe, 0xff.
        unsigned char bytes[2] = {static_cast<unsigned char>(std::uint16_t(v) & 0xff),
                                  static_cast<unsigned char>(std::uint16_t(v) >> 8)};
        hashBytes(soundHash_, bytes, 2);
    }
}

void Player::afterFrame() {
    // Also keeps the remainder below from dividing by zero. With hashEvery at 30, lines come at
    // frames 30, 60 and so on.
    if (options_.hashEvery <= 0) return;
    std::int64_t frame = runtime_.clock().frameCount();
    if (frame % options_.hashEvery != 0) return;
    platform_.emitLine("hash " + std::to_string(frame) + " draw=" + hex(drawHash(runtime_.drawList())) +
                       " sound=" + hex(soundHash_));
    // Starting afresh confines a difference in the sound to the lines whose frames contain it.
    soundHash_ = kHashStart;
}

// --- the commands ---

void Player::wait(Args a) { advanceTo(runtime_.clock().now() + parseDuration(a[0])); }

void Player::frames(Args a) { advanceFrames(frameCount(a[0])); }

void Player::move(Args a) {
    double x = number(a[0], "x");
    double y = number(a[1], "y");
    loop_.scriptMove({x, y});
}

void Player::down(Args) { loop_.scriptDown(); }
void Player::up(Args) { loop_.scriptUp(); }
void Player::leave(Args) { loop_.scriptLeave(); }
void Player::moveto(Args a) { moveTo(a[0]); }

void Player::press(Args a) {
    moveTo(a[0]);
    loop_.scriptDown();
}

void Player::release(Args a) {
    moveTo(a[0]);
    loop_.scriptUp();
}

// The player lets no time pass between down and up; a script that needs a held button uses press,
// wait and release.
void Player::click(Args a) {
    moveTo(a[0]);
    loop_.scriptDown();
    loop_.scriptUp();
}

void Player::drag(Args a) {
    // Looked up before the pointer moves, so a missing target fails with nothing pressed; the
    // shared pointer also keeps the target alive if the press removes it from the stage.
    auto to = require(a[1]);
    moveTo(a[0]);
    loop_.scriptDown();
    rt::Point from = loop_.pointer();
    // Taken once, after the press: a target that moves during the drag is not followed.
    rt::Point dest = centre(*to);
    // Ten equal steps with a frame after each, so the app sees the pointer travel: from x = 100 to
    // 200 it stops at 110, 120 and on to 200. The last step has t = 1 and lands on the target.
    for (int i = 1; i <= 10 && !runtime_.quitRequested(); ++i) {
        double t = i / 10.0;
        loop_.scriptMove({from.x + (dest.x - from.x) * t, from.y + (dest.y - from.y) * t});
        advanceFrames(1);
    }
    loop_.scriptUp();
}

void Player::key(Args a) { loop_.scriptKey(keyArgument(a[0])); }

void Player::show(Args a) { platform_.emitLine(stateLine(a[0], *require(a[0]))); }

void Player::tree(Args a) { treeLines(a[0], *require(a[0])); }

void Player::background(Args) {
    if (runtime_.inBackground()) throw ScriptError("the app is in the background already");
    runtime_.enterBackground();
}

void Player::foreground(Args) {
    if (!runtime_.inBackground()) throw ScriptError("the app is not in the background");
    runtime_.enterForeground();
}

void Player::screenshot(Args a) {
    rt::Raster frame;
    // Draws the current draw list afresh at the player's scale; no time passes, so a screenshot
    // does not disturb the hashes.
    software::renderFrame(runtime_.drawList(), options_.scale, frame, 0x000000ff);
    std::string error;
    if (!writePng(frame, a[0], &error)) throw ScriptError("cannot write " + a[0] + ": " + error);
}

void Player::check(Args a) {
    using backend::GrownUpCheck;
    GrownUpCheck* up = platform_.grownUpCheck();
    if (!up || !up->up()) throw ScriptError("no grown-up check is up");
    GrownUpCheck& check = *up;
    const std::string& how = a[0];
    // As a grown-up would: onto the button, pressed (OK held long enough to pass), let go.
    auto tap = [this](int key, double holdMs) {
        // A negative key stands for the back button, which has an area of its own.
        rt::Rect r = key < 0 ? GrownUpCheck::backArea() : GrownUpCheck::keyArea(key);
        loop_.scriptMove({r.x + r.width / 2, r.y + r.height / 2});
        loop_.scriptDown();
        // The hold is time on the app's clock, so frames run while the button is down; with 0 it
        // is let go at once.
        if (holdMs > 0) advanceTo(runtime_.clock().now() + rt::fromMs(holdMs));
        loop_.scriptUp();
    };
    // Handled before the rest is looked at, so a script can cancel while the keys are resting.
    if (how == "cancel") return tap(-1, 0);
    // Rounded up, so that a rest of 0.2 ms is reported as 1 and waiting the reported time is
    // enough.
    if (double rest = check.restLeftMs(rt::toMs(runtime_.clock().now())); rest > 0)
        throw ScriptError("the grown-up check's keys rest for another " + rt::formatNumber(std::ceil(rest)) + " ms");
    // Drops as many digits as have been entered, by count alone: with the answer 42 and one digit
    // in, "2" is left.
    std::string digits = std::to_string(check.answer()).substr(check.entered().size());
    if (how == "wrong") {
        if (digits.empty()) throw ScriptError("both digits are in: no digit can be wrong now");
        // One more than the right digit, with 9 wrapping to 0, so it always differs from the right
        // one. One key is tapped, and OK is not.
        return tap((digits[0] - '0' + 1) % 10, 0);
    }
    // With both digits already in, the loop does nothing and just OK is held.
    for (char d : digits) tap(d - '0', 0);
    tap(GrownUpCheck::kOk, GrownUpCheck::kHoldMs);
}

}  // namespace headless
