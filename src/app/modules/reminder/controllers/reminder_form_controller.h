#pragma once
// The add and edit forms of a reminder: the title, the description, the date and time, the
// repeat type, and the link the edited reminder keeps. Saving hands the reminder to
// ReminderController without waiting for it and closes the form.
#include "app/data/models/reminder/reminder_model.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class ReminderController;

class ReminderFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the reminders' controller opens it")
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY selectedDateTimeChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY selectedDateTimeChanged)
    Q_PROPERTY(QString repeatType READ repeatType NOTIFY repeatTypeChanged)
    Q_PROPERTY(int repeatIndex READ repeatIndex WRITE setRepeatIndex NOTIFY repeatTypeChanged)
    Q_PROPERTY(QStringList repeatLabels READ repeatLabels CONSTANT)
public:
    // The add form, starting at `now`.
    ReminderFormController(ReminderController &reminders, const QDateTime &now, QObject *parent = nullptr);
    // The edit form of `reminder`.
    ReminderFormController(ReminderController &reminders, const ReminderModel &reminder, QObject *parent = nullptr);

    bool isEdit() const { return m_editedId.has_value(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QDateTime selectedDateTime() const { return m_selected; }
    QString dateText() const { return m_selected.toString(QStringLiteral("yyyy-MM-dd")); }
    QString timeText() const { return m_selected.toString(QStringLiteral("HH:mm")); }
    QString repeatType() const { return m_repeatType; }
    int repeatIndex() const;
    void setRepeatIndex(int index);
    static QStringList repeatValues();
    static QStringList repeatLabels();

    // The days the date picker offers, as the picker opens at `now`: from today to 1 January
    // 2100 on the add form, from 365 days back to 1 January 2101 on the edit form.
    std::pair<QDate, QDate> dateBounds(const QDateTime &now) const;
    // Opens the date picker (the bounds above, on the selected day) or the time picker (on the
    // selected hour and minute); a dismissed picker changes nothing.
    Q_INVOKABLE void pickDate() { runDatePicker(); }
    Q_INVOKABLE void pickTime() { runTimePicker(); }

    // The picked day at the hour and minute chosen before; seconds zero.
    void chooseDate(QDate day);
    // The chosen day at the picked hour and minute; seconds zero.
    // Either way a time the clocks skip that day becomes the first time after it, and a
    // snackbar says so.
    void chooseTime(int hour, int minute);

    // The title must not be empty, the time must name a moment, and a new reminder must not be
    // in the past; each says so in a snackbar and keeps the form open. Otherwise hands the
    // reminder over, closes the form and gives true.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void titleChanged();
    void descriptionChanged();
    void selectedDateTimeChanged();
    void repeatTypeChanged();

private:
    QCoro::Task<void> runDatePicker();
    QCoro::Task<void> runTimePicker();
    void setSelected(const QDateTime &selected);
    void selectExisting(QDate day, QTime time);

    ReminderController &m_reminders;
    std::optional<QString> m_editedId;
    QString m_title;
    QString m_description;
    QDateTime m_selected;
    QString m_repeatType = QStringLiteral("none");
    QString m_linkType;
    QString m_linkId;
};
