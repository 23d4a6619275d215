#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"

#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/property.h"

#include <algorithm>
#include <cmath>

namespace {

// "positive" above 0, "negative" below, "even" at 0.
QString toneOf(double net) { return net > 0 ? QStringLiteral("positive") : net < 0 ? QStringLiteral("negative") : QStringLiteral("even"); }

QString netText(double net)
{
    const QString magnitude = DebtComparisonController::wholeText(std::abs(net));
    return net > 0 ? QLatin1Char('+') + magnitude : net < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

QString statusLabel(double net)
{
    return net > 0 ? QStringLiteral("لك فلوس") : net < 0 ? QStringLiteral("عليك فلوس") : QStringLiteral("متعادل");
}

// "high" from 0.7, "mid" from 0.4, "low" below.
QString commitmentTone(double commitment)
{
    return commitment >= 0.7 ? QStringLiteral("high") : commitment >= 0.4 ? QStringLiteral("mid") : QStringLiteral("low");
}

QVariantMap topCard(const std::optional<DebtSummaryModel> &row)
{
    if (!row)
        return {};
    return {{QStringLiteral("name"), row->name}, {QStringLiteral("amountText"), DebtComparisonController::wholeText(std::abs(row->netBalance))}};
}

} // namespace

DebtSummaryModel DebtSummaryModel::fromContact(const PersonalContactModel &contact)
{
    DebtSummaryModel row;
    row.name = contact.name;
    int inFavour = 0;
    for (const auto &[currency, amount] : contact.balances) {
        if (amount > 0) {
            row.owedToYou += amount;
            ++inFavour;
        } else {
            row.youOwe += std::abs(amount);
        }
    }
    row.netBalance = row.owedToYou - row.youOwe;
    row.commitment = contact.balances.isEmpty() ? 1.0 : double(inFavour) / double(contact.balances.size());
    return row;
}

DebtComparisonController::DebtComparisonController(QObject *parent)
    : QObject(parent),
      m_filtered({{"name", [](const DebtSummaryModel &d) { return QVariant(d.name); }},
                  {"statusLabel", [](const DebtSummaryModel &d) { return QVariant(statusLabel(d.netBalance)); }},
                  {"tone", [](const DebtSummaryModel &d) { return QVariant(toneOf(d.netBalance)); }},
                  {"owedToYouText", [](const DebtSummaryModel &d) { return QVariant(wholeText(d.owedToYou)); }},
                  {"youOweText", [](const DebtSummaryModel &d) { return QVariant(wholeText(d.youOwe)); }},
                  {"netText", [](const DebtSummaryModel &d) { return QVariant(netText(d.netBalance)); }},
                  {"commitment", [](const DebtSummaryModel &d) { return QVariant(d.commitment); }},
                  {"commitmentTone", [](const DebtSummaryModel &d) { return QVariant(commitmentTone(d.commitment)); }},
                  {"commitmentText", [](const DebtSummaryModel &d) {
                       return QVariant(QStringLiteral("مستوى الالتزام: ") + QString::number(int(std::floor(d.commitment * 100 + 1e-9)))
                                       + QLatin1Char('%'));
                   }}})
{
}

QString DebtComparisonController::wholeText(double value)
{
    const double rounded = std::round(value);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

void DebtComparisonController::onInit()
{
    auto *ledger = kit::Container::instance().find<PersonalLedgerController>();
    buildDebtComparison(ledger ? ledger->contacts() : QList<PersonalContactModel>());
}

void DebtComparisonController::setLoading(bool loading) { kit::assign(this, m_isLoading, loading, &DebtComparisonController::isLoadingChanged); }

void DebtComparisonController::buildDebtComparison(const QList<PersonalContactModel> &contacts)
{
    setLoading(true);
    QList<DebtSummaryModel> rows;
    for (const PersonalContactModel &contact : contacts)
        rows << DebtSummaryModel::fromContact(contact);
    // The tops in the dashboard's order, so that the earlier of two equal rows wins.
    m_topDebtor.reset();
    m_topCreditor.reset();
    for (const DebtSummaryModel &row : rows) {
        if (row.netBalance > 0 && (!m_topDebtor || row.netBalance > m_topDebtor->netBalance))
            m_topDebtor = row;
        if (row.netBalance < 0 && (!m_topCreditor || row.netBalance < m_topCreditor->netBalance))
            m_topCreditor = row;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DebtSummaryModel &a, const DebtSummaryModel &b) { return std::abs(a.netBalance) > std::abs(b.netBalance); });
    m_debts = std::move(rows);
    m_filtered.replace(filteredDebts());
    Q_EMIT debtsChanged();
    setLoading(false);
}

QList<DebtSummaryModel> DebtComparisonController::filteredDebts() const
{
    if (m_currentFilter == DebtFilter::all)
        return m_debts;
    QList<DebtSummaryModel> rows;
    for (const DebtSummaryModel &row : m_debts)
        if (m_currentFilter == DebtFilter::owedToMe ? row.netBalance > 0 : row.netBalance < 0)
            rows << row;
    return rows;
}

QVariantMap DebtComparisonController::topDebtorCard() const { return topCard(m_topDebtor); }
QVariantMap DebtComparisonController::topCreditorCard() const { return topCard(m_topCreditor); }

void DebtComparisonController::changeFilter(DebtComparisonController::DebtFilter filter)
{
    if (kit::assign(this, m_currentFilter, filter, &DebtComparisonController::currentFilterChanged))
        m_filtered.replace(filteredDebts());
}
