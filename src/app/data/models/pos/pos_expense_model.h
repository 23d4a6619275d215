#pragma once
// POS expenses and the lookups of the add-expense form (the /connector/api/... family).
#include "kit/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct ExpensePaymentLine {
    std::optional<qint64> id;
    double amount = 0;
    QString method = QStringLiteral("cash");
    std::optional<qint64> accountId;
    std::optional<QString> note;
    std::optional<QString> transactionNo;

    // Fails when `id` is neither an integer nor null.
    static std::optional<ExpensePaymentLine> fromJson(const kit::Json &json, QString *error = nullptr);
    // amount, method; account_id, note, transaction_no only with a (non-empty) value. No id.
    kit::Json toJson() const;
};

struct PosExpenseModel {
    qint64 id = 0;
    QString paymentStatus = QStringLiteral("due");
    QString refNo;
    // Not parsed.
    QString transactionDate;
    double totalBeforeTax = 0;
    double taxAmount = 0;
    double finalTotal = 0;
    std::optional<QString> additionalNotes;
    // The server's objects, kept as they are.
    std::optional<kit::Json> expenseCategory;
    std::optional<kit::Json> expenseSubCategory;
    std::optional<kit::Json> contact;
    std::optional<kit::Json> expenseForUser;
    QList<ExpensePaymentLine> paymentLines;

    // Fails when `payment_lines` is not a list of objects or a line fails.
    static std::optional<PosExpenseModel> fromJson(const kit::Json &json, QString *error = nullptr);

    QString contactName() const;
    QString expenseForName() const;
    QString expenseCategoryName() const;
    QString expenseSubCategoryName() const;
    // The method of the first payment line.
    std::optional<QString> primaryPaymentMethod() const;
};

// One page of the expense list.
struct PosExpenseListResponse {
    QList<PosExpenseModel> expenses;
    std::optional<qint64> lastPage;

    // Given the whole reply: `data` as a list, or `data`.`data` with `data`.`last_page`;
    // `meta`.`last_page` replaces the last page when set.
    static std::optional<PosExpenseListResponse> fromJson(const kit::Json &json, QString *error = nullptr);
};

// The body that creates an expense.
struct PosExpenseRequest {
    qint64 locationId = 0;
    double finalTotal = 0;
    QString transactionDate;
    std::optional<qint64> expenseCategoryId;
    std::optional<qint64> expenseSubCategoryId;
    std::optional<qint64> expenseFor;
    std::optional<qint64> contactId;
    std::optional<qint64> taxId;
    std::optional<QString> refNo;
    std::optional<QString> additionalNotes;
    std::optional<qint64> costCenterId;
    QList<ExpensePaymentLine> payment;

    kit::Json toJson() const;
};

// The answer to creating an expense.
struct PosExpenseActionResponse {
    bool success = false;
    std::optional<QString> message;
    // Field name to its messages; only on a failed answer.
    std::optional<QMap<QString, QStringList>> errors;

    // `success` is decided by the caller. Fails when a failed answer's `errors` is
    // neither an object nor null.
    static std::optional<PosExpenseActionResponse> fromJson(const kit::Json &json, bool success,
                                                            QString *error = nullptr);
};

struct ExpenseCategoryModel {
    qint64 id = 0;
    QString name;
    QList<ExpenseCategoryModel> subCategories;

    static std::optional<ExpenseCategoryModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct ExpenseCategoryListResponse {
    QList<ExpenseCategoryModel> data;

    static std::optional<ExpenseCategoryListResponse> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct TaxRateModel {
    qint64 id = 0;
    QString name;
    // Percent.
    double amount = 0;

    static std::optional<TaxRateModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // "VAT (15.00%)".
    QString toString() const;
};

struct PosCostCenterModel {
    qint64 id = 0;
    QString name;

    static std::optional<PosCostCenterModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// A payment method with the account it posts to.
struct PosPaymentMethodAccount {
    QString key;
    QString name;
    std::optional<qint64> accountId;
    std::optional<QString> accountName;

    static std::optional<PosPaymentMethodAccount> fromJson(const kit::Json &json, QString *error = nullptr);
};
