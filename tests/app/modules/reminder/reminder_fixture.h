#pragma once
// Reminders over the stores of a test, with the alarm scheduler and the notification service
// of one run of the program on virtual time (TZ=UTC), and a desktop that records what it shows.
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "app/modules/reminder/controllers/reminder_alarms.h"
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace reminder_test {

class RecordingDesktop : public NotificationPresenter
{
public:
    struct Shown {
        LocalNotification notification;
        QDateTime at;
    };
    struct Record {
        bool available = true;
        QList<Shown> shown;
    };
    explicit RecordingDesktop(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
    bool isAvailable() const override { return m_record->available; }
    bool show(const LocalNotification &notification, QString *) override
    {
        m_record->shown.append({notification, kit::Clock::instance().now()});
        return true;
    }

private:
    std::shared_ptr<Record> m_record;
};

// What one run of the program has: its scheduler and notification service, the reminders'
// callback registered as start-up does.
struct ProgramRun {
    explicit ProgramRun(std::shared_ptr<RecordingDesktop::Record> desktop)
        : notifications(scheduler, std::make_unique<RecordingDesktop>(std::move(desktop)))
    {
        NotificationService::setInstance(&notifications);
        ReminderAlarms::registerCallback(scheduler);
        test::run(notifications.initialize());
    }
    ~ProgramRun() { NotificationService::setInstance(nullptr); }

    AlarmScheduler scheduler;
    NotificationService notifications;
};

// Local time is `zone` while alive, then what it was before.
struct LocalZone {
    explicit LocalZone(const char *zone) : previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;
    ~LocalZone()
    {
        if (previous.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", previous);
        tzset();
    }
    QByteArray previous;
};

// Local time is UTC while alive (set before the clock and the stores are made).
struct UtcZone : LocalZone {
    UtcZone() : LocalZone("UTC") {}
};

class ReminderFixture : public ::testing::Test, private UtcZone
{
protected:
    // A controller over the test's store and the run's scheduler; ids "id-1", "id-2", ...
    std::unique_ptr<ReminderController> makeController(ProgramRun &run)
    {
        auto controller = std::make_unique<ReminderController>(env.keyValue(), run.scheduler,
                                                               [this] { return QStringLiteral("id-%1").arg(++m_nextId); });
        controller->onInit();
        return controller;
    }
    QDateTime now() const { return kit::Clock::instance().now(); }

    test::AppEnvironment env;
    test::VirtualTime time; // 2026-01-01 09:00
    std::shared_ptr<RecordingDesktop::Record> desktop = std::make_shared<RecordingDesktop::Record>();
    int m_nextId = 0;
};

} // namespace reminder_test
