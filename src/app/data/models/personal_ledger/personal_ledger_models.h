#pragma once
// The personal ledger's records as the server sends them. The readers are strict: a missing
// or mistyped required field, or a balance or total sent as text, makes the record
// unreadable (nullopt); they never throw.
//
// Sign of a balance: above zero the contact owes the user, below zero the user owes the
// contact. A "debt" transaction is money owed to the user, a "credit" one money the user owes.
#include "kit/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The balances of one contact: currency code to signed amount, in the server's order.
using CurrencyBalances = QList<QPair<QString, double>>;

struct PersonalContactModel {
    qint64 id = 0;
    QString name;
    QString phone;
    CurrencyBalances balances;
    QString userType = QStringLiteral("customer");

    // Settled: no balance at all. A balance of 0 is still a balance.
    bool isSettled() const { return balances.isEmpty(); }
    bool hasNonZeroBalance() const;
    bool owesUser() const;    // at least one balance above 0
    bool isOwedByUser() const; // at least one balance below 0

    static std::optional<PersonalContactModel> fromJson(const kit::Json &json);
    bool operator==(const PersonalContactModel &) const = default;
};

struct CurrencyBalanceModel {
    QString currency = QStringLiteral("N/A");
    double totalDebt = 0;
    double totalCredit = 0;

    static std::optional<CurrencyBalanceModel> fromJson(const kit::Json &json);
    bool operator==(const CurrencyBalanceModel &) const = default;
};

struct PersonalLedgerDashboardModel {
    QList<CurrencyBalanceModel> currencyBalances;
    QList<PersonalContactModel> contacts;

    // Takes the whole reply; its `data` may be absent or null.
    static std::optional<PersonalLedgerDashboardModel> fromJson(const kit::Json &reply);
};

struct PersonalTransactionModel {
    qint64 id = 0;
    QString type = QStringLiteral("debt");
    double amount = 0.0;
    QString currency = QStringLiteral("N/A");
    QString transactionDate;
    std::optional<QString> notes;
    std::optional<QString> attachmentUrl;

    bool isDebt() const { return type == QLatin1String("debt"); }

    static std::optional<PersonalTransactionModel> fromJson(const kit::Json &json);
    bool operator==(const PersonalTransactionModel &) const = default;
};

struct PersonalContactDetailsModel {
    PersonalContactModel contact;
    QList<PersonalTransactionModel> transactions;

    // Reads the reply's `data` object.
    static std::optional<PersonalContactDetailsModel> fromJson(const kit::Json &data);
};
