#pragma once
// The grown-up check in front of every address the game opens (when the build turns it on):
// "Ask a grown-up", a sum of a two-digit number and a digit, ten digit keys, OK and the way
// back. The answer's two digits are tapped, then OK is pressed and held for two seconds and
// let go on. A wrong digit, the Back button or the device's Back key returns to the game and
// opens nothing. A passed check opens the address inside the release of OK that passed it,
// so that a page's popup blocker counts it as the user's gesture.
//
// The odds of passing by chance:
// - Taps never pass it: only a hold of OK of two seconds does, and OK only takes it once
//   both digits are in.
// - A child pressing keys at random, tapping or holding, gets both digits right one time in
//   a hundred (ten keys for each digit; a wrong one ends the check), and must then hold OK.
//   The answer's two digits always differ, so one key pressed over and over never gets there.
// - Each wrong digit lets the keys of the checks that follow rest before they take a digit
//   again: 10 s, then 20, 40, and 60 s after every further one (forgotten after a pass or
//   ten quiet minutes). A hundred random tries take well over an hour and a half.
// A grown-up reads the sum, taps two digits and holds OK: about four seconds.
//
// While it is up the check takes all pointer input and keys; the game goes on running
// behind it. Coordinates are the stage's (800x480), times the app's clock in ms.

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
    static constexpr int kDigits = 2;
    // How long the keys rest after the first wrong digit; each further one doubles it, up
    // to the longest. Wrong digits older than kForgetMs are forgotten.
    static constexpr double kFirstRestMs = 10'000, kLongestRestMs = 60'000, kForgetMs = 600'000;
    // The keys: the digits 0 to 9, then OK.
    static constexpr int kOk = 10;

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
    // May take a digit, pass the check (opening the address within this call) or cancel it.
    void release(rt::Point stagePoint, double nowMs);
    // The pointer left the stage: whatever was held is let go without effect.
    void leave();
    // The device's Back key.
    void back();

    // For painting and for the player's commands.
    const std::string& question() const { return question_; }  // "47 + 6 ="
    int answer() const { return answer_; }
    const std::string& entered() const { return entered_; }     // the digits tapped so far
    bool okTakesHold() const { return int(entered_.size()) == kDigits; }
    std::optional<int> pressedKey() const { return pressed_; }
    bool backPressed() const { return backPressed_; }
    // 0 to 1 over the hold of OK while it is pressed; 0 otherwise.
    double holdProgress(double nowMs) const;
    // How long the keys still rest after wrong digits (0: they take digits).
    double restLeftMs(double nowMs) const;
    // Whether the picture changes with time alone (OK filling up, the rest counting down).
    bool animating(double nowMs) const;
    const std::string& address() const;

    static rt::Rect panelArea();
    static rt::Rect keyArea(int key);  // a digit 0..9 or kOk
    static rt::Rect backArea();

private:
    struct Pending {
        std::string address, window;
        Opener open;
    };
    void newSum();
    void wrongDigit(double nowMs);
    void close(Change how);
    std::optional<int> keyAt(rt::Point p) const;

    rt::Random random_;
    Listener listener_;
    std::optional<Pending> pending_;
    std::string question_, entered_;
    int answer_ = 0;
    std::optional<int> pressed_;
    double pressedSince_ = 0;
    bool backPressed_ = false;
    int wrongInARow_ = 0;
    double lastWrongMs_ = 0, restUntilMs_ = 0;
};

}  // namespace backend
