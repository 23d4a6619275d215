/*
 * Keeps the reminder list in memory and carries each change through to the screens, the store and
 * the alarm scheduler. Edits from the forms and confirmed deletes end in the add, update and
 * delete methods, which change the model, announce it through changed() and then write the whole
 * list. Loading only fills the list and arms nothing, since armed alarms belong to the scheduler.
 * The link targets are borrowed and may vanish while this controller lives on, so they are held by
 * a guarded pointer.
 */
#include "app/modules/reminder/controllers/reminder_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/feedback_dialogs.h"
#include "app/modules/reminder/controllers/linkables_controller.h"
#include "app/modules/reminder/controllers/reminder_alarms.h"
#include "app/modules/reminder/controllers/reminder_form_controller.h"
#include "app/routes/app_pages.h"
#include "kit/clock.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/router.h"

#include <QUuid>

namespace {

// An absent link becomes an invalid QVariant, which QML sees as undefined and not as an empty
// text.
QVariant optionalText(const std::optional<QString> &value) { return value ? QVariant(*value) : QVariant(); }

std::unique_ptr<kit::RecordListModel<ReminderModel>> makeList()
{
    using Role = kit::RecordListModel<ReminderModel>::Role;
    return std::make_unique<kit::RecordListModel<ReminderModel>>(QList<Role>{
        {"reminderId", [](const ReminderModel &r) { return QVariant(r.id); }},
        {"title", [](const ReminderModel &r) { return QVariant(r.title); }},
        {"description", [](const ReminderModel &r) { return QVariant(r.description); }},
        {"dateTimeText", [](const ReminderModel &r) { return QVariant(ReminderController::dateTimeText(r.dateTime)); }},
        {"repeatType", [](const ReminderModel &r) { return QVariant(r.repeatType); }},
        {"linkType", [](const ReminderModel &r) { return optionalText(r.linkType); }},
        {"linkId", [](const ReminderModel &r) { return optionalText(r.linkId); }},
    });
}

// "AddReminderView" becomes "modules/reminder/views/AddReminderView.qml", so the name must match
// the file name exactly.
QUrl view(const char *name) { return AppPages::page(QStringLiteral("modules/reminder/views/%1.qml").arg(QLatin1String(name))); }

} // namespace

ReminderController::ReminderController(kit::KeyValueStore &store, AlarmScheduler &scheduler, std::function<QString()> makeId)
    : m_store(store), m_scheduler(scheduler), m_makeId(std::move(makeId)), m_reminders(makeList())
{
    if (!m_makeId)
        m_makeId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

ReminderController::~ReminderController() = default;

void ReminderController::loadReminders()
{
    const kit::Json stored = m_store.read(kStoreKey);
    // Null is how a missing key shows here; returning early also means no change is signalled.
    if (stored.is_null())
        return;
    QList<ReminderModel> reminders;
    // A stored value that is not a list leaves the local list empty, and that empty list still
    // replaces the one in memory. Nothing is written back during loading.
    if (!stored.is_array()) {
        KIT_LOG(lcReminders, QStringLiteral("The stored reminders are not a list and are not read"));
    } else {
        for (const kit::Json &element : stored) {
            if (std::optional<ReminderModel> reminder = ReminderModel::fromMap(element))
                reminders.append(*reminder);
            else
                KIT_LOG(lcReminders, QStringLiteral("A stored reminder could not be read and is skipped"));
        }
    }
    m_reminders->replace(reminders);
    changed();
}

void ReminderController::saveReminders()
{
    kit::Json list = kit::Json::array();
    for (const ReminderModel &reminder : items())
        list.push_back(reminder.toMap());
    // A failed write is only logged: the list in memory and the alarms keep the change, and the
    // next save writes the full list again.
    if (!m_store.write(kStoreKey, list))
        KIT_LOG(lcReminders, QStringLiteral("The reminders could not be written to the store"));
}

QCoro::Task<void> ReminderController::addReminder(QString title, QString description, QDateTime dateTime, QString repeatType,
                                                  std::optional<QString> linkType, std::optional<QString> linkId)
{
    if (!dateTime.isValid()) {
        KIT_LOG(lcReminders, QStringLiteral("A reminder without a valid time is not added"));
        co_return;
    }
    // The values are matched to the model's fields by position. Several neighbours are plain
    // texts, so reordering those fields would still compile and swap their contents.
    ReminderModel reminder{m_makeId(), title, description, dateTime, repeatType, linkType, linkId};
    m_reminders->append(reminder);
    // Screens are told before the write, so they show the new reminder even if storing it fails.
    changed();
    saveReminders();
    ReminderAlarms::arm(m_scheduler, reminder);
    co_return;
}

QCoro::Task<void> ReminderController::updateReminder(ReminderModel reminder)
{
    // The stored reminder and its alarms stay as they are rather than lose their time.
    if (!reminder.dateTime.isValid()) {
        KIT_LOG(lcReminders, QStringLiteral("A reminder without a valid time is not stored: ") + reminder.id);
        co_return;
    }
    // Cancelling comes first because arm() touches N + 1 only for a repeating reminder. When an
    // edit changes "daily" to no repeat, the old repeating alarm would otherwise go on ringing.
    ReminderAlarms::cancel(m_scheduler, reminder.id);
    ReminderAlarms::arm(m_scheduler, reminder);
    const auto &list = items();
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).id == reminder.id) {
            // Replacing the row in place keeps the reminder's position in the list. The loop ends
            // here, so it never goes on over a list it has just changed.
            m_reminders->set(row, reminder);
            changed();
            saveReminders();
            co_return;
        }
    }
    KIT_LOG(lcReminders, QStringLiteral("No reminder to update has the id ") + reminder.id);
}

void ReminderController::deleteReminder(const QString &id)
{
    // Needs only the id, so it works whether or not the list holds the reminder. The signal and
    // the write below also happen when nothing was removed.
    ReminderAlarms::cancel(m_scheduler, id);
    m_reminders->removeIf([&id](const ReminderModel &r) { return r.id == id; });
    changed();
    saveReminders();
}

std::optional<ReminderModel> ReminderController::find(const QString &id) const
{
    for (const ReminderModel &reminder : items()) {
        if (reminder.id == id)
            return reminder;
    }
    return std::nullopt;
}

void ReminderController::setLinkables(LinkablesController *linkables)
{
    if (m_linkables == linkables)
        return;
    // Without this, the end of a loader that has already been replaced would still announce a
    // change.
    if (m_linkables)
        disconnect(m_linkables, &QObject::destroyed, this, nullptr);
    m_linkables = linkables;
    // Qt clears guarded pointers before it emits destroyed, so whoever reads linkables() on this
    // signal already gets null.
    if (linkables)
        connect(linkables, &QObject::destroyed, this, &ReminderController::linkablesChanged);
    Q_EMIT linkablesChanged();
}

QVariantMap ReminderController::reminder(const QString &id) const
{
    const std::optional<ReminderModel> found = find(id);
    if (!found)
        return {};
    return {
        {QStringLiteral("reminderId"), found->id},
        {QStringLiteral("title"), found->title},
        {QStringLiteral("description"), found->description},
        {QStringLiteral("dateTimeText"), dateTimeText(found->dateTime)},
        {QStringLiteral("repeatType"), found->repeatType},
        {QStringLiteral("repeatLabel"), repeatLabel(found->repeatType)},
        {QStringLiteral("linkType"), optionalText(found->linkType)},
        {QStringLiteral("linkId"), optionalText(found->linkId)},
    };
}

void ReminderController::openDetails(const QString &id)
{
    if (kit::Router *router = nav::router())
        router->pushForResult(view("ReminderDetailsView"), this, id);
}

void ReminderController::openAdd() { openForm({}); }

void ReminderController::openEdit(const QString &id) { openForm(id); }

QCoro::Task<void> ReminderController::openForm(QString editedId)
{
    // The router is looked up first, so no form is built when there is nowhere to show it.
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    std::unique_ptr<ReminderFormController> form;
    // An empty id stands for a new reminder, so openEdit with an empty text opens the add form
    // too. A filled id that no reminder has opens nothing.
    if (editedId.isEmpty()) {
        form = std::make_unique<ReminderFormController>(*this, kit::Clock::instance().now());
    } else if (const std::optional<ReminderModel> reminder = find(editedId)) {
        form = std::make_unique<ReminderFormController>(*this, *reminder);
    } else {
        co_return;
    }
    // The page is chosen before the form is moved into the router, as the pointer is empty
    // afterwards. Nothing follows the await, so this controller need not outlive the screen.
    const QUrl page = view(form->isEdit() ? "EditReminderView" : "AddReminderView");
    co_await router->pushOwnedForResult(page, std::move(form));
}

void ReminderController::confirmDelete(const QString &id, bool thenBack) { askAndDelete(id, thenBack); }

// The id is taken by value: the caller's reference may be gone by the time the user answers.
QCoro::Task<void> ReminderController::askAndDelete(QString id, bool thenBack)
{
    QPointer<ReminderController> self(this);
    // Taken before the question opens, so leaving later concerns the screen that was on top when
    // the user asked to delete.
    const nav::Screen details = nav::Screen::onTop();
    const QString title = QStringLiteral("حذف التذكير");
    const QString question = QStringLiteral("هل أنت متأكد من حذف هذا التذكير؟");
    const QString yes = QStringLiteral("نعم");
    const QString cancel = QStringLiteral("إلغاء");
    // The answer is awaited first and self is tested after it, because the controller may have
    // been destroyed while the question was open.
    if (!co_await askConfirmation(title, question, yes, cancel) || !self)
        co_return;
    deleteReminder(id);
    if (thenBack)
        details.leave();
}

QString ReminderController::dateTimeText(const QDateTime &dateTime)
{
    // Hours run from 00 to 23, so five past two in the afternoon shows as 14:05. An invalid time
    // leaves only the dash.
    return dateTime.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" – ") + dateTime.toString(QStringLiteral("HH:mm"));
}

QString ReminderController::repeatLabel(const QString &repeatType)
{
    if (repeatType == QLatin1String("daily"))
        return QStringLiteral("يومي");
    if (repeatType == QLatin1String("weekly"))
        return QStringLiteral("أسبوعي");
    if (repeatType == QLatin1String("monthly"))
        return QStringLiteral("شهري");
    if (repeatType == QLatin1String("yearly"))
        return QStringLiteral("سنوي");
    // Any other text is labelled as a single occurrence, in step with periodSeconds, which returns
    // 0 for the same texts. A new repeat type has to be added in both places.
    return QStringLiteral("مرة واحدة");
}

void ReminderController::changed()
{
    // The number is raised before the signal, so a binding that re-reads it finds a new value.
    // Code that alters the list has to call this method itself.
    ++m_revision;
    Q_EMIT remindersChanged();
}
