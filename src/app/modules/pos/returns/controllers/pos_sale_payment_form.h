#pragma once
// The form of a further payment on an earlier sale, one per opening of the dialog: the sale
// shown (its details reloaded first), the amount (the unpaid remainder proposed), the method
// and the account it is paid into, a note; saving posts one payment and reloads the list.
#include "app/core/class/change_notice.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "kit/form_text_field.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PosSaleController;

class PosSalePaymentForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString invoiceNo READ invoiceNo NOTIFY readyChanged)
    Q_PROPERTY(QString paymentStatus READ paymentStatus NOTIFY readyChanged)
    Q_PROPERTY(kit::FormTextField *amount READ amountField CONSTANT)
    Q_PROPERTY(kit::FormTextField *note READ noteField CONSTANT)
    Q_PROPERTY(QString method READ method NOTIFY choiceChanged)
    // Null for none.
    Q_PROPERTY(QVariant accountId READ accountIdVariant NOTIFY choiceChanged)
    // [{id, name}] of the method.
    Q_PROPERTY(QVariantList accounts READ accountItems NOTIFY choiceChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The sale's payment in doubt and what became of the last one, until the user acts; null
    // until the sale is known.
    Q_PROPERTY(ChangeNotice *notice READ notice NOTIFY readyChanged)
public:
    explicit PosSalePaymentForm(QObject *parent = nullptr);

    // The methods offered, in order: {value, label}.
    Q_INVOKABLE static QVariantList methods();

    bool ready() const { return m_ready; }
    QString invoiceNo() const { return m_sale.invoiceNo; }
    QString paymentStatus() const { return m_sale.paymentStatus; }
    kit::FormTextField *amountField() { return &m_amount; }
    kit::FormTextField *noteField() { return &m_note; }
    QString method() const { return m_method; }
    const std::optional<qint64> &accountId() const { return m_accountId; }
    QVariant accountIdVariant() const;
    QVariantList accountItems() const;
    bool saving() const { return m_saving; }
    ChangeNotice *notice() const { return m_notice.get(); }

    // Reloads the sale's details and the payment options of the current location, then
    // proposes the remainder and the default cash account.
    QCoro::Task<void> prepare(PosSaleController *sales, PosSaleModel sale);
    // The sales list: the loaded sale with that id.
    Q_INVOKABLE void start(QObject *sales, qint64 saleId);
    // The method's default account (none without one).
    Q_INVOKABLE void chooseMethod(const QString &method);
    Q_INVOKABLE void chooseAccount(const QVariant &accountId);

    // The body posted: amount, method, account_id when chosen, paid_on, note when not blank.
    kit::Json body(double amount, const QDateTime &paidOn) const;
    // Refuses an amount that is not above 0; true once the payment was recorded (the dialog
    // has then been asked to close and the list reloaded). Does nothing while saving.
    QCoro::Task<bool> save();
    Q_INVOKABLE void submit() { save(); }

Q_SIGNALS:
    void readyChanged();
    void choiceChanged();
    void savingChanged();
    void closeRequested();

private:
    // An account no longer offered for the method becomes its first, or none.
    void keepAccountOffered();
    void setSaving(bool value);
    // The save pressed again from the notice.
    QCoro::Task<void> saveAgain();

    QPointer<PosSaleController> m_sales;
    PosSaleModel m_sale;
    qint64 m_saleId = 0;
    bool m_ready = false;
    kit::FormTextField m_amount;
    kit::FormTextField m_note;
    QString m_method = QStringLiteral("cash");
    std::optional<qint64> m_accountId;
    bool m_saving = false;
    std::unique_ptr<ChangeNotice> m_notice;
};
