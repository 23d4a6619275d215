/*
 * Checks timers, debouncing and coroutine waits against clocks that the tests move by hand, so
 * that due times can be checked to the millisecond without real waiting. Work is scheduled on the
 * clock in force, and advancing that clock runs what has come due. The lifetime tests cover the
 * other side: a callback must not run once its context or its clock is gone. One test uses real
 * clocks, because there the event loop has to deliver the timers.
 */
#include "kit/awaitable.h"
#include "kit/clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, TimersFireInOrderOfTheirTimeInVirtualTime)
{
    test::VirtualTime time;
    QStringList fired;
    kit::Timer repeating;
    // The clock is read inside the callback, so the text shows that it stands at each timer's due
    // time during an advance and has not already jumped to the end.
    QObject::connect(&repeating, &kit::Timer::timeout, [&] { fired << QString("tick@%1").arg(time.clock.elapsedMs()); });
    repeating.start(1000, true);
    kit::Clock::instance().schedule(1500, nullptr, [&] { fired << "once@1500"; });
    // Stops one millisecond short of the third tick at 3000.
    time.advance(2999);
    EXPECT_EQ(fired, QStringList({"tick@1000", "once@1500", "tick@2000"}));
    repeating.stop();
    time.advance(5000);
    EXPECT_EQ(fired.size(), 3);
}

TEST(ClockTest, DebouncerRunsOnceAfterTheLastTrigger)
{
    test::VirtualTime time;
    int runs = 0;
    kit::Debouncer debounce(250, [&] { ++runs; });
    // The first trigger alone would be due at 250. The second, at 200, moves that to 450, so
    // nothing has run at 400 and exactly one run happens at 450.
    debounce.trigger();
    time.advance(200);
    debounce.trigger();
    time.advance(200);
    EXPECT_EQ(runs, 0);
    time.advance(50);
    EXPECT_EQ(runs, 1);
}

TEST(ClockTest, ContextGoneMeansTheCallbackNeverRuns)
{
    test::VirtualTime time;
    bool ran = false;
    auto *context = new QObject;
    kit::Clock::instance().schedule(10, context, [&] { ran = true; });
    delete context;
    time.advance(20);
    EXPECT_FALSE(ran);
}

TEST(ClockTest, AClockGoneTakesItsPendingTimersWithIt)
{
    QObject context; // outlives the clock, as a long-lived service does
    bool ran = false;
    {
        kit::SystemClock clock;
        // Even a delay of 0 needs a turn of the event loop, and none happens before the clock is
        // destroyed at the closing brace.
        clock.schedule(0, &context, [&] { ran = true; });
        clock.schedule(0, nullptr, [&] { ran = true; });
    }
    // A timer started after the two is due after them: once it has fired, so would they have.
    kit::SystemClock lasting;
    bool later = false;
    lasting.schedule(0, nullptr, [&] { later = true; });
    ASSERT_TRUE(test::waitUntil([&] { return later; }, 5000));
    EXPECT_FALSE(ran);
}

TEST(ClockTest, StoppingATimerOfAReplacedClockLeavesTheNewClocksTimersAlone)
{
    kit::VirtualClock before, after;
    kit::Clock::setInstance(&before);
    bool firstFired = false, secondFired = false;
    kit::Timer first, second;
    QObject::connect(&first, &kit::Timer::timeout, [&] { firstFired = true; });
    QObject::connect(&second, &kit::Timer::timeout, [&] { secondFired = true; });
    first.start(1000);
    kit::Clock::setInstance(&after);
    second.start(1000);
    // The stop has to reach the clock on which the timer was started. Sent to the clock in force,
    // it could cancel the second timer and leave the first one pending.
    first.stop();
    after.advance(1000);
    before.advance(1000);
    // Takes the local clock out of use before it is destroyed at the end of the test; the global
    // pointer would otherwise dangle.
    kit::Clock::setInstance(nullptr);
    EXPECT_TRUE(secondFired);
    EXPECT_FALSE(firstFired); // stopped, though its clock was no longer the one in force
}

TEST(ClockTest, SleepResumesAfterVirtualTimePasses)
{
    test::VirtualTime time;
    bool done = false;
    // The lambda outlives its coroutine: the frame refers to its captures.
    auto body = [&]() -> QCoro::Task<void> {
        co_await kit::sleep(3500);
        done = true;
    };
    auto task = body();
    time.advance(3499);
    EXPECT_FALSE(done);
    time.advance(1);
    EXPECT_TRUE(done);
}

// Exists to have a signal to wait for. Q_OBJECT in a .cpp file needs the .moc include at the end
// of the file.
class Answering : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

using Outcome = std::shared_ptr<std::optional<bool>>;

// Waits for the answer or three seconds; `early` answers before the wait begins.
QCoro::Task<void> waitForAnswer(Answering *source, bool early, Outcome outcome)
{
    // Listening starts at construction, not at co_await, so an answer emitted between the two
    // still counts.
    kit::SignalOrTimeout answer(source, &Answering::answered, 3000);
    if (early)
        Q_EMIT source->answered();
    *outcome = co_await answer;
}

TEST(ClockTest, ASignalOrTimeoutWaitEndsOnWhicheverComesFirstInVirtualTime)
{
    struct Case {
        const char *name;
        bool early;
        std::optional<qint64> answerAt; // ms into the wait
        qint64 endsAt;
        bool signalled;
    };
    const Case cases[] = {
        {"answered during the wait", false, 1200, 1200, true},
        {"answered before the wait began", true, std::nullopt, 0, true},
        {"never answered", false, std::nullopt, 3000, false},
        {"answered too late", false, 3001, 3000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::VirtualTime time;
        Answering source;
        // Empty while the coroutine is suspended, then true for the signal or false for the
        // timeout. The coroutine holds its own reference to it.
        const Outcome outcome = std::make_shared<std::optional<bool>>();
        waitForAnswer(&source, c.early, outcome);
        if (c.answerAt)
            kit::Clock::instance().schedule(*c.answerAt, &source, [&source] { Q_EMIT source.answered(); });
        if (c.endsAt > 0) {
            time.advance(c.endsAt - 1);
            EXPECT_FALSE(outcome->has_value());
            time.advance(1);
        }
        // Resumed by the clock itself: no event loop ran.
        ASSERT_TRUE(outcome->has_value());
        EXPECT_EQ(**outcome, c.signalled);
        // Goes past both the timeout at 3000 and the late answer at 3001, so an ended wait must
        // leave nothing pending and must cope with a signal that comes afterwards.
        time.advance(5000);
        EXPECT_EQ(time.clock.pendingCount(), 0);
    }
}

} // namespace

#include "clock_test.moc"
