#pragma once
// The debt comparison in one currency at a time: for every contact of the dashboard's list
// that holds a balance in that currency, what it owes the user, what the user owes it, the
// net and the share of its balances in the user's favour, all of its balance in that
// currency; and the largest debtor and creditor. A contact with nothing in the currency is
// not part of its comparison.
// Built when the screen opens, from the dashboard's filtered and searched contacts, in the
// first of the dashboard's currencies; choosing another currency builds it again. No request.
// A sum of two currencies is no amount: no figure adds them.
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PersonalLedgerController;

struct DebtSummaryModel {
    QString name;
    double owedToYou = 0;
    double youOwe = 0;
    double netBalance = 0;
    double commitment = 1; // 0..1: balances above 0 over all balances; 1 with none

    // The contact's balance in `currency` only.
    static DebtSummaryModel fromContact(const PersonalContactModel &contact, const QString &currency);
    static bool holds(const PersonalContactModel &contact, const QString &currency);
    bool operator==(const DebtSummaryModel &) const = default;
};

class DebtComparisonController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the debt comparison's binding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(DebtFilter currentFilter READ currentFilter NOTIFY currentFilterChanged)
    Q_PROPERTY(kit::ListModelBase *filteredDebts READ filteredDebtsModel CONSTANT)
    Q_PROPERTY(QVariantMap topDebtor READ topDebtorCard NOTIFY debtsChanged)
    Q_PROPERTY(QVariantMap topCreditor READ topCreditorCard NOTIFY debtsChanged)
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY debtsChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY debtsChanged)
public:
    enum class DebtFilter { all, owedToMe, iOwe };
    Q_ENUM(DebtFilter)

    explicit DebtComparisonController(QObject *parent = nullptr);

    // Finds the dashboard's controller and builds the comparison.
    void onInit() override;
    // The currencies the ledger holds: the dashboard's totals' in their order, then any other
    // a contact has a balance in, in the order met.
    static QStringList ledgerCurrencies(const QList<CurrencyBalanceModel> &totals, const QList<PersonalContactModel> &contacts);
    // Builds the rows and the tops from `contacts`, in their order, in the first of
    // `currencies`.
    void buildDebtComparison(const QList<PersonalContactModel> &contacts, const QStringList &currencies);
    // The comparison in another of the ledger's currencies; a code it does not hold changes
    // nothing. The filter stays.
    Q_INVOKABLE void chooseCurrency(const QString &code);

    bool isLoading() const { return m_isLoading; }
    DebtFilter currentFilter() const { return m_currentFilter; }
    const QStringList &currencies() const { return m_currencies; }
    // The currency of every figure shown; empty when the ledger holds none.
    const QString &currency() const { return m_currency; }
    // Sorted by the magnitude of the net, largest first.
    const QList<DebtSummaryModel> &debts() const { return m_debts; }
    QList<DebtSummaryModel> filteredDebts() const;
    const std::optional<DebtSummaryModel> &topDebtor() const { return m_topDebtor; }
    const std::optional<DebtSummaryModel> &topCreditor() const { return m_topCreditor; }
    kit::ListModelBase *filteredDebtsModel() { return &m_filtered; }
    // {name, amountText}, empty when there is none.
    QVariantMap topDebtorCard() const;
    QVariantMap topCreditorCard() const;

    Q_INVOKABLE void changeFilter(DebtComparisonController::DebtFilter filter);

    // A whole number, rounded half away from zero ("60", "1235").
    static QString wholeText(double value);

Q_SIGNALS:
    void isLoadingChanged();
    void currentFilterChanged();
    void debtsChanged();

private:
    void setLoading(bool loading);
    void build();

    bool m_isLoading = true;
    DebtFilter m_currentFilter = DebtFilter::all;
    QList<PersonalContactModel> m_contacts;
    QStringList m_currencies;
    QString m_currency;
    QList<DebtSummaryModel> m_debts;
    std::optional<DebtSummaryModel> m_topDebtor;
    std::optional<DebtSummaryModel> m_topCreditor;
    kit::RecordListModel<DebtSummaryModel> m_filtered;
};
