// The debt comparison: rows, tops, order and filters, built from the dashboard's contacts in
// one currency.
#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"

#include <gtest/gtest.h>

namespace {

using Filter = DebtComparisonController::DebtFilter;

PersonalContactModel contact(qint64 id, const QString &name, CurrencyBalances balances)
{
    return PersonalContactModel{id, name, QStringLiteral("05%1").arg(id), std::move(balances), QStringLiteral("customer")};
}

QStringList names(const QList<DebtSummaryModel> &rows)
{
    QStringList out;
    for (const DebtSummaryModel &row : rows)
        out << row.name;
    return out;
}

TEST(DebtComparisonTest, RowsHoldTheChosenCurrencyOnly)
{
    DebtComparisonController c;
    c.buildDebtComparison({contact(1, "Mixed", {{"SAR", 100}, {"USD", -40}}), contact(2, "None", {}), contact(3, "Zero", {{"SAR", 0}}),
                           contact(4, "Dollars", {{"USD", 25}})},
                          {"SAR", "USD"});
    EXPECT_FALSE(c.isLoading());
    EXPECT_EQ(c.currency(), "SAR");
    // A contact with nothing in the currency is not in its comparison; a balance of 0 is a balance.
    ASSERT_EQ(c.debts().size(), 2);
    EXPECT_EQ(c.debts()[0], (DebtSummaryModel{"Mixed", 100, 0, 100, 1}));
    EXPECT_EQ(c.debts()[1], (DebtSummaryModel{"Zero", 0, 0, 0, 0}));

    const QVariantMap mixed = c.filteredDebtsModel()->get(0);
    EXPECT_EQ(mixed.value("owedToYouText"), "100");
    EXPECT_EQ(mixed.value("youOweText"), "0");
    // The sign kept beside its number (one left-to-right run).
    EXPECT_EQ(mixed.value("netText"), QChar(0x2066) + QStringLiteral("+100") + QChar(0x2069));
    EXPECT_EQ(mixed.value("statusLabel"), QStringLiteral("لك فلوس"));
    EXPECT_EQ(mixed.value("commitmentTone"), "high");
    EXPECT_EQ(mixed.value("commitmentText"), QStringLiteral("مستوى الالتزام: 100%"));
    const QVariantMap zero = c.filteredDebtsModel()->get(1);
    EXPECT_EQ(zero.value("statusLabel"), QStringLiteral("متعادل"));
    EXPECT_EQ(zero.value("netText"), "0");
    EXPECT_EQ(zero.value("commitmentTone"), "low");
    EXPECT_EQ(zero.value("commitmentText"), QStringLiteral("مستوى الالتزام: 0%"));

    // In dollars: the two contacts that hold dollars, none of the others as "even at 0".
    c.chooseCurrency(QStringLiteral("USD"));
    EXPECT_EQ(names(c.debts()), (QStringList{"Mixed", "Dollars"}));
    EXPECT_EQ(c.debts()[0], (DebtSummaryModel{"Mixed", 0, 40, -40, 0}));
    EXPECT_EQ(c.filteredDebtsModel()->count(), 2);
    ASSERT_TRUE(c.topCreditor());
    EXPECT_EQ(c.topCreditor()->name, "Mixed");
}

TEST(DebtComparisonTest, TopsTakeTheEarlierOfEqualRowsAndRowsSortByTheSizeOfTheNet)
{
    DebtComparisonController c;
    c.buildDebtComparison({contact(1, "Small", {{"SAR", 5}}), contact(2, "FirstBig", {{"SAR", 300}}),
                           contact(3, "Owed", {{"SAR", -500.4}}), contact(4, "SecondBig", {{"SAR", 300}, {"USD", 900}}),
                           contact(5, "Even", {{"SAR", 0}})},
                          {"SAR", "USD"});
    EXPECT_EQ(names(c.debts()), (QStringList{"Owed", "FirstBig", "SecondBig", "Small", "Even"}));
    ASSERT_TRUE(c.topDebtor());
    EXPECT_EQ(c.topDebtor()->name, "FirstBig");
    ASSERT_TRUE(c.topCreditor());
    EXPECT_EQ(c.topCreditorCard(), (QVariantMap{{"name", "Owed"}, {"amountText", "500"}}));
    EXPECT_EQ(c.filteredDebtsModel()->get(0).value("netText"), QChar(0x2066) + QStringLiteral("-500") + QChar(0x2069));

    c.changeFilter(Filter::owedToMe);
    EXPECT_EQ(names(c.filteredDebts()), (QStringList{"FirstBig", "SecondBig", "Small"}));
    EXPECT_EQ(c.filteredDebtsModel()->count(), 3);
    c.changeFilter(Filter::iOwe);
    EXPECT_EQ(names(c.filteredDebts()), QStringList{"Owed"});
    // The tops do not follow the filter.
    EXPECT_EQ(c.topDebtor()->name, "FirstBig");

    // Nobody in credit: no creditor; nobody at all: no tops and nothing to show.
    c.buildDebtComparison({contact(1, "A", {{"SAR", 2}})}, {"SAR"});
    EXPECT_TRUE(c.topDebtor());
    EXPECT_FALSE(c.topCreditor());
    EXPECT_TRUE(c.topCreditorCard().isEmpty());
    EXPECT_EQ(c.filteredDebtsModel()->count(), 0); // still "iOwe"
    c.buildDebtComparison({}, {});
    EXPECT_EQ(c.currency(), QString());
    EXPECT_FALSE(c.topDebtor());
    EXPECT_FALSE(c.topCreditor());
}

TEST(DebtComparisonTest, WithoutTheDashboardThereIsNothingToCompare)
{
    DebtComparisonController c;
    c.onInit();
    EXPECT_FALSE(c.isLoading());
    EXPECT_TRUE(c.debts().isEmpty());
}

} // namespace
