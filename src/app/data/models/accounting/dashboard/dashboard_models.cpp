/*
 * Reads the accounting dashboard from JSON into typed records and turns some of them into variant
 * maps for display. DashboardModel::fromJson drives the reading: it fetches each section through
 * the checked helpers and hands it to that section's own fromJson. Errors travel as
 * DashboardReadError from the helper that found them up through the callers, so no partly filled
 * model is returned. The helpers here throw, in contrast to the accounting::read functions, which
 * report failure by returning false.
 */
#include "app/data/models/accounting/dashboard/dashboard_models.h"

namespace {

// Being noreturn, it lets the helpers below go straight on to use the value after a failed check.
[[noreturn]] void fail(const char *key, const char *expected)
{
    throw DashboardReadError(std::string("'") + key + "' is not " + expected);
}

// The result refers into `object`, so it must not outlive the JSON document it came from.
const kit::Json &required(const kit::Json &object, const char *key)
{
    // The kind is tested before the lookup, so a parent that is an array or a text gives a
    // readable error naming the key that was wanted.
    if (!object.is_object())
        throw DashboardReadError(std::string("a record holding '") + key + "' is not an object");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        throw DashboardReadError(std::string("'") + key + "' is missing");
    return *it;
}

double number(const kit::Json &object, const char *key)
{
    const kit::Json &v = required(object, key);
    if (!v.is_number())
        fail(key, "a number");
    return v.get<double>();
}

qint64 integer(const kit::Json &object, const char *key)
{
    const kit::Json &v = required(object, key);
    // A whole number is demanded: 3.5 fails here, while number() accepts both 3 and 3.5.
    if (!v.is_number_integer())
        fail(key, "an integer");
    return v.get<qint64>();
}

QString text(const kit::Json &object, const char *key)
{
    const kit::Json &v = required(object, key);
    if (!v.is_string())
        fail(key, "a text");
    return kit::fromStd(v.get<std::string>());
}

bool boolean(const kit::Json &object, const char *key)
{
    const kit::Json &v = required(object, key);
    if (!v.is_boolean())
        fail(key, "a boolean");
    return v.get<bool>();
}

const kit::Json &object(const kit::Json &parent, const char *key)
{
    const kit::Json &v = required(parent, key);
    if (!v.is_object())
        fail(key, "an object");
    return v;
}

// Reads an array of records through T::fromJson, keeping the server's order. An empty array gives
// an empty list, but a missing or null one throws in required().
template <class T>
QList<T> list(const kit::Json &parent, const char *key)
{
    const kit::Json &v = required(parent, key);
    if (!v.is_array())
        fail(key, "an array");
    QList<T> out;
    for (const kit::Json &element : v) {
        // Checked here so that the error names the list's key; T::fromJson would complain about
        // one of its own keys instead.
        if (!element.is_object())
            fail(key, "an array of objects");
        out.append(T::fromJson(element));
    }
    return out;
}

// A lenient text: absent or null gives the default; another kind still fails.
QString optionalText(const kit::Json &object, const char *key, const QString &fallback)
{
    // The lookup goes straight to the object without the test that required() makes, so callers
    // must have checked that it is an object, as PerformanceMetrics::fromJson does.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        fail(key, "a text");
    return kit::fromStd(it->get<std::string>());
}

double optionalNumber(const kit::Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return 0;
    if (!it->is_number())
        fail(key, "a number");
    return it->get<double>();
}

// Tries the formats in turn, each one only if the date is still invalid. "2024-03-05T10:20:00.500"
// keeps its milliseconds, and the bare day "2024-03-05" becomes the start of that day in local
// time. Text that fits none of them throws.
QDateTime isoDate(const kit::Json &object, const char *key)
{
    const QString value = text(object, key);
    QDateTime date = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(value, Qt::ISODate);
    if (!date.isValid()) {
        const QDate day = QDate::fromString(value, Qt::ISODate);
        if (day.isValid())
            date = day.startOfDay();
    }
    if (!date.isValid())
        fail(key, "an ISO-8601 date");
    return date;
}

} // namespace

HeaderStats HeaderStats::fromJson(const kit::Json &json)
{
    // The values fill the struct by position, so their order must follow the order of its fields;
    // four doubles swapped by mistake would still compile. Braces evaluate from left to right, so
    // the first bad key is the one reported.
    return {number(json, "total_balance"), number(json, "total_income"), number(json, "total_expenses"),
            number(json, "total_profit")};
}

QuickStats QuickStats::fromJson(const kit::Json &json)
{
    // The counts and due_zakat must be whole numbers, so a due_zakat of 12.5 fails the dashboard;
    // outstanding_debts may have a fraction.
    return {integer(json, "total_invoices_count"), number(json, "outstanding_debts"), integer(json, "active_customers_count"),
            integer(json, "due_zakat")};
}

PerformanceMetrics PerformanceMetrics::fromJson(const kit::Json &json)
{
    // Needed before the optional readers, which do not test for an object themselves.
    if (!json.is_object())
        throw DashboardReadError("'performance_metrics' is not an object");
    PerformanceMetrics m;
    // The fallbacks repeat the defaults in the struct, so a record read from an empty object
    // equals a default one; change both together.
    m.performanceThisMonthText = optionalText(json, "performance_this_month_text", QStringLiteral("0%"));
    m.performanceThisMonthProgress = optionalNumber(json, "performance_this_month_progress");
    m.newCustomersThisMonthText = optionalText(json, "new_customers_this_month_text", QStringLiteral("0"));
    m.newCustomersThisMonthProgress = optionalNumber(json, "new_customers_this_month_progress");
    m.paidInvoicesPercentageText = optionalText(json, "paid_invoices_percentage_text", QStringLiteral("0%"));
    m.paidInvoicesPercentageProgress = optionalNumber(json, "paid_invoices_percentage_progress");
    return m;
}

QVariantMap PerformanceMetrics::toVariant() const
{
    // Keys are the camelCase member names, not the snake_case keys of the server's JSON; code that
    // reads the map depends on this spelling.
    return {{QStringLiteral("performanceThisMonthText"), performanceThisMonthText},
            {QStringLiteral("performanceThisMonthProgress"), performanceThisMonthProgress},
            {QStringLiteral("newCustomersThisMonthText"), newCustomersThisMonthText},
            {QStringLiteral("newCustomersThisMonthProgress"), newCustomersThisMonthProgress},
            {QStringLiteral("paidInvoicesPercentageText"), paidInvoicesPercentageText},
            {QStringLiteral("paidInvoicesPercentageProgress"), paidInvoicesPercentageProgress}};
}

PerformanceChartData PerformanceChartData::fromJson(const kit::Json &json)
{
    // The month key is taken as any text, with no check of its format.
    return {text(json, "month_key"), number(json, "revenue"), number(json, "expenses")};
}

QVariantMap PerformanceChartData::toVariant() const
{
    return {{QStringLiteral("monthKey"), monthKey}, {QStringLiteral("revenue"), revenue}, {QStringLiteral("expenses"), expenses}};
}

RecentInvoice RecentInvoice::fromJson(const kit::Json &json)
{
    // The sign of the amount is not compared with is_income; both are passed on as the server sent
    // them.
    return {text(json, "type"), text(json, "title"), text(json, "subtitle"), number(json, "amount"), boolean(json, "is_income")};
}

QVariantMap RecentInvoice::toVariant() const
{
    return {{QStringLiteral("type"), type},         {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("amount"), amount},
            {QStringLiteral("isIncome"), isIncome}};
}

RecentTransaction RecentTransaction::fromJson(const kit::Json &json)
{
    // Text that is no date throws from isoDate, and through list() that fails the whole dashboard
    // and not just this row.
    return {text(json, "title"), text(json, "category"), number(json, "amount"), isoDate(json, "date"), boolean(json, "is_income")};
}

QVariantMap RecentTransaction::toVariant() const
{
    // The date goes into the map as a QDateTime, not as text, so formatting is left to whoever
    // displays it.
    return {{QStringLiteral("title"), title}, {QStringLiteral("category"), category}, {QStringLiteral("amount"), amount},
            {QStringLiteral("date"), date},   {QStringLiteral("isIncome"), isIncome}};
}

DashboardModel DashboardModel::fromJson(const kit::Json &json)
{
    DashboardModel model;
    // If `json` itself is not an object, this first lookup throws.
    model.headerStats = HeaderStats::fromJson(object(json, "header_stats"));
    model.quickStats = QuickStats::fromJson(object(json, "quick_stats"));
    model.recentTransactions = list<RecentTransaction>(json, "recent_transactions");
    model.recentInvoices = list<RecentInvoice>(json, "recent_invoices");
    model.performanceChart = list<PerformanceChartData>(json, "performance_chart");
    // The section must be present and an object even though the keys inside it may be missing.
    model.performanceMetrics = PerformanceMetrics::fromJson(object(json, "performance_metrics"));
    return model;
}
