/*
 * Reads goals and their deposits from JSON, writes them back, and computes the figures shown for a
 * goal. Amounts stay texts in the models, whatever JSON type they came in, and become numbers only
 * in goal_math through readAmount. From there saved and target feed progress and remaining, and
 * isCompleted combines progress with the status.
 */
#include "app/data/models/financial_goals/financial_goal_model.h"

#include "app/data/models/auth/json_read.h"

#include <algorithm>
#include <cmath>

namespace {

using auth::read::integer;
using auth::read::text;

// The text form of the value under `key`; "null" when it is absent.
QString amountText(const kit::Json &object, const char *key)
{
    // No type is checked here, so an odd amount does not reject the record; it counts as 0 later,
    // in readAmount.
    const auto it = object.find(key);
    return it == object.end() ? QStringLiteral("null") : kit::jsonToText(*it);
}

} // namespace

std::optional<GoalTransactionModel> GoalTransactionModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    GoalTransactionModel deposit;
    if (!integer(json, "id", deposit.id) || !integer(json, "goal_id", deposit.goalId) || !text(json, "date", deposit.date)
        || !text(json, "type", deposit.type) || !text(json, "note", deposit.note))
        return std::nullopt;
    deposit.amount = amountText(json, "amount");
    return deposit;
}

std::optional<FinancialGoalModel> FinancialGoalModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    FinancialGoalModel goal;
    std::optional<QString> name;
    std::optional<QString> status;
    if (!integer(json, "id", goal.id) || !text(json, "goal_name", name) || !text(json, "end_date", goal.endDate)
        || !text(json, "status", status))
        return std::nullopt;
    goal.goalName = name.value_or(QString());
    goal.status = status.value_or(QStringLiteral("active"));
    goal.targetAmount = amountText(json, "target_amount");
    if (const kit::Json *list = auth::read::present(json, "transactions")) {
        if (!list->is_array())
            return std::nullopt;
        // One unreadable deposit rejects the whole goal, so saved cannot sum over part of the
        // list.
        for (const kit::Json &element : *list) {
            std::optional<GoalTransactionModel> deposit = GoalTransactionModel::fromJson(element);
            if (!deposit)
                return std::nullopt;
            goal.transactions.append(std::move(*deposit));
        }
    }
    return goal;
}

namespace {

kit::Json optionalInteger(const std::optional<qint64> &value) { return value ? kit::Json(*value) : kit::Json(); }
kit::Json optionalText(const std::optional<QString> &value) { return value ? kit::Json(kit::toStd(*value)) : kit::Json(); }

} // namespace

kit::Json GoalTransactionModel::toJson() const
{
    // The amount goes out as text even when it arrived as a number: 750 becomes "750".
    return {{"id", optionalInteger(id)},     {"goal_id", optionalInteger(goalId)}, {"amount", kit::toStd(amount)},
            {"date", optionalText(date)},     {"type", optionalText(type)},          {"note", optionalText(note)}};
}

kit::Json FinancialGoalModel::toJson() const
{
    kit::Json deposits = kit::Json::array();
    for (const GoalTransactionModel &deposit : transactions)
        deposits.push_back(deposit.toJson());
    return {{"id", optionalInteger(id)},
            {"goal_name", kit::toStd(goalName)},
            {"end_date", optionalText(endDate)},
            {"target_amount", kit::toStd(targetAmount)},
            {"status", kit::toStd(status)},
            {"transactions", std::move(deposits)}};
}

namespace goal_math {

double readAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double target(const FinancialGoalModel &goal) { return readAmount(goal.targetAmount); }

QString endDay(const FinancialGoalModel &goal) { return goal.endDate.value_or(QString()).trimmed().left(10); }

double saved(const FinancialGoalModel &goal)
{
    double sum = 0.0;
    for (const GoalTransactionModel &deposit : goal.transactions)
        sum += readAmount(deposit.amount);
    return sum;
}

// Testing the target first avoids a division by zero. Saved 150 of 200 gives 0.75; 250 of 200 is
// cut to 1, and a negative sum to 0.
double progress(double saved, double target) { return target > 0 ? std::clamp(saved / target, 0.0, 1.0) : 0.0; }

double remaining(double target, double saved) { return std::max(target - saved, 0.0); }

bool isCompleted(const FinancialGoalModel &goal)
{
    // With a target of 0 the progress is 0, so such a goal is completed only by its status.
    return progress(saved(goal), target(goal)) >= 1.0 || goal.status == QLatin1String("completed");
}

// Halves round away from zero: 2.5 gives "3". Adding 0.0 turns the negative zero that -0.3 rounds
// to into a plain zero, so no minus sign can show.
QString wholeAmount(double amount) { return QString::number(std::round(amount) + 0.0, 'f', 0); }

// A progress of 0.466 becomes 46.6, then 47, giving "47%".
QString percent(double progress) { return QString::number(std::round(progress * 100) + 0.0, 'f', 0) + QLatin1Char('%'); }

} // namespace goal_math
