#include "backends/common/GrownUpCheck.hpp"

#include "backends/common/CheckedPlatform.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <vector>

namespace backend {
namespace {

using Change = GrownUpCheck::Change;

rt::Point centre(const rt::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
rt::Point key(int k) { return centre(GrownUpCheck::keyArea(k)); }
constexpr int kOk = GrownUpCheck::kOk;

struct Checked {
    GrownUpCheck check{7};
    std::vector<std::string> opened;
    std::vector<Change> changes;
    double now = 1000;

    Checked() {
        check.setListener([this](Change c, const std::string&) { changes.push_back(c); });
    }
    void request(const std::string& address = "https://example.org/more") {
        check.request(address, "_blank", [this](const std::string& a, const std::string& w) { opened.push_back(a + " " + w); });
    }
    // Press at `p`, wait `holdMs`, release at `q`.
    void gesture(rt::Point p, double holdMs, std::optional<rt::Point> q = std::nullopt) {
        check.press(p, now);
        now += holdMs;
        if (q) check.move(*q);
        check.release(q.value_or(p), now);
        now += 100;
    }
    void tap(int k) { gesture(key(k), 80); }
    int digit(std::size_t i) const { return std::to_string(check.answer())[i] - '0'; }
    void enterAnswer() {
        tap(digit(0));
        tap(digit(1));
    }
};

TEST(GrownUpCheck, EachSumIsATwoDigitNumberPlusADigitWithTwoDifferentDigits) {
    Checked t;
    std::set<int> answers;
    for (int n = 0; n < 500; ++n) {
        t.request();
        int a = 0, b = 0;
        char plus = 0, equals = 0;
        std::istringstream(t.check.question()) >> a >> plus >> b >> equals;
        ASSERT_EQ(plus, '+') << t.check.question();
        ASSERT_EQ(equals, '=') << t.check.question();
        EXPECT_GE(a, 10) << "a small child must not count it on fingers";
        EXPECT_LE(b, 9);
        EXPECT_EQ(t.check.answer(), a + b);
        ASSERT_GE(t.check.answer(), 10);
        ASSERT_LE(t.check.answer(), 99);
        EXPECT_NE(t.digit(0), t.digit(1)) << "one key pressed over and over would get there";
        answers.insert(t.check.answer());
        t.check.back();
    }
    EXPECT_GT(answers.size(), 40u) << "the sums hardly change";
}

TEST(GrownUpCheck, TheDigitsThenOkHeldOpenTheAddressOnRelease) {
    Checked t;
    t.request();
    ASSERT_TRUE(t.check.up());
    t.tap(t.digit(0));
    EXPECT_EQ(t.check.entered(), std::to_string(t.digit(0)));
    EXPECT_FALSE(t.check.okTakesHold());
    t.tap(t.digit(1));
    EXPECT_EQ(t.check.entered(), std::to_string(t.check.answer()));
    EXPECT_TRUE(t.check.okTakesHold());
    t.check.press(key(kOk), t.now);
    t.now += GrownUpCheck::kHoldMs;
    EXPECT_DOUBLE_EQ(t.check.holdProgress(t.now), 1);
    EXPECT_TRUE(t.opened.empty()) << "nothing opens before the finger lifts";
    t.check.release(key(kOk), t.now);
    EXPECT_FALSE(t.check.up());
    EXPECT_EQ(t.opened, std::vector<std::string>{"https://example.org/more _blank"});
    EXPECT_EQ(t.changes, (std::vector<Change>{Change::Shown, Change::Passed}));
}

TEST(GrownUpCheck, GesturesThatDoNotPass) {
    enum Step { RightDigit, WrongDigit, FirstDigitAgain, HoldOk, TapOk, HoldOkSlideOff, DigitSlideOff, HoldDigit };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool stillUp;  // otherwise cancelled
        std::size_t entered;
    } cases[] = {
        {"OK held before any digit", {HoldOk}, true, 0},
        {"OK held after one digit", {RightDigit, HoldOk}, true, 1},
        {"OK let go too soon", {RightDigit, RightDigit, TapOk}, true, 2},
        {"OK held, but let go beside it", {RightDigit, RightDigit, HoldOkSlideOff}, true, 2},
        {"a press on a digit slid off it", {DigitSlideOff}, true, 0},
        {"a wrong first digit", {WrongDigit}, false, 0},
        {"a wrong second digit", {RightDigit, WrongDigit}, false, 0},
        {"the first digit twice", {RightDigit, FirstDigitAgain}, false, 0},
        {"the right digits held long, OK tapped", {HoldDigit, HoldDigit, TapOk}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checked t;
        t.request();
        for (Step s : c.steps) {
            int next = t.digit(std::min<std::size_t>(t.check.entered().size(), 1));
            rt::Point off{key(kOk).x, GrownUpCheck::keyArea(kOk).bottom() + 15};
            switch (s) {
                case RightDigit: t.tap(next); break;
                case WrongDigit: t.tap((next + 3) % 10); break;
                case FirstDigitAgain: t.tap(t.digit(0)); break;
                case HoldOk: t.gesture(key(kOk), GrownUpCheck::kHoldMs + 500); break;
                case TapOk: t.gesture(key(kOk), GrownUpCheck::kHoldMs - 1); break;
                case HoldOkSlideOff: t.gesture(key(kOk), GrownUpCheck::kHoldMs + 500, off); break;
                case DigitSlideOff: t.gesture(key(next), 80, rt::Point{key(next).x, 10}); break;
                case HoldDigit: t.gesture(key(next), GrownUpCheck::kHoldMs * 2); break;
            }
        }
        EXPECT_TRUE(t.opened.empty());
        EXPECT_EQ(t.check.up(), c.stillUp);
        if (c.stillUp) {
            EXPECT_EQ(t.check.entered().size(), c.entered);
        } else {
            EXPECT_EQ(t.changes.back(), Change::Cancelled);
        }
    }
}

TEST(GrownUpCheck, SlidingOffOkAndBackStartsTheHoldAgain) {
    Checked t;
    t.request();
    t.enterAnswer();
    t.check.press(key(kOk), t.now);
    t.check.move({key(kOk).x, 20});
    t.check.move(key(kOk));
    t.now += GrownUpCheck::kHoldMs * 2;
    EXPECT_EQ(t.check.holdProgress(t.now), 0);
    t.check.release(key(kOk), t.now);
    EXPECT_TRUE(t.check.up());
    EXPECT_TRUE(t.opened.empty());
}

TEST(GrownUpCheck, TheWayBackOpensNothing) {
    {
        Checked t;
        t.request();
        t.enterAnswer();
        t.gesture(centre(GrownUpCheck::backArea()), 80);
        EXPECT_FALSE(t.check.up());
        EXPECT_EQ(t.changes, (std::vector<Change>{Change::Shown, Change::Cancelled}));
        EXPECT_TRUE(t.opened.empty());
    }
    {
        Checked t;
        t.request();
        t.check.back();
        EXPECT_FALSE(t.check.up());
        EXPECT_TRUE(t.opened.empty());
    }
    {
        // A press on Back that slides off before the release is no tap on it.
        Checked t;
        t.request();
        t.gesture(centre(GrownUpCheck::backArea()), 80, rt::Point{30, 30});
        EXPECT_TRUE(t.check.up());
    }
}

TEST(GrownUpCheck, ASecondRequestWhileUpIsDroppedAndLeavingLetsGo) {
    Checked t;
    t.request("https://example.org/first");
    std::string question = t.check.question();
    t.request("https://example.org/second");
    EXPECT_EQ(t.check.address(), "https://example.org/first");
    EXPECT_EQ(t.check.question(), question);
    t.enterAnswer();
    t.check.press(key(kOk), t.now);
    t.check.leave();
    t.now += GrownUpCheck::kHoldMs;
    t.check.release(key(kOk), t.now);
    EXPECT_TRUE(t.check.up());
    t.gesture(key(kOk), GrownUpCheck::kHoldMs);
    EXPECT_EQ(t.opened, std::vector<std::string>{"https://example.org/first _blank"});
}

// After a wrong digit the keys of the next checks rest, longer after each further wrong one;
// Back still works while they rest; a pass or ten quiet minutes forget the wrong digits.
TEST(GrownUpCheck, WrongDigitsLetTheKeysRestLongerEachTime) {
    Checked t;
    auto wrongDigit = [&] {
        t.request();
        ASSERT_EQ(t.check.restLeftMs(t.now), 0);
        t.tap((t.digit(0) + 1) % 10);
        ASSERT_FALSE(t.check.up());
    };
    // Whether a check that comes up `afterMs` after the wrong digit takes its first digit.
    auto takesDigitAfter = [&](double afterMs) {
        double wrongAt = t.now - 100;  // tap() steps on 100 ms after its release
        t.now = wrongAt + afterMs;
        t.request();
        t.tap(t.digit(0));
        bool took = !t.check.entered().empty();
        t.check.back();
        return took;
    };
    const double rests[] = {10'000, 20'000, 40'000, 60'000, 60'000};
    for (double rest : rests) {
        SCOPED_TRACE(rest);
        wrongDigit();
        double wrongAt = t.now - 100;
        EXPECT_NEAR(t.check.restLeftMs(wrongAt), rest, 1e-6);
        t.request();
        EXPECT_TRUE(t.check.animating(t.now)) << "the wait counts down on screen";
        t.tap(t.digit(0));
        EXPECT_TRUE(t.check.entered().empty()) << "a resting key took a digit";
        EXPECT_TRUE(t.check.up()) << "a resting key ended the check";
        t.gesture(centre(GrownUpCheck::backArea()), 80);
        EXPECT_FALSE(t.check.up()) << "Back must work while the keys rest";
        t.now = wrongAt;
        EXPECT_FALSE(takesDigitAfter(rest - 1));
        t.now = wrongAt + 100;
        EXPECT_TRUE(takesDigitAfter(rest));
    }
    // A pass forgets them: the next wrong digit rests the keys for the first time again.
    t.request();
    t.enterAnswer();
    t.gesture(key(kOk), GrownUpCheck::kHoldMs);
    ASSERT_EQ(t.opened.size(), 1u);
    wrongDigit();
    EXPECT_NEAR(t.check.restLeftMs(t.now - 100), rests[0], 1e-6);
    // So do ten quiet minutes.
    t.now += 20'000;
    wrongDigit();
    EXPECT_NEAR(t.check.restLeftMs(t.now - 100), rests[1], 1e-6);
    t.now += GrownUpCheck::kForgetMs + 1;
    wrongDigit();
    EXPECT_NEAR(t.check.restLeftMs(t.now - 100), rests[0], 1e-6);
}

// A child tapping at random: short taps anywhere on the stage, some dragged a little, until
// the check goes away; each try long after the last, so that the keys never rest (the
// hardest case for the check). It must never open anything, and it must have really tried:
// digits taken, and now and then both digits in before OK was tapped.
TEST(GrownUpCheck, RandomTapsNeverPassItInTenThousandTries) {
    rt::Random monkey(20261224);
    Checked t;
    int passed = 0, cancelled = 0, digitsTaken = 0, bothIn = 0;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        t.now += GrownUpCheck::kLongestRestMs;
        t.request();
        bool wasBothIn = false;
        for (int tap = 0; tap < 40 && t.check.up(); ++tap) {
            rt::Point p{monkey.next() * 800, monkey.next() * 480};
            double hold = 30 + monkey.next() * 600;
            std::optional<rt::Point> q;
            if (monkey.next() < 0.3) q = rt::Point{p.x + (monkey.next() - 0.5) * 40, p.y + (monkey.next() - 0.5) * 40};
            std::size_t before = t.check.entered().size();
            t.gesture(p, hold, q);
            if (t.check.up()) digitsTaken += int(t.check.entered().size() - before);
            wasBothIn = wasBothIn || (t.check.up() && t.check.okTakesHold());
            t.now += monkey.next() * 400;
        }
        bothIn += wasBothIn;
        if (t.check.up()) t.check.back();
    }
    for (Change c : t.changes) {
        passed += c == Change::Passed;
        cancelled += c == Change::Cancelled;
    }
    std::cout << "random taps: " << digitsTaken << " digits taken, both digits in on " << bothIn
              << " of 10000 tries, passed " << passed << "\n";
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(t.opened.empty());
    EXPECT_GT(digitsTaken, 500);
    EXPECT_GT(bothIn, 0);
    EXPECT_EQ(cancelled, 10000);
}

// The odds of one try by a child pressing at random, tapping or holding up to four seconds,
// with the keys never resting (each try long after the last): about one in a hundred at
// most, as the check promises; the count goes to the log.
TEST(GrownUpCheck, OneRandomTryPassesFarLessThanOneTimeInAHundred) {
    rt::Random monkey(4242);
    Checked t;
    const int tries = 20000;
    for (int attempt = 0; attempt < tries; ++attempt) {
        t.now += GrownUpCheck::kLongestRestMs;
        t.request();
        for (int press = 0; press < 40 && t.check.up(); ++press) {
            rt::Point p{monkey.next() * 800, monkey.next() * 480};
            t.gesture(p, monkey.next() < 0.5 ? 30 + monkey.next() * 300 : monkey.next() * 4000);
        }
        if (t.check.up()) t.check.back();
    }
    std::size_t passed = t.opened.size();
    std::cout << "random presses and holds: " << passed << " of " << tries << " tries passed\n";
    EXPECT_LT(passed, std::size_t(tries / 100));
    EXPECT_GT(passed, 0u) << "the monkey could not even pass by luck: the measure says nothing";
}

// The platform side: off, addresses open at once as before; on, the game's call returns
// quietly and the address waits for the check, whose failure to open stays a line and a
// diagnostic instead of an error escaping into the input handler.
TEST(CheckedPlatform, OpensAtOnceWhenOffAndAfterTheCheckWhenOn) {
    {
        CheckedPlatform off(nullptr, false, 1);
        EXPECT_EQ(off.grownUpCheck(), nullptr);
        off.openAddress("https://example.org/a", "_blank");
        EXPECT_EQ(off.lines(), std::vector<std::string>{"open https://example.org/a _blank"});
    }
    CheckedPlatform on(nullptr, true, 1);
    GrownUpCheck* check = on.grownUpCheck();
    ASSERT_NE(check, nullptr);
    on.openAddress("https://example.org/a", "_blank");
    EXPECT_EQ(on.lines(), std::vector<std::string>{"check up https://example.org/a"});
    auto pass = [check] {
        for (char d : std::to_string(check->answer())) {
            check->press(key(d - '0'), 0);
            check->release(key(d - '0'), 0);
        }
        check->press(key(kOk), 0);
        check->release(key(kOk), GrownUpCheck::kHoldMs);
    };
    pass();
    EXPECT_EQ(on.lines().back(), "open https://example.org/a _blank");

    on.failOpening();
    on.openAddress("https://example.org/b", "");
    EXPECT_NO_THROW(pass());
    EXPECT_EQ(on.lines().back(), "open-failed https://example.org/b");
    ASSERT_EQ(on.logs().size(), 1u);
    EXPECT_NE(on.logs()[0].find("https://example.org/b"), std::string::npos);
}

}  // namespace
}  // namespace backend
