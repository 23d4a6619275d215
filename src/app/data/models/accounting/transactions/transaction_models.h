#pragma once
// A page of the bookkeeping's sales, purchases and expenses.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct TransactionModel {
    qint64 id = 0;
    QString type;
    QString invoiceNo = QStringLiteral("N/A");
    double finalTotal = 0;
    QString transactionDate;

    // nullopt when a required key is missing, null or of another JSON type.
    static std::optional<TransactionModel> fromJson(const kit::Json &json);
};

struct TransactionListModel {
    QList<TransactionModel> data;
    int page = 1;
    int lastPage = 1;

    // nullopt when the reply or one of its rows cannot be read (no partial page).
    static std::optional<TransactionListModel> fromJson(const kit::Json &json);
};
