#pragma once
// The alarms of a reminder. Each reminder owns two alarm numbers, N for its one-time alarm at
// its date and N + 1 for its repeating alarm, which first runs one period later. N comes from
// the reminder's id and is the same in every run of the program, so a later run finds the
// alarms an earlier one armed. The alarms live in the alarm scheduler under their own
// namespace; when one is due the scheduler calls showNotificationCallback.
#include "kit/json.h"

#include <QLoggingCategory>
#include <QString>
#include <qcoro/qcorotask.h>

class AlarmScheduler;
struct ReminderModel;

// Reminders: the store, their alarms and their notifications.
Q_DECLARE_LOGGING_CATEGORY(lcReminders)

namespace ReminderAlarms {

// The reminders' namespace in the alarm scheduler.
inline const QString kOwner = QStringLiteral("reminders");

// FNV-1a (32 bits) over the id's UTF-8, modulo 2^31 - 1: at least 0 and below 2^31 - 1, so
// that N and N + 1 are both valid notification ids.
int alarmNumber(const QString &id);
// {"title", "body", "payload"}: the body is the description, or a default when it is empty;
// the payload is the reminder's id.
kit::Json alarmParams(const ReminderModel &reminder);
// The fixed period of the repeating alarm in seconds; 0 for "none" and anything unknown.
qint64 periodSeconds(const QString &repeatType);

// Arms the one-time alarm and, for a repeating reminder, the repeating one.
void arm(AlarmScheduler &scheduler, const ReminderModel &reminder);
// Cancels N and N + 1, whatever the reminder's repeat type.
void cancel(AlarmScheduler &scheduler, const QString &reminderId);

// Makes showNotificationCallback the one that shows the reminders' due alarms.
void registerCallback(AlarmScheduler &scheduler);

} // namespace ReminderAlarms

// A reminder's alarm is due: shows a notification with the alarm number as its id and the
// parameters' title and body (defaults when they are absent or null). It reads nothing but
// its arguments. Without a desktop notification service the text shows as an info snackbar.
QCoro::Task<void> showNotificationCallback(int id, kit::Json params);
