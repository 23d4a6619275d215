#pragma once
// A savings goal and its deposits as the server sends them, and the arithmetic both goal
// screens show: target, saved amount, progress and what is left.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

// One deposit of a goal.
struct GoalTransactionModel {
    std::optional<qint64> id;
    std::optional<qint64> goalId;
    QString amount = QStringLiteral("null"); // the value's own text form, whatever its JSON type
    std::optional<QString> date;
    std::optional<QString> type;
    std::optional<QString> note;

    // nullopt when a key holds another JSON type than its own.
    static std::optional<GoalTransactionModel> fromJson(const kit::Json &json);
    kit::Json toJson() const;
};

struct FinancialGoalModel {
    std::optional<qint64> id;
    QString goalName;
    std::optional<QString> endDate;
    QString targetAmount = QStringLiteral("null"); // the value's own text form
    QString status = QStringLiteral("active");
    QList<GoalTransactionModel> transactions;

    // nullopt when the value is no object, a key holds another JSON type than its own, or a
    // deposit does not read.
    static std::optional<FinancialGoalModel> fromJson(const kit::Json &json);
    kit::Json toJson() const;
};

namespace goal_math {

// A text as a number: a decimal number with blanks around it; anything else (an absent
// value's "null" included) counts as 0.
double readAmount(const QString &text);
double target(const FinancialGoalModel &goal);
// Every deposit's amount, whatever its type.
double saved(const FinancialGoalModel &goal);
// saved / target within 0..1; 0 for a target of 0 or below.
double progress(double saved, double target);
// target - saved, never below 0.
double remaining(double target, double saved);
// Reached its target, or marked "completed" by the server.
bool isCompleted(const FinancialGoalModel &goal);
// The end date's day, as the server writes it year first ("2027-06-30" of
// "2027-06-30 00:00:00"); empty when the goal has none.
QString endDay(const FinancialGoalModel &goal);
// Rounded to a whole number: "750".
QString wholeAmount(double amount);
// progress × 100 rounded, with "%": "47%".
QString percent(double progress);

} // namespace goal_math
