#include "backends/headless/Player.hpp"

#include <cmath>
#include <deque>
#include <sstream>
#include <vector>

#include "backends/headless/Png.hpp"
#include "backends/headless/SoftwareRenderer.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/events/Events.hpp"

namespace rt {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double number(const std::string& text, const char* what) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (...) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(v)) throw Player::ScriptError(std::string("bad ") + what + ": " + text);
    return v;
}

bool matchesFirst(const DisplayObject& o, const std::string& seg) {
    if (o.name() == seg) return true;
    if (auto* clip = dynamic_cast<const MovieClip*>(&o); clip && clip->symbol())
        return clip->symbol()->name == seg || clip->symbol()->className == seg;
    return false;
}

}  // namespace

Time parseDuration(const std::string& text) {
    struct Unit {
        const char* suffix;
        double ms;
    };
    for (Unit u : {Unit{"ms", 1}, Unit{"s", 1000}, Unit{"m", 60000}}) {
        std::string s = u.suffix;
        if (text.size() > s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0) {
            std::string n = text.substr(0, text.size() - s.size());
            if (n.find_first_not_of("0123456789.") != std::string::npos) break;
            double v = number(n, "duration");
            if (v < 0 || v > 24 * 3600 * 1000.0 / u.ms) break;
            return fromMs(v * u.ms);
        }
    }
    throw Player::ScriptError("bad duration: " + text + " (use 250ms, 5s or 2m)");
}

Player::Player(Runtime& runtime, LinePlatform& platform, PlayerOptions options)
    : runtime_(runtime), platform_(platform), options_(options) {}

std::shared_ptr<DisplayObject> Player::find(const std::string& path) const {
    std::vector<std::string> segs;
    std::string seg;
    std::istringstream in(path);
    while (std::getline(in, seg, '.')) segs.push_back(seg);
    if (segs.empty() || path.empty() || path.back() == '.') return nullptr;
    for (auto& s : segs) if (s.empty()) return nullptr;

    std::shared_ptr<DisplayObject> found;
    std::deque<std::shared_ptr<DisplayObject>> queue{runtime_.stage().shared()};
    while (!queue.empty() && !found) {
        auto o = queue.front();
        queue.pop_front();
        if (o.get() != &runtime_.stage() && matchesFirst(*o, segs[0])) {
            found = o;
            break;
        }
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get()))
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) queue.push_back(*it);
    }
    for (std::size_t i = 1; found && i < segs.size(); ++i) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(found.get());
        found = c ? c->getChildByName(segs[i]) : nullptr;
    }
    return found;
}

void Player::advance(Time until) {
    runtime_.advanceTo(until);
}

void Player::moveTo(const std::string& path) {
    auto o = find(path);
    if (!o) throw ScriptError("nothing found at " + path);
    Rect b = o->getBounds(nullptr);
    runtime_.pointerMove(b.x + b.width / 2, b.y + b.height / 2);
}

std::string Player::stateLine(const std::string& path, DisplayObject& o) const {
    auto* clip = dynamic_cast<MovieClip*>(&o);
    std::string label = clip ? clip->currentLabel() : "";
    std::ostringstream s;
    s << "state " << path << " visible=" << (o.visible() ? 1 : 0) << " alpha=" << formatNumber(o.alpha())
      << " x=" << formatNumber(o.x()) << " y=" << formatNumber(o.y()) << " frame=" << (clip ? clip->currentFrame() : 1)
      << " label=" << (label.empty() ? "-" : label) << " onstage=" << (o.stage() ? 1 : 0);
    return s.str();
}

void Player::command(const std::string& raw) {
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return;
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw ScriptError(cmd + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    };
    Time now = runtime_.clock().now();
    if (cmd == "wait") {
        need(1);
        advance(now + parseDuration(w[1]));
    } else if (cmd == "frames") {
        need(1);
        double n = number(w[1], "frame count");
        if (n < 0 || n != std::floor(n) || n > 10'000'000) throw ScriptError("bad frame count: " + w[1]);
        runtime_.advanceFrames(int(n));
    } else if (cmd == "move") {
        need(2);
        double x = number(w[1], "x");
        double y = number(w[2], "y");
        runtime_.pointerMove(x, y);
    } else if (cmd == "down" || cmd == "up" || cmd == "leave") {
        need(0);
        if (cmd == "down") runtime_.pointerDown();
        else if (cmd == "up") runtime_.pointerUp();
        else runtime_.pointerLeave();
    } else if (cmd == "moveto" || cmd == "press" || cmd == "release" || cmd == "click") {
        need(1);
        moveTo(w[1]);
        if (cmd == "press" || cmd == "click") runtime_.pointerDown();
        if (cmd == "release" || cmd == "click") runtime_.pointerUp();
    } else if (cmd == "drag") {
        need(2);
        auto to = find(w[2]);
        if (!to) throw ScriptError("nothing found at " + w[2]);
        moveTo(w[1]);
        runtime_.pointerDown();
        Point from = runtime_.pointer().position();
        Rect b = to->getBounds(nullptr);
        Point dest{b.x + b.width / 2, b.y + b.height / 2};
        for (int i = 1; i <= 10 && !runtime_.quitRequested(); ++i) {
            double t = i / 10.0;
            runtime_.pointerMove(from.x + (dest.x - from.x) * t, from.y + (dest.y - from.y) * t);
            runtime_.advanceFrames(1);
        }
        runtime_.pointerUp();
    } else if (cmd == "key") {
        need(1);
        const std::string& k = w[1];
        if (k == "menu") runtime_.keyDown(keys::MENU);
        else if (k == "back") runtime_.keyDown(keys::BACK);
        else if (k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0])))
            runtime_.keyDown(unsigned(std::toupper(static_cast<unsigned char>(k[0]))));
        else throw ScriptError("bad key: " + k + " (menu, back or a letter)");
    } else if (cmd == "show") {
        need(1);
        auto o = find(w[1]);
        if (!o) throw ScriptError("nothing found at " + w[1]);
        platform_.emitLine(stateLine(w[1], *o));
    } else if (cmd == "screenshot") {
        need(1);
        Raster frame;
        renderFrame(runtime_.drawList(), options_.scale, frame, 0x000000ff);
        std::string error;
        if (!writePng(frame, w[1], &error)) throw ScriptError("cannot write " + w[1] + ": " + error);
    } else {
        throw ScriptError("unknown command: " + cmd);
    }
}

int Player::run(std::istream& script, std::ostream& err) {
    std::string line;
    for (int n = 1; !runtime_.quitRequested() && std::getline(script, line); ++n) {
        try {
            command(line);
        } catch (const ScriptError& e) {
            err << "script line " << n << ": " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace rt
