// The one alarm scheduler: one-shot and periodic alarms in their owners' namespaces, kept in
// the notification schedule's file across runs of the program, on virtual time.
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "kit/json_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One call of a handler. The time is the clock's reading during that call and not the time the
// alarm was armed for, so a late alarm can be told from a punctual one. Comparing whole lists also
// checks the order of the calls.
struct Shown {
    QString owner;
    int id;
    QDateTime at;
    QString title;
    bool operator==(const Shown &) const = default;
};

class AlarmSchedulerTest : public ::testing::Test
{
protected:
    // The scheduler of one run of the program, recording what its owners are handed.
    std::unique_ptr<AlarmScheduler> run()
    {
        auto scheduler = std::make_unique<AlarmScheduler>();
        // Handlers are set before start(), because start() itself hands over alarms that fell due
        // while no scheduler was running; an owner without a handler by then could not receive
        // them.
        for (const QString &owner : {QStringLiteral("notifications"), QStringLiteral("reminders")}) {
            // The owner is captured by copy since the loop variable ends with each round. The
            // fixture is captured by pointer, which holds because every scheduler is a local of a
            // test and is destroyed before the fixture.
            scheduler->setHandler(owner, [this, owner](int id, const kit::Json &params) {
                shown.append({owner, id, kit::Clock::instance().now(), kit::fromStd(params.value("title", std::string()))});
            });
        }
        scheduler->start();
        return scheduler;
    }
    static kit::Json params(const char *title) { return kit::Json{{"title", title}, {"body", "b"}, {"payload", "p"}}; }
    // Times lie on the day the virtual clock starts, so at(10) is one hour after the start of a
    // test.
    QDateTime at(int hour, int minute = 0) const { return QDateTime(QDate(2026, 1, 1), QTime(hour, minute)); }

    test::AppEnvironment env;
    test::VirtualTime time; // 2026-01-01 09:00
    QList<Shown> shown;
};

TEST_F(AlarmSchedulerTest, EachOwnerNumbersItsAlarmsOnItsOwn)
{
    auto scheduler = run();
    // A ledger contact 7 and a reminder's alarm 7 are different alarms.
    ASSERT_TRUE(scheduler->armOneShot(QStringLiteral("notifications"), 7, at(10), params("contact")));
    ASSERT_TRUE(scheduler->armOneShot(QStringLiteral("reminders"), 7, at(11), params("reminder")));
    EXPECT_EQ(scheduler->pending().size(), 2);

    // The first call removes the reminder and the second finds nothing left to remove, hence
    // false. Alarm 7 of the other owner has to survive both.
    EXPECT_TRUE(scheduler->cancel(QStringLiteral("reminders"), 7));
    EXPECT_FALSE(scheduler->cancel(QStringLiteral("reminders"), 7));
    ASSERT_EQ(scheduler->pending(QStringLiteral("notifications")).size(), 1);

    ASSERT_TRUE(scheduler->armOneShot(QStringLiteral("reminders"), 7, at(11), params("reminder")));
    // From 09:00 to 12:00 in one step. Each alarm must still see the clock at its own time, 10:00
    // and 11:00, and not at the end of the step.
    time.advance(3 * 3600 * 1000);
    const QList<Shown> expected{{QStringLiteral("notifications"), 7, at(10), QStringLiteral("contact")},
                                {QStringLiteral("reminders"), 7, at(11), QStringLiteral("reminder")}};
    EXPECT_EQ(shown, expected);
    // A one-shot alarm leaves the list once it has been shown.
    EXPECT_TRUE(scheduler->pending().isEmpty());
}

TEST_F(AlarmSchedulerTest, APeriodicAlarmRepeatsAcrossRunsAndKeepsItsPhase)
{
    {
        auto scheduler = run();
        // The first run is at 09:30 and the period is in seconds, so the later runs fall at half
        // past each hour.
        ASSERT_TRUE(scheduler->armPeriodic(QStringLiteral("reminders"), 5, at(9, 30), 3600, params("hourly")));
        ASSERT_TRUE(scheduler->armOneShot(QStringLiteral("reminders"), 6, at(9, 45), params("once")));
        time.advance(45 * 60 * 1000); // 09:45
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.at(0).at, at(9, 30));
        EXPECT_EQ(shown.at(1).at, at(9, 45));
        ASSERT_EQ(scheduler->pending().size(), 1);
        // Already moved on by one period, while the one-shot alarm of 09:45 is gone.
        EXPECT_EQ(scheduler->pending().constFirst().time, at(10, 30));
    }
    // Closed from 09:45 to 13:10: the runs of 10:30, 11:30 and 12:30 show once at the start,
    // and the alarm goes on at 13:30.
    shown.clear();
    // The scheduler of the first run was destroyed at the closing brace, so nothing can be shown
    // during these 3 hours and 25 minutes. What the next run knows comes from the file.
    time.advance((3 * 3600 + 25 * 60) * 1000);
    auto scheduler = run();
    ASSERT_EQ(shown.size(), 1);
    // Shown at the time of the start, not at one of the missed times.
    EXPECT_EQ(shown.constFirst().at, at(13, 10));
    ASSERT_EQ(scheduler->pending().size(), 1);
    // The phase is kept: the next run is 13:30, a whole number of periods after 09:30, and not
    // 14:10, one hour after the late showing.
    EXPECT_EQ(scheduler->pending().constFirst().time, at(13, 30));
    EXPECT_EQ(scheduler->pending().constFirst().periodSeconds, 3600);
    time.advance(20 * 60 * 1000);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).at, at(13, 30));
}

TEST_F(AlarmSchedulerTest, ScheduleFilesOfTheNotificationServiceStillLoad)
{
    // The form written before alarms had owners and periods: a contact reminder.
    const kit::Json older{{"notifications",
                           {{{"id", 3}, {"title", "Ahmad"}, {"body", "You owe 50"}, {"payload", "3"}, {"at", at(10).toMSecsSinceEpoch()}},
                            {{"id", "x"}, {"at", 1}}}}};
    // Written before run(), which loads the file as it starts. The second entry has a text as its
    // id and must be skipped without costing the first one.
    ASSERT_TRUE(kit::JsonFile(NotificationService::scheduleFile()).save(older));
    // Opened before the scheduler starts, as the warning is logged while the file is read.
    test::LogCapture log;
    auto scheduler = run();
    EXPECT_TRUE(log.contains(QStringLiteral("A saved alarm could not be read and is skipped")));
    ASSERT_EQ(scheduler->pending().size(), 1);
    const ScheduledAlarm alarm = scheduler->pending().constFirst();
    // An entry without an owner goes to notifications. Its id and time become members of the
    // alarm, and the remaining texts become the params.
    EXPECT_EQ(alarm.owner, QStringLiteral("notifications"));
    EXPECT_EQ(alarm.id, 3);
    EXPECT_EQ(alarm.params, (kit::Json{{"title", "Ahmad"}, {"body", "You owe 50"}, {"payload", "3"}}));
    time.advance(3600 * 1000);
    const QList<Shown> expected{{QStringLiteral("notifications"), 3, at(10), QStringLiteral("Ahmad")}};
    EXPECT_EQ(shown, expected);
}

TEST_F(AlarmSchedulerTest, AnAlarmThatCannotBeKeptIsRefused)
{
    auto scheduler = run();
    // An invalid time is never reached, and a period of 0 would never move an alarm forward. Both
    // are refused with false, and neither may leave an entry behind.
    EXPECT_FALSE(scheduler->armOneShot(QStringLiteral("reminders"), 1, QDateTime(), params("no time")));
    EXPECT_FALSE(scheduler->armPeriodic(QStringLiteral("reminders"), 2, at(10), 0, params("no period")));
    EXPECT_TRUE(scheduler->pending().isEmpty());
}

} // namespace
