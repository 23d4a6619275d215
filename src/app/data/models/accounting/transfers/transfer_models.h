#pragma once
// A transfer between two accounts as the list gives it, and the body that creates or
// changes one.
#include "kit/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct TransferListModel {
    qint64 id = 0;
    QString refNo = QStringLiteral("N/A");
    // None when the reply has no date or one that does not read: shown as "-", never as now.
    std::optional<QDateTime> date;
    double amount = 0;
    QString fromAccount = QStringLiteral("N/A");
    QString toAccount = QStringLiteral("N/A");
    std::optional<QString> note;
    QString addedBy = QStringLiteral("N/A");

    // nullopt when "id" is missing or a value has another JSON type.
    static std::optional<TransferListModel> fromJson(const kit::Json &json);
    // "yyyy-MM-dd", or "-" without a date.
    QString formattedDate() const;
};

// A date-time text as the server writes one ("2025-01-02", "2025-01-02 10:20:00",
// "2025-01-02T10:20:00Z"); none when it does not read.
std::optional<QDateTime> readDateTime(const QString &text);

struct TransferFormModel {
    qint64 fromAccount = 0;
    qint64 toAccount = 0;
    double amount = 0;
    QDate operationDate;
    QString note;

    kit::Json toJson() const;
};
