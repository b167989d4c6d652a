#pragma once
// The grown-up check in front of every address the game opens (when the build turns it on):
// "Ask a grown-up", a sum of a two-digit number and a digit, and four answers. The right
// answer must be pressed and held for two seconds and let go on; letting go of a wrong
// answer, or the Back button, or the device's Back key, returns to the game and opens
// nothing. Taps never pass it, nor does holding a button picked at random more than one
// time in four, and each wrong pick ends the check. A passed check opens the address inside
// the release that passed it, so that a page's popup blocker counts it as the user's gesture.
//
// While it is up the check takes all pointer input and keys; the game goes on running
// behind it. Coordinates are the stage's (800x480), times the app's clock in ms.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/core/Geometry.hpp"
#include "runtime/core/Random.hpp"

namespace backend {

class GrownUpCheck {
public:
    static constexpr double kHoldMs = 2000;
    static constexpr int kAnswers = 4;

    using Opener = std::function<void(const std::string& address, const std::string& window)>;
    enum class Change { Shown, Passed, Cancelled };
    using Listener = std::function<void(Change, const std::string& address)>;

    // `seed` chooses the sums (apart from the game's own random source).
    explicit GrownUpCheck(std::uint64_t seed = 1) : random_(seed) {}

    // Told of every change (the headless player prints them; a window redraws).
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Takes an address the game asked to open: the check comes up with a fresh sum and
    // `open` runs once it is passed. A request while the check is up is dropped.
    void request(const std::string& address, const std::string& window, Opener open);
    bool up() const { return pending_.has_value(); }

    void press(rt::Point stagePoint, double nowMs);
    void move(rt::Point stagePoint);
    // May pass the check (opening the address within this call) or cancel it.
    void release(rt::Point stagePoint, double nowMs);
    // The pointer left the stage: whatever was held is let go without effect.
    void leave();
    // The device's Back key.
    void back();

    // For painting and for the player's pass command.
    const std::string& question() const { return question_; }
    int answer(int i) const { return answers_[std::size_t(i)]; }
    int rightIndex() const { return right_; }
    static rt::Rect panelArea();
    static rt::Rect answerArea(int i);
    static rt::Rect backArea();
    std::optional<int> heldAnswer() const { return held_; }
    bool backPressed() const { return backPressed_; }
    // 0 to 1 over the hold of the answer being pressed; 0 when none is.
    double holdProgress(double nowMs) const;
    const std::string& address() const;

private:
    struct Pending {
        std::string address, window;
        Opener open;
    };
    void newSum();
    void close(Change how);
    std::optional<int> answerAt(rt::Point p) const;

    rt::Random random_;
    Listener listener_;
    std::optional<Pending> pending_;
    std::string question_;
    std::array<int, kAnswers> answers_{};
    int right_ = 0;
    std::optional<int> held_;
    double heldSince_ = 0;
    bool backPressed_ = false;
};

}  // namespace backend
