#pragma once
// The reminders: the list in the order they were added, kept under "reminders" in the
// key-value store and written back whole after every change, and their alarms armed and
// cancelled with each add, edit and delete. Once the reminders screen has been opened the
// controller stays for the rest of the run.
#include "app/data/models/reminder/reminder_model.h"
#include "app/modules/reminder/controllers/linkables_controller.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class AlarmScheduler;
namespace kit {
class KeyValueStore;
}

class ReminderController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the reminders' binding registers it")
    // Rows: reminderId, title, description, dateTimeText, repeatType, linkType, linkId.
    Q_PROPERTY(kit::ListModelBase *reminders READ reminders CONSTANT)
    // Changes with every change of the list (a screen that shows one reminder depends on it).
    Q_PROPERTY(int revision READ revision NOTIFY remindersChanged)
    // The link targets of the reminders screen while it is open, else null.
    Q_PROPERTY(LinkablesController *linkables READ linkables NOTIFY linkablesChanged)
public:
    static inline const QString kStoreKey = QStringLiteral("reminders");

    // `makeId` gives the id of a new reminder (a random UUID unless a test says otherwise).
    ReminderController(kit::KeyValueStore &store, AlarmScheduler &scheduler, std::function<QString()> makeId = {});
    ~ReminderController() override;

    void onInit() override { loadReminders(); }

    // Replaces the list with what the store holds; an element that does not read is skipped
    // and logged. Without the key the list stays as it is.
    void loadReminders();
    // Writes the whole list under "reminders".
    void saveReminders();

    // Appends the new reminder, stores the list, then arms its alarms.
    QCoro::Task<void> addReminder(QString title, QString description, QDateTime dateTime, QString repeatType,
                                  std::optional<QString> linkType, std::optional<QString> linkId);
    // Cancels the alarms of the reminder's id and arms those of the new values; then puts the
    // record in place of the one with its id and stores the list. Nothing is stored when no
    // reminder has that id.
    QCoro::Task<void> updateReminder(ReminderModel reminder);
    // Cancels the reminder's alarms, removes it and stores the list.
    Q_INVOKABLE void deleteReminder(const QString &id);

    kit::RecordListModel<ReminderModel> *reminders() const { return m_reminders.get(); }
    const QList<ReminderModel> &items() const { return m_reminders->items(); }
    std::optional<ReminderModel> find(const QString &id) const;
    int revision() const { return m_revision; }
    LinkablesController *linkables() const { return m_linkables; }
    void setLinkables(LinkablesController *linkables);

    // The reminder as a screen shows it (the row's roles plus repeatLabel); empty when none has the id.
    Q_INVOKABLE QVariantMap reminder(const QString &id) const;

    // The screens pushed above the list, each closing back to the one that opened it.
    Q_INVOKABLE void openDetails(const QString &id);
    Q_INVOKABLE void openAdd();
    Q_INVOKABLE void openEdit(const QString &id);
    // Asks "حذف التذكير" and deletes on "نعم"; then, with `thenBack`, closes the screen on top.
    Q_INVOKABLE void confirmDelete(const QString &id, bool thenBack = false);

    // "yyyy-MM-dd – HH:mm", as both screens show a reminder's date and time.
    static QString dateTimeText(const QDateTime &dateTime);
    // The details screen's label of a repeat type.
    static QString repeatLabel(const QString &repeatType);

Q_SIGNALS:
    void remindersChanged();
    void linkablesChanged();

private:
    QCoro::Task<void> openForm(QString editedId);
    QCoro::Task<void> askAndDelete(QString id, bool thenBack);
    void changed();

    kit::KeyValueStore &m_store;
    AlarmScheduler &m_scheduler;
    std::function<QString()> m_makeId;
    std::unique_ptr<kit::RecordListModel<ReminderModel>> m_reminders;
    QPointer<LinkablesController> m_linkables;
    int m_revision = 0;
};
