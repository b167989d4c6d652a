/*
 * Runs the check around one pending request: a request brings it up with a new sum, a press
 * remembers the key under the pointer, and a release acts on that key only if the pointer is still
 * on it. Every way of ending the check goes through close. The rest deadline and the count of
 * wrong digits outlive a single check, so a new one can come up with its keys still resting.
 * Callers pass in the time, which must come from one clock.
 */
#include "backends/common/GrownUpCheck.hpp"

#include <algorithm>
#include <cmath>

namespace backend {

namespace {
// Two rows of five digit keys (1 to 5, then 6 to 9 and 0), Back and OK below them.
constexpr double kKeyWidth = 84, kKeyHeight = 66, kKeyGap = 12, kKeysTop = 182;
constexpr int kKeysInRow = 5;
}  // namespace

rt::Rect GrownUpCheck::panelArea() { return {110, 20, 580, 440}; }

rt::Rect GrownUpCheck::keyArea(int key) {
    if (key == kOk) return {410, 352, 240, 80};
    int place = key == 0 ? 9 : key - 1;
    int column = place % kKeysInRow, row = place / kKeysInRow;
    // Centres the row on the stage: 400 - (5 * 84 + 4 * 12) / 2 = 166. Key 7 has place 6, so
    // column 1 and row 1, and sits at 262, 260.
    double left = 400 - (kKeysInRow * kKeyWidth + (kKeysInRow - 1) * kKeyGap) / 2;
    return {left + column * (kKeyWidth + kKeyGap), kKeysTop + row * (kKeyHeight + kKeyGap), kKeyWidth, kKeyHeight};
}

rt::Rect GrownUpCheck::backArea() { return {150, 352, 240, 80}; }

void GrownUpCheck::request(const std::string& address, const std::string& window, Opener open) {
    if (pending_) return;
    pending_ = Pending{address, window, std::move(open)};
    pressed_.reset();
    backPressed_ = false;
    entered_.clear();
    newSum();
    if (listener_) listener_(Change::Shown, address);
}

void GrownUpCheck::newSum() {
    // Gives 0 to n - 1; the min holds that bound even for a draw of 1.
    auto pick = [this](int n) { return std::min(n - 1, int(random_.next() * n)); };
    int a = 0, b = 0;
    // A pair like 40 + 4 = 44 is drawn again. The sum must keep two digits, because release
    // indexes its text by the digits entered.
    do {
        a = 12 + pick(58);  // 12..69
        b = 3 + pick(7);    // 3..9
    } while ((a + b) / 10 == (a + b) % 10);  // 15..78, never two equal digits
    answer_ = a + b;
    question_ = std::to_string(a) + " + " + std::to_string(b) + " =";
}

std::optional<int> GrownUpCheck::keyAt(rt::Point p) const {
    for (int key = 0; key <= kOk; ++key)
        if (keyArea(key).contains(p.x, p.y)) return key;
    return std::nullopt;
}

void GrownUpCheck::press(rt::Point p, double nowMs) {
    if (!pending_) return;
    backPressed_ = backArea().contains(p.x, p.y);
    // Resting keys take no press at all: they do not even look pressed.
    pressed_ = restLeftMs(nowMs) > 0 ? std::nullopt : keyAt(p);
    pressedSince_ = nowMs;
}

void GrownUpCheck::move(rt::Point p) {
    // Sliding off a key lets go of it: OK's hold starts again on the next press.
    if (pressed_ && keyAt(p) != pressed_) pressed_.reset();
}

void GrownUpCheck::release(rt::Point p, double nowMs) {
    if (!pending_) return;
    // Copied first, since the pressed state is cleared whichever way the release ends.
    std::optional<int> key = pressed_;
    bool backPressed = backPressed_;
    pressed_.reset();
    backPressed_ = false;
    if (backPressed && backArea().contains(p.x, p.y)) return close(Change::Cancelled);
    if (!key || keyAt(p) != key) return;
    if (*key == kOk) {
        // Let go too soon, or before the digits are in: nothing happens, OK can be held again.
        if (okTakesHold() && nowMs - pressedSince_ >= kHoldMs) close(Change::Passed);
        return;
    }
    if (okTakesHold()) return;  // both digits are in: further digits do nothing
    char wanted = std::to_string(answer_)[entered_.size()];
    // Each digit is judged at once: for 53, a first tap of 4 already ends the check.
    if (char('0' + *key) != wanted) return wrongDigit(nowMs);
    entered_ += wanted;
}

void GrownUpCheck::wrongDigit(double nowMs) {
    if (nowMs - lastWrongMs_ > kForgetMs) wrongInARow_ = 0;
    ++wrongInARow_;
    lastWrongMs_ = nowMs;
    // A fourth wrong digit in a row would give 80 s and is cut to 60; the capped exponent keeps
    // the power small however long the row gets.
    restUntilMs_ = nowMs + std::min(kLongestRestMs, kFirstRestMs * std::pow(2.0, std::min(wrongInARow_ - 1, 16)));
    close(Change::Cancelled);
}

void GrownUpCheck::leave() {
    pressed_.reset();
    backPressed_ = false;
}

void GrownUpCheck::back() {
    if (pending_) close(Change::Cancelled);
}

double GrownUpCheck::holdProgress(double nowMs) const {
    if (pressed_ != kOk || !okTakesHold()) return 0;
    return std::clamp((nowMs - pressedSince_) / kHoldMs, 0.0, 1.0);
}

double GrownUpCheck::restLeftMs(double nowMs) const { return std::max(0.0, restUntilMs_ - nowMs); }

bool GrownUpCheck::animating(double nowMs) const {
    return up() && (restLeftMs(nowMs) > 0 || (pressed_ == kOk && holdProgress(nowMs) < 1));
}

const std::string& GrownUpCheck::address() const {
    static const std::string none;
    return pending_ ? pending_->address : none;
}

// Needs a pending request, which its callers have checked. The request is moved out and the state
// cleared before the callbacks run, so they find the check down and may raise a new one.
void GrownUpCheck::close(Change how) {
    Pending done = std::move(*pending_);
    pending_.reset();
    pressed_.reset();
    backPressed_ = false;
    if (how == Change::Passed) wrongInARow_ = 0;
    if (listener_) listener_(how, done.address);
    if (how == Change::Passed && done.open) done.open(done.address, done.window);
}

}  // namespace backend
