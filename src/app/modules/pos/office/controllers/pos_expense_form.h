#pragma once
// The add-expense dialog's form: its fields, the defaults it takes from the option lists
// (only for fields still unset), its drop-down items and the save. Made fresh for every
// opening, so the date text is the moment the dialog opened; while a new expense is in doubt
// (sent before a restart included), it opens holding that expense as it was sent.
#include "kit/clock.h"
#include "kit/json.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosExpenseController;

class PosExpenseForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PosExpenseController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString amountText MEMBER m_amountText NOTIFY changed)
    Q_PROPERTY(QString noteText MEMBER m_noteText NOTIFY changed)
    Q_PROPERTY(QString refText MEMBER m_refText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // Ids, null for none.
    Q_PROPERTY(QVariant branch READ branch WRITE setBranch NOTIFY changed)
    Q_PROPERTY(QVariant category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QVariant subCategory READ subCategory WRITE setSubCategory NOTIFY changed)
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QVariant expenseFor READ expenseFor WRITE setExpenseFor NOTIFY changed)
    Q_PROPERTY(QVariant costCenter READ costCenter WRITE setCostCenter NOTIFY changed)
    // 0 ("no_tax") for none.
    Q_PROPERTY(QVariant tax READ tax WRITE setTax NOTIFY changed)
    // A method key, "" for none.
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(QVariantList taxItems READ taxItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList paymentMethodItems READ paymentMethodItems NOTIFY optionsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit PosExpenseForm(QObject *parent = nullptr);

    PosExpenseController *controller() const { return m_controller; }
    void setController(PosExpenseController *controller);

    QString dateText() const { return m_dateText; }
    QVariant branch() const { return idVariant(m_branch); }
    QVariant category() const { return idVariant(m_category); }
    QVariant subCategory() const { return idVariant(m_subCategory); }
    QVariant contact() const { return idVariant(m_contact); }
    QVariant expenseFor() const { return idVariant(m_expenseFor); }
    QVariant costCenter() const { return idVariant(m_costCenter); }
    QVariant tax() const { return m_tax ? QVariant(*m_tax) : QVariant(qint64(0)); }
    QString paymentMethod() const { return m_paymentMethod.value_or(QString()); }
    void setBranch(const QVariant &id);
    // Clears the sub-category and offers the new category's sub-categories.
    void setCategory(const QVariant &id);
    void setSubCategory(const QVariant &id);
    void setContact(const QVariant &id);
    void setExpenseFor(const QVariant &id);
    void setCostCenter(const QVariant &id);
    void setTax(const QVariant &id);
    void setPaymentMethod(const QString &key);
    void setAmountText(const QString &text) { m_amountText = text; }
    void setNoteText(const QString &text) { m_noteText = text; }
    void setRefText(const QString &text) { m_refText = text; }

    // {value: 0, text: "no_tax"} first (a key), then "name (15.0%)" per tax rate.
    QVariantList taxItems() const;
    // "name - account" or "name", value the method key.
    QVariantList paymentMethodItems() const;
    bool saving() const;

    // The branch (the current location when offered, else the first) and the payment method
    // ("cash" when offered, else the first), each only while unset and its list not empty.
    void applyDefaults();
    // The pickers' answer: that day and time, seconds 00.
    Q_INVOKABLE void setDateTime(const QDate &date, int hour, int minute);
    // The same with the day as the date picker gives it ("yyyy-MM-dd"), free of time zones.
    Q_INVOKABLE void setDayAndTime(const QString &isoDay, int hour, int minute)
    {
        setDateTime(QDate::fromString(isoDay, Qt::ISODate), hour, minute);
    }
    // The "save" button. A missing, unreadable, zero or negative amount is refused before
    // anything is sent. Emits saved() when the server accepted the expense.
    QCoro::Task<bool> save();
    Q_INVOKABLE void submit() { save(); }
    // The save pressed again from the notice of an expense in doubt.
    QCoro::Task<void> pressAgain();

Q_SIGNALS:
    void controllerChanged();
    void changed();
    void optionsChanged();
    void savingChanged();
    void saved();

private:
    // The form's values as its user entered them (see PosExpenseInput::form), and the form filled
    // with those of the new expense in doubt, if any.
    kit::Json values() const;
    void holdExpenseInDoubt();
    static QVariant idVariant(const std::optional<qint64> &id) { return id ? QVariant(*id) : QVariant(); }
    static std::optional<qint64> idOf(const QVariant &value);

    QPointer<PosExpenseController> m_controller;
    QString m_amountText;
    QString m_noteText;
    QString m_refText;
    QString m_dateText;
    std::optional<qint64> m_branch;
    std::optional<qint64> m_category;
    std::optional<qint64> m_subCategory;
    std::optional<qint64> m_contact;
    std::optional<qint64> m_expenseFor;
    std::optional<qint64> m_costCenter;
    std::optional<qint64> m_tax;
    std::optional<QString> m_paymentMethod;
};
