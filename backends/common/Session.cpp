#include "backends/common/Session.hpp"

#include <cmath>
#include <cstdlib>

#include "runtime/events/Events.hpp"

namespace backend {

std::string scriptNumber(double v) {
    long long hundredths = std::llround(v * 100);
    std::string sign = hundredths < 0 ? "-" : "";
    long long a = std::llabs(hundredths);
    std::string text = sign + std::to_string(a / 100);
    if (long long frac = a % 100) {
        text += '.';
        text += char('0' + frac / 10);
        if (frac % 10) text += char('0' + frac % 10);
    }
    return text == "-0" ? "0" : text;
}

std::string scriptKey(unsigned keyCode) {
    if (keyCode == rt::keys::MENU) return "menu";
    if (keyCode == rt::keys::BACK) return "back";
    if (keyCode >= 'A' && keyCode <= 'Z') return std::string(1, char(keyCode - 'A' + 'a'));
    return "";
}

Session::Session(rt::Runtime& runtime, std::ostream* record) : runtime_(runtime), record_(record) {}

void Session::write(const std::string& line) {
    if (!record_) return;
    *record_ << line << '\n';
    record_->flush();  // a session that ends badly still leaves its input behind
}

void Session::writeFrames() {
    if (unwrittenFrames_ > 0) write("frames " + std::to_string(unwrittenFrames_));
    unwrittenFrames_ = 0;
}

void Session::applyMove() {
    if (!pendingMove_) return;
    rt::Point p = *pendingMove_;
    pendingMove_.reset();
    // A press or release carries the position it happened at; mostly the pointer is there already.
    if (onStage_ && p == lastApplied_) return;
    onStage_ = true;
    lastApplied_ = p;
    writeFrames();
    write("move " + scriptNumber(p.x) + " " + scriptNumber(p.y));
    runtime_.pointerMove(p.x, p.y);
}

void Session::tick() {
    // A replay stops reading at the quit, so nothing after it may reach the runtime.
    if (runtime_.quitRequested()) return;
    applyMove();
    runtime_.advanceTo(runtime_.clock().nextFrame());
    ++frames_;
    ++unwrittenFrames_;
}

void Session::move(rt::Point p) {
    if (runtime_.quitRequested()) return;
    // The script carries two decimals: the runtime must see exactly what a replay will.
    pendingMove_ = rt::Point{std::llround(p.x * 100) / 100.0, std::llround(p.y * 100) / 100.0};
}

void Session::down() {
    if (runtime_.quitRequested()) return;
    applyMove();
    writeFrames();
    write("down");
    runtime_.pointerDown();
}

void Session::up() {
    if (runtime_.quitRequested()) return;
    applyMove();
    writeFrames();
    write("up");
    runtime_.pointerUp();
}

void Session::leave() {
    if (runtime_.quitRequested()) return;
    pendingMove_.reset();  // it would only be left again at once
    if (!onStage_) return;
    onStage_ = false;
    writeFrames();
    write("leave");
    runtime_.pointerLeave();
}

void Session::key(unsigned keyCode) {
    if (runtime_.quitRequested()) return;
    std::string name = scriptKey(keyCode);
    if (name.empty()) return;  // the script cannot carry it, so the game must not see it
    applyMove();
    writeFrames();
    write("key " + name);
    runtime_.keyDown(keyCode);
}

void Session::finish() {
    applyMove();
    writeFrames();
}

}  // namespace backend
