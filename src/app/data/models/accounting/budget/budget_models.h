#pragma once
// The yearly budget: for each account a planned amount per month, as the server returns it
// and as a save sends it back.
#include "kit/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

struct BudgetRow {
    qint64 accountId = 0;
    QString name = QStringLiteral("Unknown Account");
    QList<double> monthly; // index 0 = January; may hold fewer or more than twelve
    double yearly = 0;

    // nullopt when a value has another JSON type.
    static std::optional<BudgetRow> fromJson(const kit::Json &json);
};

struct BudgetResponseModel {
    QList<BudgetRow> rows;

    static std::optional<BudgetResponseModel> fromJson(const kit::Json &json);
};

// The twelve months of one account; none where the input was cleared.
struct BudgetSaveEntry {
    std::array<std::optional<double>, 12> months{};

    kit::Json toJson() const;
};

struct BudgetSaveModel {
    int financialYear = 0;
    QList<QPair<qint64, BudgetSaveEntry>> budget; // in the order the accounts were first listed

    kit::Json toJson() const;
};
