#include "backends/common/Session.hpp"

#include <cmath>

#include "backends/common/GrownUpCheck.hpp"
#include "backends/common/ReplayScript.hpp"
#include "runtime/events/Events.hpp"

namespace backend {

Session::Session(rt::Runtime& runtime, std::ostream* record, GrownUpCheck* check)
    : runtime_(runtime), record_(record), check_(check) {}

bool Session::checkUp() const { return check_ && check_->up(); }

void Session::followCheck(bool wasUp) {
    bool up = checkUp();
    if (up == wasUp) return;
    if (up) runtime_.pointerLeave();  // the check covers the stage: for the game the pointer left
    // Either way the next move is written and reaches whoever has the pointer now.
    onStage_ = false;
}

void Session::write(const std::string& line) {
    if (!record_) return;
    *record_ << line << '\n';
    record_->flush();  // a session that ends badly still leaves its input behind
}

void Session::writeFrames() {
    if (unwrittenFrames_ > 0) write(std::string(script::kFrames) + " " + std::to_string(unwrittenFrames_));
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
    write(std::string(script::kMove) + " " + script::number(p.x) + " " + script::number(p.y));
    if (checkUp())
        check_->move(p);
    else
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
    write(script::kDown);
    bool wasUp = checkUp();
    if (wasUp)
        check_->press(lastApplied_, rt::toMs(runtime_.clock().now()));
    else
        runtime_.pointerDown();
    followCheck(wasUp);
}

void Session::up() {
    if (runtime_.quitRequested()) return;
    applyMove();
    writeFrames();
    write(script::kUp);
    bool wasUp = checkUp();
    if (wasUp)
        check_->release(lastApplied_, rt::toMs(runtime_.clock().now()));  // may pass or cancel it
    else
        runtime_.pointerUp();
    followCheck(wasUp);
}

void Session::leave() {
    if (runtime_.quitRequested()) return;
    pendingMove_.reset();  // it would only be left again at once
    if (!onStage_) return;
    onStage_ = false;
    writeFrames();
    write(script::kLeave);
    if (checkUp())
        check_->leave();
    else
        runtime_.pointerLeave();
}

void Session::key(unsigned keyCode) {
    if (runtime_.quitRequested()) return;
    std::string name = script::keyName(keyCode);
    if (name.empty()) return;  // the script cannot carry it, so the game must not see it
    bool wasUp = checkUp();
    // Over the check only the device's Back key does anything: it is the check's way back.
    if (wasUp && keyCode != rt::keys::BACK) return;
    applyMove();
    writeFrames();
    write(std::string(script::kKey) + " " + name);
    if (wasUp)
        check_->back();
    else
        runtime_.keyDown(keyCode);
    followCheck(wasUp);
}

void Session::finish() {
    applyMove();
    writeFrames();
}

}  // namespace backend
