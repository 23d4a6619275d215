/*
 * Holds the draft of one reminder for a QML form and turns it into an add or an update call on
 * ReminderController. An id given at construction makes it an edit form, which decides the date
 * bounds and whether a past time is refused. Picked days and times both pass through
 * selectExisting, which settles them on a real local time before setSelected stores it. save
 * checks the draft, hands it over and then navigates back.
 */
#include "app/modules/reminder/controllers/reminder_form_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/pickers.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "kit/clock.h"
#include "kit/property.h"
#include "kit/translations.h"


namespace {

// Turns empty text back into no value, undoing the value_or(QString()) by which the edit form
// flattens the optional link fields.
std::optional<QString> unlessEmpty(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

} // namespace

ReminderFormController::ReminderFormController(ReminderController &reminders, const QDateTime &now, QObject *parent)
    : QObject(parent), m_reminders(reminders), m_selected(now)
{
}

ReminderFormController::ReminderFormController(ReminderController &reminders, const ReminderModel &reminder, QObject *parent)
    : QObject(parent), m_reminders(reminders), m_editedId(reminder.id), m_title(reminder.title), m_description(reminder.description),
      m_selected(reminder.dateTime), m_repeatType(reminder.repeatType), m_linkType(reminder.linkType.value_or(QString())),
      m_linkId(reminder.linkId.value_or(QString()))
{
}

void ReminderFormController::setTitle(const QString &title) { kit::assign(this, m_title, title, &ReminderFormController::titleChanged); }

void ReminderFormController::setDescription(const QString &description)
{
    kit::assign(this, m_description, description, &ReminderFormController::descriptionChanged);
}

QStringList ReminderFormController::repeatValues()
{
    return {QStringLiteral("none"), QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("yearly")};
}

QStringList ReminderFormController::repeatLabels()
{
    // Keeps the order of repeatValues: the index picked among these labels selects the value at
    // the same position.
    return {QStringLiteral("بدون تكرار"), QStringLiteral("يومي"), QStringLiteral("أسبوعي"), QStringLiteral("شهري"), QStringLiteral("سنوي")};
}

// Gives 2 for "weekly", and -1 for a repeat type that is not in the list.
int ReminderFormController::repeatIndex() const { return int(repeatValues().indexOf(m_repeatType)); }

void ReminderFormController::setRepeatIndex(int index)
{
    const QStringList values = repeatValues();
    // An index outside the list is ignored, so a -1 written back from repeatIndex leaves the
    // stored type as it was.
    if (index >= 0 && index < values.size())
        kit::assign(this, m_repeatType, values.at(index), &ReminderFormController::repeatTypeChanged);
}

std::pair<QDate, QDate> ReminderFormController::dateBounds(const QDateTime &now) const
{
    if (isEdit())
        return {now.date().addDays(-365), QDate(2101, 1, 1)};
    return {now.date(), QDate(2100, 1, 1)};
}

QCoro::Task<void> ReminderFormController::runDatePicker()
{
    // The form can be destroyed while the picker is open. The guarded pointer turns null then and
    // must be tested before a member is touched.
    const QPointer<ReminderFormController> self(this);
    const auto [first, last] = dateBounds(kit::Clock::instance().now());
    // The leading :: reaches the free function; without it the lookup would stop at the member
    // pickDate, which takes no arguments.
    const std::optional<QDate> day = co_await ::pickDate(first, last, m_selected.date());
    if (self && day)
        chooseDate(*day);
}

QCoro::Task<void> ReminderFormController::runTimePicker()
{
    const QPointer<ReminderFormController> self(this);
    const std::optional<QTime> time = co_await ::pickTime(m_selected.time());
    if (self && time)
        chooseTime(time->hour(), time->minute());
}

void ReminderFormController::chooseDate(QDate day)
{
    // Rebuilding the time from hour and minute drops the seconds of the starting moment: 14:05:37
    // becomes 14:05:00.
    if (day.isValid())
        selectExisting(day, QTime(m_selected.time().hour(), m_selected.time().minute()));
}

void ReminderFormController::chooseTime(int hour, int minute)
{
    const QTime time(hour, minute);
    // An hour or minute out of range, such as 24:00, gives an invalid QTime and changes nothing.
    if (time.isValid())
        selectExisting(m_selected.date(), time);
}

void ReminderFormController::selectExisting(QDate day, QTime time)
{
    bool moved = false;
    const QDateTime selected = ReminderModel::existingLocalTime(day, time, &moved);
    // A combination without a valid moment is dropped silently and the earlier selection stays.
    if (!selected.isValid())
        return;
    setSelected(selected);
    if (moved) {
        // The clocks skip the picked time that day: the reminder goes off at the first time after it.
        const QString message = kit::Translations::fill(feedback::translate(QStringLiteral("reminder_time_skipped")),
                                                        {{QStringLiteral("time"), selected.toString(QStringLiteral("HH:mm"))}});
        feedback::infoSnackbar(feedback::translate(QStringLiteral("warning")), message);
    }
}

void ReminderFormController::setSelected(const QDateTime &selected)
{
    kit::assign(this, m_selected, selected, &ReminderFormController::selectedDateTimeChanged);
}

bool ReminderFormController::save()
{
    if (m_title.isEmpty()) {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("الرجاء إدخال عنوان التذكير"));
        return false;
    }
    // A day and time that name no moment (none is picked that way, but nothing is stored without
    // its time).
    if (!m_selected.isValid()) {
        feedback::warningSnackbar(QStringLiteral("خطأ في الوقت"), feedback::translate(QStringLiteral("reminder_time_invalid")));
        return false;
    }
    if (isEdit()) {
        // The form has no setters for the link, so an edited reminder's link goes back unchanged,
        // with empty parts as no value.
        ReminderModel edited{*m_editedId, m_title, m_description, m_selected, m_repeatType, unlessEmpty(m_linkType), unlessEmpty(m_linkId)};
        m_reminders.updateReminder(std::move(edited));
    } else {
        // The clock is read again because time passes while the form is open: one opened at 10:00
        // and left on that time is refused at 10:01. Edits skip this check, so a reminder already
        // past can still be changed.
        if (m_selected < kit::Clock::instance().now()) {
            feedback::warningSnackbar(QStringLiteral("خطأ في الوقت"), QStringLiteral("لا يمكن تحديد وقت في الماضي"));
            return false;
        }
        m_reminders.addReminder(m_title, m_description, m_selected, m_repeatType, unlessEmpty(m_linkType), unlessEmpty(m_linkId));
    }
    nav::back();
    return true;
}
