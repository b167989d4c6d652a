#include "backends/common/GrownUpCheck.hpp"

#include <algorithm>

namespace backend {

namespace {
// Wrong answers near the right one, so that no answer stands out by its size.
constexpr std::array<int, 6> kNearMisses{-10, -2, -1, 1, 2, 10};

constexpr double kAnswerWidth = 110, kAnswerHeight = 100, kAnswerGap = 20, kAnswersTop = 235;
}  // namespace

rt::Rect GrownUpCheck::panelArea() { return {110, 30, 580, 420}; }

rt::Rect GrownUpCheck::answerArea(int i) {
    double row = kAnswers * kAnswerWidth + (kAnswers - 1) * kAnswerGap;
    double left = 400 - row / 2;
    return {left + i * (kAnswerWidth + kAnswerGap), kAnswersTop, kAnswerWidth, kAnswerHeight};
}

rt::Rect GrownUpCheck::backArea() { return {260, 360, 280, 70}; }

void GrownUpCheck::request(const std::string& address, const std::string& window, Opener open) {
    if (pending_) return;
    pending_ = Pending{address, window, std::move(open)};
    held_.reset();
    backPressed_ = false;
    newSum();
    if (listener_) listener_(Change::Shown, address);
}

void GrownUpCheck::newSum() {
    auto pick = [this](int n) { return std::min(n - 1, int(random_.next() * n)); };
    int a = 12 + pick(18), b = 3 + pick(7);  // 12..29 plus 3..9
    int sum = a + b;
    question_ = std::to_string(a) + " + " + std::to_string(b) + " = ?";
    std::array<int, kNearMisses.size()> misses = kNearMisses;
    for (std::size_t i = misses.size() - 1; i > 0; --i) std::swap(misses[i], misses[std::size_t(pick(int(i) + 1))]);
    right_ = pick(kAnswers);
    for (int i = 0, m = 0; i < kAnswers; ++i) answers_[std::size_t(i)] = i == right_ ? sum : sum + misses[std::size_t(m++)];
}

std::optional<int> GrownUpCheck::answerAt(rt::Point p) const {
    for (int i = 0; i < kAnswers; ++i)
        if (answerArea(i).contains(p.x, p.y)) return i;
    return std::nullopt;
}

void GrownUpCheck::press(rt::Point p, double nowMs) {
    if (!pending_) return;
    held_ = answerAt(p);
    heldSince_ = nowMs;
    backPressed_ = backArea().contains(p.x, p.y);
}

void GrownUpCheck::move(rt::Point p) {
    // Sliding off the answer lets go of it: the hold starts again on the next press.
    if (held_ && answerAt(p) != held_) held_.reset();
}

void GrownUpCheck::release(rt::Point p, double nowMs) {
    if (!pending_) return;
    std::optional<int> held = held_;
    bool backPressed = backPressed_;
    held_.reset();
    backPressed_ = false;
    if (backPressed && backArea().contains(p.x, p.y)) return close(Change::Cancelled);
    if (!held || answerAt(p) != held) return;
    if (*held != right_) return close(Change::Cancelled);
    if (nowMs - heldSince_ >= kHoldMs) close(Change::Passed);
    // The right answer let go too soon: nothing happens, the hold can start again.
}

void GrownUpCheck::leave() {
    held_.reset();
    backPressed_ = false;
}

void GrownUpCheck::back() {
    if (pending_) close(Change::Cancelled);
}

double GrownUpCheck::holdProgress(double nowMs) const {
    if (!held_) return 0;
    return std::clamp((nowMs - heldSince_) / kHoldMs, 0.0, 1.0);
}

const std::string& GrownUpCheck::address() const {
    static const std::string none;
    return pending_ ? pending_->address : none;
}

void GrownUpCheck::close(Change how) {
    Pending done = std::move(*pending_);
    pending_.reset();
    held_.reset();
    backPressed_ = false;
    if (listener_) listener_(how, done.address);
    if (how == Change::Passed && done.open) done.open(done.address, done.window);
}

}  // namespace backend
