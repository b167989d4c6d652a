// The speech bubble on the virtual clock: contents, shapes, and close timers that nothing
// cancels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "PlayComponentsFixture.hpp"
#include "game/src/BubbleText.hpp"

using game::BubbleText;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Every completion event: when it came, and what the bubble showed as it came.
struct Closes : rt::Receiver {
    // Copied while the event is handled, because the bubble may be shown again or given other
    // content before the test looks.
    struct Seen {
        double atMs;
        bool visible;
        int content;
    };
    std::vector<Seen> seen;
    // Not owned, and read by on() without a check: set it before the first completion can come,
    // and keep that bubble alive while events may arrive.
    BubbleText* bubbleOf = nullptr;
    std::function<void()> then;  // runs inside the handler, after the note is taken

    // Takes the note before running `then`, so the note holds the state the bubble itself left and
    // not what the listener makes of it.
    void on(rt::Event&) {
        double now = rt::toMs(rt::Runtime::require().clock().now());
        seen.push_back({now, bubbleOf->visible(), bubbleOf->anim()->currentFrame()});
        if (then) then();
    }
    std::vector<double> times() const {
        std::vector<double> t;
        for (auto& s : seen) t.push_back(s.atMs);
        return t;
    }
};

// The symbols: the balloon's labels sit on frames whose numbers differ from them, so a label
// cannot be mistaken for a frame number.
struct BubbleTextTest : ::testing::Test {
    // Declared first and so destroyed last: the screen and the bubble are released while the
    // runtime still exists.
    playtest::World world;
    Closes closes;
    std::shared_ptr<rt::Sprite> screen;
    std::shared_ptr<BubbleText> bubble;

    // Builds the symbols from the inside out, since each placement needs the index of the symbol
    // it holds. The bubble is left off the screen, because the first adding is itself something
    // the tests look at.
    void SetUp() override {
        playtest::Lib lib;
        int balloon = lib.image("balloon", {0, 0, 200, 80});
        int shape = lib.clip("BubbleShape", 3);
        lib.place(shape, 1, rt::Placement::Kind::Picture, balloon, "", 1, 3);
        lib.label(shape, "bottom_right", 1);
        lib.label(shape, "right_center", 2);
        // Label "1" is on frame 3. Going to frame number 1 instead would land on "bottom_right",
        // and the check of the shape would fail.
        lib.label(shape, "1", 3);
        // One frame for each content, up to the 6 that the last test shows; content n is read back
        // as frame n.
        int anim = lib.clip("BubbleAnim", 6);
        lib.place(anim, 1, rt::Placement::Kind::Symbol, shape, "bubble", 1, 6);
        int top = lib.clip("BubbleText", 1, "BubbleText");
        lib.place(top, 1, rt::Placement::Kind::Symbol, anim, "anim", 1, 1);
        world.runtime.symbols().addLibrary(lib.done());

        screen = rt::make<rt::Sprite>();
        world.stage().addChild(screen);
        bubble = std::make_shared<BubbleText>();
        closes.bubbleOf = bubble.get();
        bubble->addEventListener(BubbleText::COMPLETE, rt::Handler(&closes, &Closes::on));
    }
    // Takes a time on the virtual clock, not a step: advanceToMs(5000) after advanceToMs(1000)
    // moves on by 4000.
    void advanceToMs(double ms) { world.runtime.advanceTo(rt::fromMs(ms)); }
    int content() const { return bubble->anim()->currentFrame(); }
    std::string shape() const { return bubble->bubble()->currentFrameLabel(); }
};

TEST_F(BubbleTextTest, AddingShowsContentOneAndShapeOneReplacingEarlierChoices) {
    EXPECT_EQ(bubble->intervalCount, 5);
    // Keeps the contents shown below from starting close timers.
    bubble->intervalCount = 0;
    bubble->content(4);
    bubble->bottomRight();
    screen->addChild(bubble);
    EXPECT_EQ(content(), 1);
    EXPECT_EQ(shape(), "1");
    EXPECT_FALSE(bubble->anim()->isPlaying());
    EXPECT_FALSE(bubble->bubble()->isPlaying());

    bubble->rightCenter();
    EXPECT_EQ(shape(), "right_center");
    bubble->content(3);
    screen->removeChild(*bubble);
    screen->addChild(bubble);
    EXPECT_EQ(content(), 3) << "only the first adding sets the bubble up";
    EXPECT_EQ(shape(), "right_center");
    bubble->bottomRight();
    EXPECT_EQ(shape(), "bottom_right");
}

TEST_F(BubbleTextTest, ContentClosesItselfAfterItsCountOfSecondsWithoutBubbling) {
    screen->addChild(bubble);
    // Listens on the bubble's parent, which a bubbling completion would reach; it must hear
    // nothing.
    playtest::Recorder above;
    above.listen(*screen, {rt::events::COMPLETE});
    bubble->setVisible(false);
    bubble->content(2);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(content(), 2);
    EXPECT_FALSE(bubble->anim()->isPlaying());

    advanceToMs(4999);
    EXPECT_TRUE(closes.seen.empty());
    EXPECT_TRUE(bubble->visible());
    // Goes far past the due time in one step: the close must still be noted at 5000, not at 20000,
    // and come only once.
    advanceToMs(20000);
    ASSERT_EQ(closes.seen.size(), 1u);
    EXPECT_EQ(closes.seen[0].atMs, 5000);
    EXPECT_FALSE(closes.seen[0].visible) << "hidden before the listeners run";
    EXPECT_FALSE(bubble->visible());
    EXPECT_THAT(above.seen, IsEmpty());
}

TEST_F(BubbleTextTest, EveryEndAndEveryTimedCloseGivesOneCompletion) {
    using Act = std::function<void(BubbleTextTest&)>;
    // Times count from the start of the case, not from the step before.
    struct Step {
        double atMs;
        Act act;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<double> closesAtMs;
    };
    Act show1 = [](BubbleTextTest& t) { t.bubble->content(1); };
    Act show2 = [](BubbleTextTest& t) { t.bubble->content(2); };
    Act end = [](BubbleTextTest& t) { t.bubble->end(); };
    auto count = [](int n) { return [n](BubbleTextTest& t) { t.bubble->intervalCount = n; }; };
    // In the first case end() completes at once at 2000, and the timer set at 0 still fires at
    // 5000, which makes two. In the fourth, content 1 has read the count 5 before it becomes 0, so
    // it closes at 5000, while content 2 sets no timer.
    const std::vector<Case> cases = {
        {"end with a close pending", {{0, show1}, {2000, end}}, {2000, 5000}},
        {"two contents a second apart", {{0, show1}, {1000, show2}}, {5000, 6000}},
        {"count 0 stays up until end", {{0, count(0)}, {0, show1}, {30000, end}}, {30000}},
        {"the count is read at the call", {{0, show1}, {0, count(0)}, {1000, show2}}, {5000}},
        {"a count other than 5", {{0, count(2)}, {0, show1}}, {2000}},
        {"end on a hidden bubble", {{0, end}, {10, end}}, {0, 10}},
        {"removal cancels nothing",
         {{0, show1},
          {1000,
           [](BubbleTextTest& t) {
               t.screen->removeChild(*t.bubble);
               t.world.stage().removeChild(*t.screen);
           }}},
         {5000}},
    };
    // All cases share one clock, which only moves forward. Each starts 100000 after the one before
    // and runs for 60000, so a close at 105000 in the first case is compared as 5000.
    double base = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        base += 100000;  // well after every timer of the case before
        screen = rt::make<rt::Sprite>();
        world.stage().addChild(screen);
        // A new bubble brings back the default count and the first adding. It replaces the
        // fixture's member because the steps reach the bubble through the fixture.
        bubble = std::make_shared<BubbleText>();
        Closes caseCloses;
        caseCloses.bubbleOf = bubble.get();
        bubble->addEventListener(BubbleText::COMPLETE, rt::Handler(&caseCloses, &Closes::on));
        screen->addChild(bubble);
        for (const Step& s : k.steps) {
            // Steps with equal times run in the order listed, which is what lets a count be set
            // before or after a content at time 0.
            advanceToMs(base + s.atMs);
            s.act(*this);
        }
        advanceToMs(base + 60000);
        std::vector<double> relative;
        for (double t : caseCloses.times()) relative.push_back(t - base);
        EXPECT_THAT(relative, ElementsAreArray(k.closesAtMs));
        for (const Closes::Seen& seen : caseCloses.seen) EXPECT_FALSE(seen.visible) << "hidden before the listeners run";
        // The removal case has already taken its screen off the stage.
        if (screen->parent()) world.stage().removeChild(*screen);
    }
}

// A new content neither cancels nor restarts an earlier timer: content 1 shown at 0 closes at
// 5000, content 2 shown at 1000 closes at 6000, and each hides whatever is up by then.
TEST_F(BubbleTextTest, OlderCloseHidesANewerContent) {
    screen->addChild(bubble);
    bubble->content(1);
    advanceToMs(1000);
    bubble->content(2);
    advanceToMs(4999);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(content(), 2);
    advanceToMs(5000);
    ASSERT_EQ(closes.seen.size(), 1u);
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(closes.seen[0].content, 2) << "content 2 went after four seconds";

    bubble->setVisible(true);  // the second close still acts on whatever is up
    advanceToMs(6000);
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(closes.times(), (std::vector<double>{5000, 6000}));
}

// The bubble hides before it tells its listeners, so content shown from inside a listener stays
// up, whether a timer or end() did the closing.
TEST_F(BubbleTextTest, ListenerShowingTheNextContentLeavesTheBubbleUp) {
    screen->addChild(bubble);
    closes.then = [this] {
        closes.then = nullptr;
        bubble->intervalCount = 0;
        bubble->content(5);
    };
    bubble->content(4);  // closes itself at 5 s
    advanceToMs(5000);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(content(), 5);

    // The count is still 0 from the first listener, so content 6 sets no timer and this listener
    // is not called again.
    closes.then = [this] { bubble->content(6); };
    bubble->end();
    EXPECT_TRUE(bubble->visible()) << "the handler's content stands when end() returns";
    EXPECT_EQ(content(), 6);
    advanceToMs(60000);
    // The first is the timer of content 4, the second is end(), called with the clock still at
    // 5000. Contents 5 and 6 add none up to 60000.
    EXPECT_EQ(closes.times(), (std::vector<double>{5000, 5000}));
}

}  // namespace
