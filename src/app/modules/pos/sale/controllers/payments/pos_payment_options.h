#pragma once
// The payment options part of the cashier controller: the payment methods offered at the
// location, the accounts each method may be paid into and their defaults, the payment rows
// made from them, and paying an existing sale.
#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "app/data/models/pos/pos_payment_model.h"
#include "app/data/models/pos/pos_payment_option_model.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_accounts.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosPaymentOptionListModel : public kit::RecordListModel<PosPaymentOptionModel>
{
public:
    explicit PosPaymentOptionListModel(QObject *parent = nullptr);
};

class PosPaymentOptions : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(kit::ListModelBase *paymentOptions READ paymentOptionsModel CONSTANT)
public:
    explicit PosPaymentOptions(kit::Container &container, QObject *parent = nullptr);

    kit::ListModelBase *paymentOptionsModel() { return &m_paymentOptions; }
    const QList<PosPaymentOptionModel> &paymentOptions() const { return m_paymentOptions.items(); }
    // Replaces the options with the location's; a reply that cannot be read keeps what was
    // read of it before the fault.
    QCoro::Task<void> loadPaymentOptions(int locationId);
    QList<PosAccountOptionModel> getAccountsForPaymentType(const QString &method) const;
    std::optional<PosPaymentMethodMetaModel> getPaymentMethodMeta(const QString &method) const;
    std::optional<qint64> getDefaultAccountIdForMethod(const QString &method) const;
    QCoro::Task<PosEnvelope::MessageResult<PosPaymentModel>> createPaymentForSale(kit::Json body, int saleId);
    // For views: [{id, name}] and the default account id (null when none).
    Q_INVOKABLE QVariantList accountsForPaymentType(const QString &method) const;
    Q_INVOKABLE QVariant defaultAccountIdForMethod(const QString &method) const;
    // A payment row of `method` for `amount` paid now, with the given account and its name
    // among the method's accounts (none when the account is not among them).
    PosPaymentRow paymentRowFor(const QString &method, std::optional<qint64> accountId, double amount,
                                std::optional<QString> note = std::nullopt) const;

Q_SIGNALS:
    void paymentOptionsChanged();

private:
    kit::Container &m_container;
    PosPaymentOptionListModel m_paymentOptions;
    QHash<QString, PosPaymentMethodMetaModel> m_paymentMethodMeta;
    pos::AccountsByMethod m_accountsByMethod;
    QStringList m_accountGroups;
    std::optional<qint64> m_defaultCashAccount;
    std::optional<qint64> m_defaultCardAccount;
    std::optional<qint64> m_defaultBankTransferAccount;
    std::optional<qint64> m_defaultOtherAccount;
};
