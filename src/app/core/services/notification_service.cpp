/*
 * Keeps reminders as alarms in the scheduler and shows them when they fire. scheduleNotification
 * packs title, body and payload into the alarm's parameters; the handler set by initialize unpacks
 * them and calls showNotification, and falls back to a snackbar when that fails. initialize has to
 * run before anything can be scheduled.
 */
#include "app/core/services/notification_service.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/alarm_scheduler.h"
#include "kit/log.h"

namespace {

QString text(const kit::Json &params, const char *key)
{
    // A missing key or a value that is not a string gives an empty text, so an odd saved alarm
    // does not throw here.
    return params.contains(key) && params[key].is_string() ? kit::fromStd(params[key].get<std::string>()) : QString();
}

} // namespace

namespace {
NotificationService *replacement = nullptr;
}

NotificationService &NotificationService::instance()
{
    // Checked on each call, so the replacement takes effect at once and the process's own instance
    // is neither created nor destroyed by it.
    if (replacement)
        return *replacement;
    static NotificationService *service = new NotificationService(AlarmScheduler::instance()); // lives as long as the process
    return *service;
}

void NotificationService::setInstance(NotificationService *service) { replacement = service; }

NotificationService::NotificationService(AlarmScheduler &scheduler, std::unique_ptr<NotificationPresenter> presenter, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_presenter(std::move(presenter))
{
}

NotificationService::~NotificationService()
{
    // The handler captures this, so it must not stay in the scheduler after the service is gone.
    if (m_initialised)
        m_scheduler.setHandler(kAlarmOwner, {});
}

QString NotificationService::scheduleFile() { return AlarmScheduler::defaultFile(); }

QCoro::Task<bool> NotificationService::initialize()
{
    // Time zones come with Qt; only the presenter and the schedule need preparing.
    if (!m_presenter)
        m_presenter = makeDesktopNotificationPresenter();
    // The unique connection keeps a second initialize from logging each tap twice.
    connect(m_presenter.get(), &NotificationPresenter::tapped, this, &NotificationService::onTapped, Qt::UniqueConnection);
    // Set before start(), so that alarms already due find a handler.
    m_scheduler.setHandler(kAlarmOwner, [this](int id, const kit::Json &params) {
        const QString title = text(params, "title"), body = text(params, "body");
        const NotificationResult shown = showNotification(id, title, body, text(params, "payload"));
        if (!shown) {
            // What the desktop cannot show, the window does.
            KIT_LOG(lcNotifications, QStringLiteral("Notification %1 shown in the window: %2").arg(id).arg(shown.error));
            feedback::infoSnackbar(title, body);
        }
    });
    m_initialised = true;
    m_scheduler.start();
    co_return true;
}

void NotificationService::onTapped(const QString &payload)
{
    if (!payload.isEmpty())
        KIT_LOG(lcNotifications, QStringLiteral("NOTIFICATION PAYLOAD: ") + payload);
}

QCoro::Task<NotificationResult> NotificationService::scheduleNotification(int id, QString title, QString body, QDateTime time,
                                                                          QString payload)
{
    if (!m_initialised)
        co_return NotificationResult{false, QStringLiteral("notifications are not initialised")};
    if (!time.isValid())
        co_return NotificationResult{false, QStringLiteral("the reminder has no valid time")};
    // The three keys are the ones the handler and pending() read back; a renamed key would come
    // back as an empty text.
    const kit::Json params{{"title", kit::toStd(title)}, {"body", kit::toStd(body)}, {"payload", kit::toStd(payload)}};
    if (!m_scheduler.armOneShot(kAlarmOwner, id, time, params))
        co_return NotificationResult{false, QStringLiteral("the reminder could not be saved")};
    // The third field is inWindowOnly. It reflects the desktop at this moment; availability is
    // asked again when the alarm fires.
    co_return NotificationResult{true, {}, !m_presenter->isAvailable()};
}

bool NotificationService::cancelNotification(int id) { return m_scheduler.cancel(kAlarmOwner, id); }

NotificationResult NotificationService::showNotification(int id, const QString &title, const QString &body, const QString &payload)
{
    // Without a presenter passed to the constructor, there is none until initialize has made one.
    if (!m_presenter)
        return {false, QStringLiteral("notifications are not initialised")};
    if (!m_presenter->isAvailable())
        return {false, QStringLiteral("this desktop cannot show notifications")};
    QString error;
    if (!m_presenter->show({id, title, body, payload}, &error))
        return {false, error};
    return {true, {}};
}

QList<ScheduledNotification> NotificationService::pending() const
{
    QList<ScheduledNotification> schedule;
    for (const ScheduledAlarm &alarm : m_scheduler.pending(kAlarmOwner))
        schedule.append({{alarm.id, text(alarm.params, "title"), text(alarm.params, "body"), text(alarm.params, "payload")}, alarm.time});
    return schedule;
}
