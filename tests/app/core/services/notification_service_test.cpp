/*
 * Follows reminders from scheduling to display on a virtual clock, with a recording presenter in
 * place of the desktop. The fixture owns the record and the service owns the presenter, so what
 * was shown can still be read after a service is gone. Building another service over the same
 * stores plays a restart of the program. A service has to be initialised before it accepts
 * reminders, and several tests then move the clock past the due time to see what appears and what
 * stays away.
 */
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "support/auth_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The desktop's notification presenter, as the test wants it.
class RecordingPresenter : public NotificationPresenter
{
public:
    // Held by shared pointer from both the fixture and the presenter. It outlives a service that
    // is destroyed, and a test can switch available while a service is running.
    struct Shared {
        bool available = true;
        QList<LocalNotification> shown;
        QList<QDateTime> shownAt;
    };
    explicit RecordingPresenter(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    bool isAvailable() const override { return m_shared->available; }
    bool show(const LocalNotification &notification, QString *) override
    {
        m_shared->shown << notification;
        // Stamped from the same virtual clock the tests advance, so the moment of display can be
        // compared exactly.
        m_shared->shownAt << kit::Clock::instance().now();
        return true;
    }
    void tap(const QString &payload) { Q_EMIT tapped(payload); }

private:
    std::shared_ptr<Shared> m_shared;
};

// The service of one run of the program, with the scheduler of that run.
struct OwnScheduler {
    AlarmScheduler scheduler;
};
// The order of the bases matters: OwnScheduler is built first and destroyed last, so the scheduler
// exists when NotificationService receives it and is still there while that is torn down. A plain
// member would be built after the base that needs it.
class ProcessService : private OwnScheduler, public NotificationService
{
public:
    explicit ProcessService(std::unique_ptr<NotificationPresenter> presenter) : NotificationService(scheduler, std::move(presenter)) {}
};

class NotificationServiceTest : public ::testing::Test
{
protected:
    // A service as start-up makes it, over the stores of this test.
    std::unique_ptr<NotificationService> makeService(bool initialise = true)
    {
        auto presenter = std::make_unique<RecordingPresenter>(desktop);
        // Taken before the presenter is moved into the service. It is good for as long as that
        // service lives and is replaced by the next makeService().
        lastPresenter = presenter.get();
        std::unique_ptr<NotificationService> service = std::make_unique<ProcessService>(std::move(presenter));
        if (initialise) {
            EXPECT_TRUE(test::run(service->initialize()));
        }
        return service;
    }

    NotificationResult schedule(NotificationService &service, int id, const QDateTime &time, const QString &title = QStringLiteral("Reminder"))
    {
        // The id doubles as the payload, in text form, so a shown notification can be traced back
        // to its request.
        return test::run(service.scheduleNotification(id, title, QStringLiteral("You have outstanding balances"), time,
                                                      QString::number(id)));
    }

    QDateTime now() const { return kit::Clock::instance().now(); }

    test::AppEnvironment env;
    test::VirtualTime time;
    std::shared_ptr<RecordingPresenter::Shared> desktop = std::make_shared<RecordingPresenter::Shared>();
    RecordingPresenter *lastPresenter = nullptr;
};

TEST_F(NotificationServiceTest, AScheduledReminderShowsAtItsTimeOnce)
{
    auto service = makeService();
    const QDateTime at = now().addSecs(90 * 60);
    ASSERT_TRUE(schedule(*service, 7, at));
    ASSERT_EQ(service->pending().size(), 1);

    // 90 minutes are 5,400,000 ms; one millisecond less must show nothing.
    time.advance(90 * 60 * 1000 - 1);
    EXPECT_TRUE(desktop->shown.isEmpty());
    time.advance(1);
    ASSERT_EQ(desktop->shown.size(), 1);
    EXPECT_EQ(desktop->shownAt.constFirst(), at);
    const LocalNotification &shown = desktop->shown.constFirst();
    EXPECT_EQ(shown.id, 7);
    EXPECT_EQ(shown.title, QStringLiteral("Reminder"));
    EXPECT_EQ(shown.body, QStringLiteral("You have outstanding balances"));
    EXPECT_EQ(shown.payload, QStringLiteral("7"));
    EXPECT_TRUE(service->pending().isEmpty());

    time.advance(24 * 3600 * 1000);
    EXPECT_EQ(desktop->shown.size(), 1);
}

TEST_F(NotificationServiceTest, TheSameIdReplacesCancelForgetsAndAPastTimeShowsAtOnce)
{
    auto service = makeService();
    ASSERT_TRUE(schedule(*service, 1, now().addSecs(3600), QStringLiteral("first")));
    ASSERT_TRUE(schedule(*service, 1, now().addSecs(7200), QStringLiteral("second")));
    ASSERT_TRUE(schedule(*service, 2, now().addDays(3)));
    EXPECT_EQ(service->pending().size(), 2);

    EXPECT_TRUE(service->cancelNotification(2));
    EXPECT_FALSE(service->cancelNotification(2));

    // A minute ago is accepted without complaint and shown straight away.
    ASSERT_TRUE(schedule(*service, 3, now().addSecs(-60), QStringLiteral("late")));
    // Moves no time but lets work that is already due run, which is how the late reminder gets
    // shown.
    time.advance(0);
    ASSERT_EQ(desktop->shown.size(), 1);
    EXPECT_EQ(desktop->shown.constFirst().title, QStringLiteral("late"));

    time.advance(4 * 24 * 3600 * 1000LL);
    ASSERT_EQ(desktop->shown.size(), 2);
    EXPECT_EQ(desktop->shown.at(1).title, QStringLiteral("second"));
    // "second" was set two hours ahead and appears at 11:00, so the clock began at 09:00; "first"
    // would have come at 10:00. Four days also pass the cancelled reminder's third day, and the
    // total stays at two.
    EXPECT_EQ(desktop->shownAt.at(1), QDateTime(QDate(2026, 1, 1), QTime(11, 0)));
}

TEST_F(NotificationServiceTest, TheScheduleOutlivesTheProcess)
{
    {
        auto service = makeService();
        ASSERT_TRUE(schedule(*service, 1, now().addSecs(600)));
        ASSERT_TRUE(schedule(*service, 2, now().addSecs(60)));
        ASSERT_TRUE(schedule(*service, 3, now().addSecs(1200)));
        EXPECT_TRUE(service->cancelNotification(3));
    }
    // The program was closed for five minutes: the reminder due meanwhile shows at launch.
    time.advance(5 * 60 * 1000);
    // Reminder 2 fell due after 60 seconds, but with no service alive nothing shows it until the
    // next initialisation.
    EXPECT_TRUE(desktop->shown.isEmpty());
    auto service = makeService();
    ASSERT_EQ(desktop->shown.size(), 1);
    EXPECT_EQ(desktop->shown.constFirst().id, 2);
    ASSERT_EQ(service->pending().size(), 1);
    EXPECT_EQ(service->pending().constFirst().notification.id, 1);

    // Five minutes closed and five more running make the 600 seconds reminder 1 was set for, so
    // the due time is kept as a moment and not counted again from launch. Reminder 3 stays away,
    // so its cancellation was saved as well.
    time.advance(5 * 60 * 1000);
    ASSERT_EQ(desktop->shown.size(), 2);
    EXPECT_EQ(desktop->shown.at(1).id, 1);

    // Nothing is left for the next launch.
    service.reset();
    auto again = makeService();
    EXPECT_TRUE(again->pending().isEmpty());
}

TEST_F(NotificationServiceTest, AFailedRequestReachesTheCallerAndSchedulesNothing)
{
    struct Case {
        const char *name;
        std::function<void()> prepare;
        bool initialise;
    };
    const Case cases[] = {
        {"not initialised", [] {}, false},
        {"the schedule cannot be saved",
         [] { QDir().mkpath(NotificationService::scheduleFile()); }, // a folder where the file goes
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->available = true;
        // Clears the folder a previous case may have put in the file's place, so that cases do not
        // affect one another.
        QDir(NotificationService::scheduleFile()).removeRecursively();
        c.prepare();
        auto service = makeService(c.initialise);
        const NotificationResult result = schedule(*service, 9, now().addSecs(60));
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.isEmpty());
        // A reminder that could not be saved must not linger in memory either, or it would still
        // appear after the caller was told it failed.
        EXPECT_TRUE(service->pending().isEmpty());
        time.advance(120 * 1000);
        EXPECT_TRUE(desktop->shown.isEmpty());
    }
}

// A desktop without notifications: the reminder is kept all the same, the caller is told it
// will show in the window, and at its time it does.
TEST_F(NotificationServiceTest, WithoutDesktopNotificationsTheReminderShowsInTheWindow)
{
    desktop->available = false;
    auto service = makeService();
    test::NoticeCapture notices;
    const NotificationResult result = schedule(*service, 9, now().addSecs(60), QStringLiteral("Debt Reminder for Ali"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.inWindowOnly);
    EXPECT_EQ(service->pending().size(), 1);
    time.advance(120 * 1000);
    // The notice in the window arrives through the event loop, so advancing the clock alone is not
    // enough to see it.
    ASSERT_TRUE(test::waitUntil([&] { return !notices.notices().isEmpty(); }));
    EXPECT_TRUE(notices.has(feedback::Kind::infoSnackbar, "Debt Reminder for Ali", "You have outstanding balances"));
    EXPECT_TRUE(desktop->shown.isEmpty());
    EXPECT_TRUE(service->pending().isEmpty());

    // The same service is used on, which shows that availability is asked for with each request
    // and not remembered from start-up.
    desktop->available = true;
    EXPECT_FALSE(schedule(*service, 10, now().addSecs(60)).inWindowOnly);
}

TEST_F(NotificationServiceTest, ATappedNotificationLogsItsPayload)
{
    auto service = makeService();
    test::LogCapture log;
    lastPresenter->tap(QStringLiteral("42"));
    lastPresenter->tap(QString());
    // Two taps but one line: a notification without a payload logs nothing.
    EXPECT_EQ(log.count(QStringLiteral("NOTIFICATION PAYLOAD: ")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("NOTIFICATION PAYLOAD: 42")));
}

} // namespace
