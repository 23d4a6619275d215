/*
 * Turns the ledger's contacts into one row each for the chosen currency, ranks the rows and picks
 * the largest on either side. onInit() copies contacts and currencies from the ledger's
 * controller, and build() derives everything from those copies, so a change of currency does not
 * go back to the ledger. The filter only selects among finished rows. Rows keep unrounded numbers,
 * which become text when the model's roles or the top cards are made.
 */
#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"

#include "app/core/functions/number_format.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/property.h"

#include <algorithm>
#include <cmath>

namespace {

// "positive" above 0, "negative" below, "even" at 0.
QString toneOf(double net) { return net > 0 ? QStringLiteral("positive") : net < 0 ? QStringLiteral("negative") : QStringLiteral("even"); }

// The magnitude after its sign, kept together by the one signed-number format.
QString netText(double net)
{
    // The sign is passed apart from the figure, so the figure needs the absolute value, or -60
    // would carry its minus twice. Zero takes the plus.
    return numbers::withSign(net < 0 ? QStringLiteral("-") : QStringLiteral("+"), DebtComparisonController::wholeText(std::abs(net)));
}

// Splits on the sign exactly as toneOf() does, so the words and the tone agree.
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
    // A creditor's net is negative, so the card shows its magnitude.
    return {{QStringLiteral("name"), row->name}, {QStringLiteral("amountText"), DebtComparisonController::wholeText(std::abs(row->netBalance))}};
}

} // namespace

// Adds up the two sides separately before taking the net: balances of 100 and -40 in the currency
// give 100 owed to the user, 40 owed by the user, a net of 60 and a commitment of 1/2, or 0.5.
DebtSummaryModel DebtSummaryModel::fromContact(const PersonalContactModel &contact, const QString &currency)
{
    DebtSummaryModel row;
    row.name = contact.name;
    int inFavour = 0;
    int balances = 0;
    for (const auto &[code, amount] : contact.balances) {
        if (code != currency)
            continue;
        ++balances;
        if (amount > 0) {
            row.owedToYou += amount;
            ++inFavour;
        } else {
            // A balance of 0 also lands here: it adds nothing to the sum but still counts in
            // `balances`, so a contact with only that has a commitment of 0.
            row.youOwe += std::abs(amount);
        }
    }
    row.netBalance = row.owedToYou - row.youOwe;
    // The test avoids dividing 0 by 0, and the casts avoid integer division, which would turn 1 of
    // 2 into 0.
    row.commitment = balances == 0 ? 1.0 : double(inFavour) / double(balances);
    return row;
}

bool DebtSummaryModel::holds(const PersonalContactModel &contact, const QString &currency)
{
    // Looks for the code, not the amount, so a contact whose balance is 0 still gets a row.
    return std::any_of(contact.balances.cbegin(), contact.balances.cend(), [&](const auto &balance) { return balance.first == currency; });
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
                       // Rounds down, so 2 of 3 shows 66. The small addition makes up for binary
                       // fractions: 0.29 * 100 comes out just below 29 and would otherwise show as
                       // 28.
                       return QVariant(QStringLiteral("مستوى الالتزام: ") + QString::number(int(std::floor(d.commitment * 100 + 1e-9)))
                                       + QLatin1Char('%'));
                   }}})
{
}

QString DebtComparisonController::wholeText(double value)
{
    const double rounded = std::round(value);
    // Rounding -0.4 gives a negative zero; it compares equal to 0 and is replaced by a plain one,
    // so that no minus is printed.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

void DebtComparisonController::onInit()
{
    auto *ledger = kit::Container::instance().find<PersonalLedgerController>();
    // Without a ledger controller both lists are empty, and the build ends with no currency, no
    // rows and no tops.
    const QList<PersonalContactModel> contacts = ledger ? ledger->contacts() : QList<PersonalContactModel>();
    buildDebtComparison(contacts, ledgerCurrencies(ledger ? ledger->currencyBalances() : QList<CurrencyBalanceModel>(), contacts));
}

QStringList DebtComparisonController::ledgerCurrencies(const QList<CurrencyBalanceModel> &totals, const QList<PersonalContactModel> &contacts)
{
    // A list rather than a set, because order matters: the first code is the one the screen opens
    // in. Totals in SAR and USD and a contact with USD and YER give SAR, USD, YER.
    QStringList codes;
    for (const CurrencyBalanceModel &total : totals)
        if (!codes.contains(total.currency))
            codes << total.currency;
    for (const PersonalContactModel &contact : contacts)
        for (const auto &[code, amount] : contact.balances)
            if (!codes.contains(code))
                codes << code;
    return codes;
}

void DebtComparisonController::chooseCurrency(const QString &code)
{
    // Keeps m_currency one of m_currencies, or empty when there are none, and spares a rebuild for
    // the code already shown.
    if (code == m_currency || !m_currencies.contains(code))
        return;
    m_currency = code;
    build();
}

void DebtComparisonController::setLoading(bool loading) { kit::assign(this, m_isLoading, loading, &DebtComparisonController::isLoadingChanged); }

void DebtComparisonController::buildDebtComparison(const QList<PersonalContactModel> &contacts, const QStringList &currencies)
{
    m_contacts = contacts;
    m_currencies = currencies;
    // value(0) gives an empty code for an empty list, where first() would need an element.
    m_currency = currencies.value(0);
    build();
}

void DebtComparisonController::build()
{
    setLoading(true);
    QList<DebtSummaryModel> rows;
    for (const PersonalContactModel &contact : m_contacts)
        if (DebtSummaryModel::holds(contact, m_currency))
            rows << DebtSummaryModel::fromContact(contact, m_currency);
    // The tops in the dashboard's order, so that the earlier of two equal rows wins.
    m_topDebtor.reset();
    // Both tops are cleared because a currency with nobody on one side would otherwise keep the
    // top of the previous one.
    m_topCreditor.reset();
    for (const DebtSummaryModel &row : rows) {
        if (row.netBalance > 0 && (!m_topDebtor || row.netBalance > m_topDebtor->netBalance))
            m_topDebtor = row;
        // Nets are negative on this side, so the largest creditor has the lowest: -80 replaces
        // -30.
        if (row.netBalance < 0 && (!m_topCreditor || row.netBalance < m_topCreditor->netBalance))
            m_topCreditor = row;
    }
    // Ordered by size whatever the sign: 50, -80, 30 becomes -80, 50, 30. The stable sort leaves
    // equal sizes in the ledger's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DebtSummaryModel &a, const DebtSummaryModel &b) { return std::abs(a.netBalance) > std::abs(b.netBalance); });
    // Stored before the model is refilled, as filteredDebts() reads m_debts; the signal follows
    // once rows, tops and model agree.
    m_debts = std::move(rows);
    m_filtered.replace(filteredDebts());
    Q_EMIT debtsChanged();
    setLoading(false);
}

QList<DebtSummaryModel> DebtComparisonController::filteredDebts() const
{
    if (m_currentFilter == DebtFilter::all)
        return m_debts;
    // The selection keeps the sorted order. A net of 0 belongs to neither side and shows only
    // under `all`.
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
    // The rows are selected again only when the filter really changed; tops and currency do not
    // depend on it.
    if (kit::assign(this, m_currentFilter, filter, &DebtComparisonController::currentFilterChanged))
        m_filtered.replace(filteredDebts());
}
