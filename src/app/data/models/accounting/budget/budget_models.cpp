/*
 * Reads the budget rows of a reply and builds the JSON that saves a year's budget. Reading is all
 * or nothing: a bad value in one row fails the whole response. Saving nests one object of month
 * keys per account inside the "budget" object.
 */
#include "app/data/models/accounting/budget/budget_models.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

namespace {

// An array of JSON numbers (absent or null: none).
bool numbers(const kit::Json &object, const char *key, QList<double> &out)
{
    const kit::Json *list = nullptr;
    if (!rd::array(object, key, list))
        return false;
    if (!list)
        return true;
    // Values are appended as they are checked, so `out` may hold the first few when this returns
    // false; the caller drops its row then.
    for (const kit::Json &value : *list) {
        if (!value.is_number())
            return false;
        out << value.get<double>();
    }
    return true;
}

} // namespace

std::optional<BudgetRow> BudgetRow::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    BudgetRow row;
    std::optional<qint64> accountId;
    std::optional<QString> name, type;
    std::optional<double> yearly;
    QList<double> quarterly;
    // type and quarterly are checked for their JSON type, but their values are not kept in the
    // row.
    if (!rd::integer(json, "account_id", accountId) || !rd::text(json, "name", name) || !numbers(json, "monthly", row.monthly)
        || !rd::number(json, "yearly", yearly) || !rd::text(json, "type", type) || !numbers(json, "quarterly", quarterly))
        return std::nullopt;
    row.accountId = accountId.value_or(0);
    row.name = name.value_or(row.name);
    row.yearly = yearly.value_or(0);
    return row;
}

std::optional<BudgetResponseModel> BudgetResponseModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    const kit::Json *rows = nullptr;
    std::optional<QString> year;
    // The year has to be text when present: 2024 sent as a number fails the response.
    if (!rd::array(json, "rows", rows) || !rd::text(json, "year", year))
        return std::nullopt;
    BudgetResponseModel model;
    if (rows) {
        for (const kit::Json &element : *rows) {
            auto row = BudgetRow::fromJson(element);
            if (!row)
                return std::nullopt;
            model.rows << std::move(*row);
        }
    }
    return model;
}

kit::Json BudgetSaveEntry::toJson() const
{
    kit::Json json = kit::Json::object();
    for (int month = 0; month < 12; ++month) {
        // Months count from 0 in the array and from 1 in the keys, so months[0] goes out as
        // "month_1" and months[11] as "month_12".
        const std::string key = "month_" + std::to_string(month + 1);
        // A cleared month is sent as null, which keeps it distinct from a planned amount of 0.
        json[key] = months[month] ? kit::Json(*months[month]) : kit::Json(nullptr);
    }
    return json;
}

kit::Json BudgetSaveModel::toJson() const
{
    kit::Json entries = kit::Json::object();
    // JSON keys are text, so account 15 is stored under "15". If an account is listed twice, its
    // later entry replaces the earlier one.
    for (const auto &[accountId, entry] : budget)
        entries[std::to_string(accountId)] = entry.toJson();
    kit::Json json = kit::Json::object();
    json["financial_year"] = financialYear;
    json["budget"] = std::move(entries);
    return json;
}
