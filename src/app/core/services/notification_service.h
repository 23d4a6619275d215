#pragma once
// Local notifications: the one-shot contact reminders of the personal ledger, and the
// desktop's notification presenter that every notification of the program goes through. The
// reminders are kept by the alarm scheduler under this service's own namespace and put on
// screen when their time comes (at the next launch when the program was not running).
#include "app/core/services/notification_presenter.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class AlarmScheduler;

struct ScheduledNotification {
    LocalNotification notification;
    QDateTime time; // local time
};

// The outcome of a request to the notification layer; `error` says why it failed.
struct NotificationResult {
    bool ok = false;
    QString error;
    // Scheduled, but the desktop cannot show notifications: it will show inside the window,
    // when the program is running at its time or is next started.
    bool inWindowOnly = false;
    explicit operator bool() const { return ok; }
};

class NotificationService : public QObject
{
    Q_OBJECT
public:
    // The process's single instance, created at first use.
    static NotificationService &instance();
    // Replaces the process's instance (not owned); nullptr restores it.
    static void setInstance(NotificationService *service);

    // The namespace of this service's reminders in the alarm scheduler.
    static inline const QString kAlarmOwner = QStringLiteral("notifications");

    // Over `scheduler`, with the desktop's presenter, or with `presenter` when one is given.
    explicit NotificationService(AlarmScheduler &scheduler, std::unique_ptr<NotificationPresenter> presenter = {},
                                 QObject *parent = nullptr);
    ~NotificationService() override;

    // Prepares the presenter and starts the alarm scheduler: alarms whose time passed while
    // the program was closed are shown now.
    QCoro::Task<bool> initialize();
    bool isInitialised() const { return m_initialised; }

    // Shows the notification at `time` (a local date-time; a time already past shows it at
    // once). The same id replaces a reminder scheduled before. When the desktop cannot show
    // notifications it is scheduled all the same and shown inside the window (the result
    // says so). Fails when the service is not initialised or when the schedule cannot be
    // saved; nothing is scheduled then.
    QCoro::Task<NotificationResult> scheduleNotification(int id, QString title, QString body, QDateTime time, QString payload);
    // Forgets a scheduled reminder; false when there was none with that id.
    bool cancelNotification(int id);
    // Shows a notification now; fails when the desktop cannot show notifications.
    NotificationResult showNotification(int id, const QString &title, const QString &body, const QString &payload);

    // The reminders still to show, soonest first.
    QList<ScheduledNotification> pending() const;
    // The file the schedule is kept in.
    static QString scheduleFile();

private:
    void onTapped(const QString &payload);

    AlarmScheduler &m_scheduler;
    std::unique_ptr<NotificationPresenter> m_presenter;
    bool m_initialised = false;
};
