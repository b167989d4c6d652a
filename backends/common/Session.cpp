#include "backends/common/Session.hpp"

#include <cmath>

#include "backends/common/ReplayScript.hpp"

namespace backend {

Session::Session(rt::Runtime& runtime, LineSink record, GrownUpCheck* check)
    : runtime_(runtime), record_(std::move(record)), route_(runtime, check) {}

void Session::followCheck(bool wasUp) {
    if (route_.checkUp() != wasUp) onStage_ = false;
}

void Session::write(const std::string& line) {
    if (record_) record_(line);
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
    if (onStage_ && p == route_.pointer()) return;
    onStage_ = true;
    writeFrames();
    write(std::string(script::kMove) + " " + script::number(p.x) + " " + script::number(p.y));
    route_.move(p);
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
    bool wasUp = route_.checkUp();
    route_.down();
    followCheck(wasUp);
}

void Session::up() {
    if (runtime_.quitRequested()) return;
    applyMove();
    writeFrames();
    write(script::kUp);
    bool wasUp = route_.checkUp();
    route_.up();
    followCheck(wasUp);
}

void Session::leave() {
    if (runtime_.quitRequested()) return;
    pendingMove_.reset();  // it would only be left again at once
    if (!onStage_) return;
    onStage_ = false;
    writeFrames();
    write(script::kLeave);
    route_.leave();
}

void Session::key(unsigned keyCode) {
    if (runtime_.quitRequested()) return;
    std::string name = script::keyName(keyCode);
    if (name.empty()) return;  // the script cannot carry it, so the game must not see it
    if (!route_.takesKey(keyCode)) return;
    bool wasUp = route_.checkUp();
    applyMove();
    writeFrames();
    write(std::string(script::kKey) + " " + name);
    route_.key(keyCode);
    followCheck(wasUp);
}

void Session::finish() {
    applyMove();
    writeFrames();
}

}  // namespace backend
