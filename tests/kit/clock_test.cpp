#include "kit/clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, TimersFireInOrderOfTheirTimeInVirtualTime)
{
    test::VirtualTime time;
    QStringList fired;
    kit::Timer repeating;
    QObject::connect(&repeating, &kit::Timer::timeout, [&] { fired << QString("tick@%1").arg(time.clock.elapsedMs()); });
    repeating.start(1000, true);
    kit::Clock::instance().schedule(1500, nullptr, [&] { fired << "once@1500"; });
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

} // namespace
