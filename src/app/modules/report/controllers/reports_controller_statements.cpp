// The two statements computed from trial balances, the owner equity and the cash flow, and the
// views their screens show.
#include "app/modules/report/controllers/reports_controller.h"

#include "app/modules/report/controllers/reports_controller_internal.h"

namespace {

using reports_controller_detail::assetTypes;
using reports_controller_detail::day;
using reports_controller_detail::liabilityTypes;

double toDouble(kit::Decimal value) { return value.toDouble(); }

bool containsAny(const QString &text, const QStringList &words)
{
    const QString lower = text.toLower();
    for (const QString &word : words)
        if (lower.contains(word))
            return true;
    return false;
}

bool isWithdrawalAccount(const TrialBalanceRow &row)
{
    static const QStringList words{QStringLiteral("drawings"), QStringLiteral("withdrawal"), QStringLiteral("distributions"),
                                   QStringLiteral("مسحوبات"), QStringLiteral("توزيعات")};
    return containsAny(row.name, words);
}

// The three parts of the cash flow, in the statement's order.
enum FlowSection { operatingFlow, investingFlow, financingFlow };

// Where the change of a balance-sheet account that no named line holds goes. A trial-balance
// row names its sub-type by id only, so a long-term account, a loan or an investment is told
// by its name or type: such an asset is an investment, such a liability a financing; every
// other asset or liability is a current one, part of the operations.
FlowSection flowSectionOf(const TrialBalanceRow &row, bool asset)
{
    static const QStringList longTerm{QStringLiteral("long-term"),   QStringLiteral("long term"),   QStringLiteral("long_term"),
                                      QStringLiteral("non-current"), QStringLiteral("non current"), QStringLiteral("non_current"),
                                      QStringLiteral("noncurrent"),  QStringLiteral("طويل"),        QStringLiteral("غير متداول"),
                                      QStringLiteral("غير المتداول"), QStringLiteral("loan"),      QStringLiteral("قرض"),
                                      QStringLiteral("قروض")};
    static const QStringList investments{QStringLiteral("investment"), QStringLiteral("fixed"), QStringLiteral("استثمار"), QStringLiteral("ثابت")};
    const QString words = row.name + QLatin1Char(' ') + row.accountType;
    if (asset)
        return containsAny(words, longTerm) || containsAny(words, investments) ? investingFlow : operatingFlow;
    return containsAny(words, longTerm) ? financingFlow : operatingFlow;
}

kit::Decimal sumBalances(const QList<TrialBalanceRow> &rows, std::initializer_list<qint64> subTypes)
{
    kit::Decimal sum;
    for (const TrialBalanceRow &row : rows)
        if (std::find(subTypes.begin(), subTypes.end(), row.accountSubTypeId) != subTypes.end())
            sum += exactAmount(row.balance);
    return sum;
}

double jsonNumber(const kit::Json &map, const char *key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<double>() : 0.0;
}

kit::Json activity(const QString &name, kit::Decimal amount)
{
    kit::Json line = kit::Json::object();
    line["name"] = kit::toStd(name);
    line["amount"] = amount.toDouble();
    return line;
}

// What the owners put in and took out, and what the business earned, over trial-balance rows.
struct EquityMovements {
    kit::Decimal contributions, withdrawals, netIncome;
    kit::Decimal change() const { return contributions + netIncome - withdrawals; }
};

EquityMovements equityMovements(const QList<TrialBalanceRow> &rows)
{
    EquityMovements out;
    kit::Decimal income, expenses;
    for (const TrialBalanceRow &row : rows) {
        const kit::Decimal debit = exactAmount(row.debit);
        const kit::Decimal credit = exactAmount(row.credit);
        if (row.accountType == QLatin1String("equity")) {
            if (isWithdrawalAccount(row))
                out.withdrawals += debit - credit;
            else
                out.contributions += credit - debit;
        } else if (row.accountType == QLatin1String("income")) {
            income += credit - debit;
        } else if (row.accountType == QLatin1String("expense")) {
            expenses += debit - credit;
        }
    }
    out.netIncome = income - expenses;
    return out;
}

} // namespace

kit::Json ReportsController::calculateOwnerEquity(const QList<TrialBalanceRow> &rows, QDate end, const QList<TrialBalanceRow> &openingRows)
{
    const EquityMovements period = equityMovements(rows);
    // The equity at the period's start: everything the owners put in and took out before it,
    // and what the business earned before it that no closing entry has moved into equity yet.
    const kit::Decimal beginning = equityMovements(openingRows).change();
    kit::Json data = kit::Json::object();
    data["beginning_balance"] = toDouble(beginning);
    data["owner_contributions"] = toDouble(period.contributions);
    data["net_income"] = toDouble(period.netIncome);
    data["owner_withdrawals"] = toDouble(period.withdrawals);
    data["ending_balance"] = toDouble(beginning + period.change());
    data["end_date"] = kit::toStd(day(end));
    return data;
}

kit::Json ReportsController::calculateCashFlow(const QList<TrialBalanceRow> &rows, const QList<TrialBalanceRow> &openingRows, const kit::Json &ownerEquity)
{
    const auto exact = [&](const char *key) { return exactAmount(jsonNumber(ownerEquity, key)); };
    const kit::Decimal netIncome = exact("net_income");
    // The server answers a range with that range's movements: the period's rows already are
    // the changes, and only the cash at the start comes from the rows before it.
    const kit::Decimal receivables = sumBalances(rows, {1});
    const kit::Decimal payables = sumBalances(rows, {6});
    const kit::Decimal fixedAssets = sumBalances(rows, {4, 5});
    const kit::Decimal zero;
    kit::Json lines[] = {
        kit::Json::array({activity(QStringLiteral("net_income"), netIncome), activity(QStringLiteral("change_in_accounts_receivable"), zero - receivables),
                          activity(QStringLiteral("change_in_accounts_payable"), payables)}),
        kit::Json::array({activity(QStringLiteral("change_in_fixed_assets"), zero - fixedAssets)}),
        kit::Json::array({activity(QStringLiteral("owner_contribution"), exact("owner_contributions")),
                          activity(QStringLiteral("owner_withdrawal"), zero - exact("owner_withdrawals"))}),
    };
    kit::Decimal totals[] = {netIncome - receivables + payables, zero - fixedAssets,
                             exact("owner_contributions") - exact("owner_withdrawals")};
    // Every other asset and liability moves the cash by its change, on a line of its own named
    // after the account: an asset that grew took cash, a liability that grew brought it. With
    // income and expenses in the net income and equity in the owners' lines, the cash that
    // changed is what the other accounts changed by, whatever the chart holds.
    for (const TrialBalanceRow &row : rows) {
        if (QList<qint64>{1, 3, 4, 5, 6}.contains(row.accountSubTypeId))
            continue;
        const bool asset = assetTypes().contains(row.accountType);
        if (!asset && !liabilityTypes().contains(row.accountType))
            continue;
        const kit::Decimal change = exactAmount(row.balance);
        const kit::Decimal effect = asset ? zero - change : change;
        const FlowSection section = flowSectionOf(row, asset);
        lines[section].push_back(activity(row.name, effect));
        totals[section] += effect;
    }
    const kit::Decimal netChange = totals[operatingFlow] + totals[investingFlow] + totals[financingFlow];
    const kit::Decimal beginning = sumBalances(openingRows, {3});
    kit::Json data = kit::Json::object();
    data["operating_activities"] = lines[operatingFlow];
    data["total_operating"] = totals[operatingFlow].toDouble();
    data["investing_activities"] = lines[investingFlow];
    data["total_investing"] = totals[investingFlow].toDouble();
    data["financing_activities"] = lines[financingFlow];
    data["total_financing"] = totals[financingFlow].toDouble();
    data["net_change_in_cash"] = netChange.toDouble();
    data["beginning_cash_balance"] = beginning.toDouble();
    data["ending_cash_balance"] = (beginning + netChange).toDouble();
    return data;
}

QVariantMap ReportsController::ownerEquityView() const
{
    if (m_ownerEquity.empty())
        return {};
    const double contributions = jsonNumber(m_ownerEquity, "owner_contributions");
    const double netIncome = jsonNumber(m_ownerEquity, "net_income");
    const auto endDate = m_ownerEquity.find("end_date");
    return {{QStringLiteral("endDate"), endDate != m_ownerEquity.end() && endDate->is_string() ? kit::fromStd(endDate->get<std::string>()) : QString()},
            {QStringLiteral("beginning"), money(jsonNumber(m_ownerEquity, "beginning_balance"))},
            {QStringLiteral("contributions"), money(contributions)},
            {QStringLiteral("netIncome"), money(netIncome)},
            {QStringLiteral("netIncomeNegative"), netIncome < 0},
            {QStringLiteral("additions"), money((exactAmount(contributions) + exactAmount(netIncome)).toDouble())},
            {QStringLiteral("withdrawals"), money(jsonNumber(m_ownerEquity, "owner_withdrawals"))},
            {QStringLiteral("ending"), money(jsonNumber(m_ownerEquity, "ending_balance"))}};
}

QVariantMap ReportsController::cashFlowView() const
{
    if (m_cashFlow.empty())
        return {};
    auto section = [&](const char *title, const char *list, const char *total) {
        QVariantList lines;
        const auto it = m_cashFlow.find(list);
        if (it != m_cashFlow.end() && it->is_array())
            for (const kit::Json &line : *it) {
                const double amount = jsonNumber(line, "amount");
                if (amount == 0)
                    continue;
                lines << QVariantMap{{QStringLiteral("name"), kit::fromStd(line.value("name", std::string()))},
                                     {QStringLiteral("amount"), money(amount)},
                                     {QStringLiteral("negative"), amount < 0}};
            }
        const double t = jsonNumber(m_cashFlow, total);
        return QVariantMap{{QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("lines"), lines},
                           {QStringLiteral("total"), money(t)},
                           {QStringLiteral("totalNegative"), t < 0}};
    };
    const double net = jsonNumber(m_cashFlow, "net_change_in_cash");
    const double ending = jsonNumber(m_cashFlow, "ending_cash_balance");
    const double beginning = jsonNumber(m_cashFlow, "beginning_cash_balance");
    return {{QStringLiteral("sections"),
             QVariantList{section("cash_flow_from_operating_activities", "operating_activities", "total_operating"),
                          section("cash_flow_from_investing_activities", "investing_activities", "total_investing"),
                          section("cash_flow_from_financing_activities", "financing_activities", "total_financing")}},
            {QStringLiteral("netChange"), money(net)},
            {QStringLiteral("netChangeNegative"), net < 0},
            {QStringLiteral("beginning"), money(beginning)},
            {QStringLiteral("beginningNegative"), beginning < 0},
            {QStringLiteral("ending"), money(ending)},
            {QStringLiteral("endingNegative"), ending < 0}};
}
