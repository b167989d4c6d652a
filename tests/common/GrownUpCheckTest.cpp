#include "backends/common/GrownUpCheck.hpp"

#include "backends/common/CheckedPlatform.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

namespace backend {
namespace {

using Change = GrownUpCheck::Change;

rt::Point centre(const rt::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

struct Checked {
    GrownUpCheck check{7};
    std::vector<std::string> opened;
    std::vector<Change> changes;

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
    rt::Point right() const { return centre(GrownUpCheck::answerArea(check.rightIndex())); }
    rt::Point wrong() const { return centre(GrownUpCheck::answerArea((check.rightIndex() + 1) % GrownUpCheck::kAnswers)); }
    double now = 1000;
};

TEST(GrownUpCheck, EachSumHasFourDifferentAnswersOfWhichOneIsRight) {
    Checked t;
    for (int n = 0; n < 200; ++n) {
        t.request();
        int a = 0, b = 0;
        char plus = 0;
        std::istringstream(t.check.question()) >> a >> plus >> b;
        ASSERT_EQ(plus, '+') << t.check.question();
        EXPECT_GE(a, 10) << "a small child must not count it on fingers";
        std::set<int> answers;
        for (int i = 0; i < GrownUpCheck::kAnswers; ++i) answers.insert(t.check.answer(i));
        EXPECT_EQ(answers.size(), std::size_t(GrownUpCheck::kAnswers));
        EXPECT_EQ(t.check.answer(t.check.rightIndex()), a + b);
        t.check.back();
    }
}

TEST(GrownUpCheck, HoldingTheRightAnswerLongEnoughOpensTheAddressOnRelease) {
    Checked t;
    t.request();
    ASSERT_TRUE(t.check.up());
    t.check.press(t.right(), t.now);
    t.now += GrownUpCheck::kHoldMs;
    EXPECT_DOUBLE_EQ(t.check.holdProgress(t.now), 1);
    EXPECT_TRUE(t.opened.empty()) << "nothing opens before the finger lifts";
    t.check.release(t.right(), t.now);
    EXPECT_FALSE(t.check.up());
    EXPECT_EQ(t.opened, std::vector<std::string>{"https://example.org/more _blank"});
    EXPECT_EQ(t.changes, (std::vector<Change>{Change::Shown, Change::Passed}));
}

TEST(GrownUpCheck, GesturesThatDoNotPass) {
    struct Case {
        const char* what;
        bool wrongAnswer;
        double holdMs;
        bool slideOff;
        bool stillUp;  // otherwise cancelled
    } cases[] = {
        {"the right answer let go too soon", false, GrownUpCheck::kHoldMs - 1, false, true},
        {"the right answer held, but let go beside it", false, GrownUpCheck::kHoldMs + 500, true, true},
        {"a wrong answer tapped", true, 50, false, false},
        {"a wrong answer held long", true, GrownUpCheck::kHoldMs + 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checked t;
        t.request();
        rt::Point p = c.wrongAnswer ? t.wrong() : t.right();
        std::optional<rt::Point> q;
        if (c.slideOff) q = rt::Point{p.x, GrownUpCheck::answerArea(0).bottom() + 30};
        t.gesture(p, c.holdMs, q);
        EXPECT_TRUE(t.opened.empty());
        EXPECT_EQ(t.check.up(), c.stillUp);
        if (!c.stillUp) {
            EXPECT_EQ(t.changes.back(), Change::Cancelled);
        }
    }
}

TEST(GrownUpCheck, SlidingOffTheAnswerAndBackStartsTheHoldAgain) {
    Checked t;
    t.request();
    t.check.press(t.right(), t.now);
    t.check.move({t.right().x, 20});
    t.check.move(t.right());
    t.now += GrownUpCheck::kHoldMs * 2;
    t.check.release(t.right(), t.now);
    EXPECT_TRUE(t.check.up());
    EXPECT_TRUE(t.opened.empty());
}

TEST(GrownUpCheck, TheWayBackOpensNothing) {
    {
        Checked t;
        t.request();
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
    t.check.press(t.right(), t.now);
    t.check.leave();
    t.now += GrownUpCheck::kHoldMs;
    t.check.release(t.right(), t.now);
    EXPECT_TRUE(t.check.up());
    t.gesture(t.right(), GrownUpCheck::kHoldMs);
    EXPECT_EQ(t.opened, std::vector<std::string>{"https://example.org/first _blank"});
}

// A child tapping at random: short taps anywhere on the stage, some dragged a little, until
// the check goes away. It must never open anything, and it must have really tried: taps on
// the right answer, and checks ended by a wrong one.
TEST(GrownUpCheck, RandomTapsNeverPassItInTenThousandTries) {
    rt::Random monkey(20261224);
    Checked t;
    int passed = 0, cancelled = 0, tapsOnRight = 0;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        t.request();
        for (int tap = 0; tap < 40 && t.check.up(); ++tap) {
            rt::Point p{monkey.next() * 800, monkey.next() * 480};
            if (GrownUpCheck::answerArea(t.check.rightIndex()).contains(p.x, p.y)) ++tapsOnRight;
            double hold = 30 + monkey.next() * 600;
            std::optional<rt::Point> q;
            if (monkey.next() < 0.3) q = rt::Point{p.x + (monkey.next() - 0.5) * 40, p.y + (monkey.next() - 0.5) * 40};
            t.gesture(p, hold, q);
            t.now += monkey.next() * 400;
        }
        if (t.check.up()) t.check.back();
    }
    for (Change c : t.changes) {
        passed += c == Change::Passed;
        cancelled += c == Change::Cancelled;
    }
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(t.opened.empty());
    EXPECT_GT(tapsOnRight, 1000);
    EXPECT_EQ(cancelled, 10000);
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
    rt::Point right = centre(GrownUpCheck::answerArea(check->rightIndex()));
    check->press(right, 0);
    check->release(right, GrownUpCheck::kHoldMs);
    EXPECT_EQ(on.lines().back(), "open https://example.org/a _blank");

    on.failOpening();
    on.openAddress("https://example.org/b", "");
    check->press(right = centre(GrownUpCheck::answerArea(check->rightIndex())), 0);
    EXPECT_NO_THROW(check->release(right, GrownUpCheck::kHoldMs));
    EXPECT_EQ(on.lines().back(), "open-failed https://example.org/b");
    ASSERT_EQ(on.logs().size(), 1u);
    EXPECT_NE(on.logs()[0].find("https://example.org/b"), std::string::npos);
}

}  // namespace
}  // namespace backend
