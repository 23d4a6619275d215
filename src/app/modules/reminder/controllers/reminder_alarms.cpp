/*
 * Turns a reminder into scheduler entries and shows them when they fall due. Everything is derived
 * from the reminder's id and values, with no table of armed alarms, so cancelling needs only the
 * id. Title and body travel in the parameters, which lets the callback work without the reminder
 * list. The callback has to be registered with the scheduler for these alarms to be shown.
 */
#include "app/modules/reminder/controllers/reminder_alarms.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "app/data/models/reminder/reminder_model.h"
#include "kit/log.h"

Q_LOGGING_CATEGORY(lcReminders, "qalvorin.reminders")

namespace ReminderAlarms {

int alarmNumber(const QString &id)
{
    // Unsigned 32-bit arithmetic wraps on overflow, which the hash relies on. An empty id skips
    // the loop and yields 2166136261 - 2147483647 = 18652614.
    quint32 hash = 2166136261u;
    for (const char byte : id.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // The largest result is 2147483646, so the repeating alarm's number + 1 still fits a signed
    // int.
    return int(hash % 2147483647u);
}

kit::Json alarmParams(const ReminderModel &reminder)
{
    const QString body = reminder.description.isEmpty() ? QStringLiteral("لديك تذكير جديد") : reminder.description;
    return kit::Json{{"title", kit::toStd(reminder.title)}, {"body", kit::toStd(body)}, {"payload", kit::toStd(reminder.id)}};
}

qint64 periodSeconds(const QString &repeatType)
{
    if (repeatType == QLatin1String("daily"))
        return 86400;
    if (repeatType == QLatin1String("weekly"))
        return 604800;
    // Months and years are fixed at 30 and 365 days: a monthly alarm on day 1 of a 31-day month
    // comes back on day 31.
    if (repeatType == QLatin1String("monthly"))
        return 2592000;
    if (repeatType == QLatin1String("yearly"))
        return 31536000;
    return 0;
}

void arm(AlarmScheduler &scheduler, const ReminderModel &reminder)
{
    const int number = alarmNumber(reminder.id);
    const kit::Json params = alarmParams(reminder);
    scheduler.armOneShot(kOwner, number, reminder.dateTime, params);
    // The one-time alarm covers the first date, so a daily reminder rings under N today and under
    // N + 1 from tomorrow.
    if (const qint64 period = periodSeconds(reminder.repeatType))
        scheduler.armPeriodic(kOwner, number + 1, reminder.dateTime.addSecs(period), period, params);
}

void cancel(AlarmScheduler &scheduler, const QString &reminderId)
{
    const int number = alarmNumber(reminderId);
    scheduler.cancel(kOwner, number);
    scheduler.cancel(kOwner, number + 1);
}

void registerCallback(AlarmScheduler &scheduler)
{
    scheduler.setHandler(kOwner, [](int id, const kit::Json &params) { showNotificationCallback(id, params); });
}

} // namespace ReminderAlarms

QCoro::Task<void> showNotificationCallback(int id, kit::Json params)
{
    // A parameter that is there but not text: nothing is shown.
    const auto text = [&params](const char *key, const QString &fallback) -> std::optional<QString> {
        if (!params.is_object() || !params.contains(key) || params[key].is_null())
            return fallback;
        // Null counts as absent and takes the fallback, but a number such as 5 gives nullopt and
        // stops the notification below.
        if (!params[key].is_string())
            return std::nullopt;
        return kit::fromStd(params[key].get<std::string>());
    };
    const std::optional<QString> title = text("title", QStringLiteral("تذكير"));
    const std::optional<QString> body = text("body", QStringLiteral("لديك تذكير جديد."));
    if (!title || !body) {
        KIT_LOG(lcReminders, QStringLiteral("Alarm %1 has a title or body that is not text and shows nothing").arg(id));
        co_return;
    }
    const NotificationResult shown = NotificationService::instance().showNotification(id, *title, *body, QString());
    if (!shown) {
        KIT_LOG(lcReminders, QStringLiteral("Alarm %1 shown in the window: %2").arg(id).arg(shown.error));
        feedback::infoSnackbar(*title, *body);
    }
    co_return;
}
