// The split payment dialog of the cashier screen against the loopback business server: its
// preview, the rows in whole cents with only cash giving change, its refusals in both languages,
// the rows marked above what is left to them, and what completing writes to the cart.
#include "app/core/localization/my_translation.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "kit/translations.h"
#include "pos_home_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::PosHomeControllerTest;

class PosMultiPaymentTest : public PosHomeControllerTest
{
protected:
    PosMultiPaymentDialogState *openWithTotal(double total)
    {
        start();
        test::run(sale->payments()->loadPaymentOptions(1));
        test::run(home->bottomBar()->loadPaymentOptions());
        test::run(sale->cart()->addProductToCart(makeProduct(1, total)));
        PosMultiPaymentDialogState *state = home->bottomBar()->openMultiPayment();
        EXPECT_NE(state, nullptr);
        return state;
    }

    struct Row {
        const char *method;
        const char *amount;
    };
    // A fresh cart of one product at `total` (variation `variation`) and the split dialog
    // opened on it with these rows typed, or null.
    std::unique_ptr<PosMultiPaymentDialogState> splitOf(double total, qint64 variation, const QList<Row> &rows)
    {
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(variation, total)));
        std::unique_ptr<PosMultiPaymentDialogState> state(home->bottomBar()->openMultiPayment());
        if (!state)
            return state;
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                state->addRow();
            state->setMethod(i, QString::fromLatin1(rows[i].method));
            state->setAmount(i, QString::fromLatin1(rows[i].amount));
        }
        return state;
    }
    static std::string traceOf(double total, const QList<Row> &rows)
    {
        QString text = QString::number(total) + QLatin1Char(':');
        for (const Row &row : rows)
            text += QStringLiteral(" %1 %2").arg(QString::fromLatin1(row.method), QString::fromLatin1(row.amount));
        return text.toStdString();
    }
};

TEST_F(PosMultiPaymentTest, ThePreviewCountsAnEmptyCreditRowAsWhatThePaidRowsLeaveOpen)
{
    PosMultiPaymentDialogState *state = openWithTotal(100);
    ASSERT_NE(state, nullptr);
    struct Step {
        QList<QPair<QString, QString>> rows; // method, amount text
        double covered;
        double remaining;
        double change;
    };
    const QList<Step> steps{
        {{{"cash", "60"}}, 60, 40, 0},
        {{{"cash", "60"}, {"advance", ""}}, 100, 0, 0},
        // Wherever it stands, as completing fills it: no change shown that is then not given.
        {{{"advance", ""}, {"cash", "30"}}, 100, 0, 0},
        {{{"cash", "abc"}, {"card", "40"}}, 40, 60, 0},
        {{{"cash", "120"}}, 120, 0, 20},
    };
    for (const Step &step : steps) {
        while (state->rows().size() > 1)
            state->removeRow(0);
        while (state->rows().size() < step.rows.size())
            state->addRow();
        for (int i = 0; i < step.rows.size(); ++i) {
            state->setMethod(i, step.rows[i].first);
            state->setAmount(i, step.rows[i].second);
        }
        EXPECT_DOUBLE_EQ(state->covered(), step.covered) << step.rows.size();
        EXPECT_DOUBLE_EQ(state->remaining(), step.remaining);
        EXPECT_DOUBLE_EQ(state->change(), step.change);
    }
}

// Each row is taken in whole cents, as the dialog shows it and as it is sent. On a total in whole
// cents the rows add up to the cent; only a total kept with a part of a cent (32.625, shown 32.63)
// may be paid a cent short of it as shown. Cash may hand over more than the other rows leave (a
// note for the rest of a card payment): the dialog shows the change, and the sale carries the cash
// row as handed over and the change. A card or transfer above the total, or a credit part above
// what the payments leave, is no change: the dialog shows that row's own excess under the rule's
// name, and refuses it naming the rule and the figure.
TEST_F(PosMultiPaymentTest, ASplitPaymentAddsUpToTheCentAndOnlyCashGivesChange)
{
    delete openWithTotal(1);
    struct Case {
        double total;
        QList<Row> rows;
        double remaining; // the dialog's preview
        double change;
        double excess;
        const char *excessLabel; // the rule the excess breaks, shown beside it
        const char *refusal;     // empty: taken
    };
    const Case cases[] = {
        {100, {{"cash", "60"}, {"card", "39.99"}}, 0.01, 0, 0, "", "split_refused_short"},
        {100, {{"cash", "99.994"}}, 0.01, 0, 0, "", "split_refused_short"},
        {15.262, {{"cash", "15.25"}}, 0.01, 0, 0, "", "split_refused_short"},
        {100, {{"card", "100.01"}}, 0, 0, 0.01, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"card", "70"}, {"card", "40"}}, 0, 0, 10, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        // The card's own excess, not all that is above the total.
        {5.75, {{"card", "8"}, {"cash", "10"}}, 0, 0, 2.25, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"cash", "120"}, {"advance", "10"}}, 0, 0, 10, "split_credit_above_left", "split_refused_credit_above_left"},
        {100, {{"cash", "95"}, {"advance", "10"}}, 0, 0, 5, "split_credit_above_left", "split_refused_credit_above_left"},
        {32.625, {{"card", "32.635"}}, 0, 0, 0.01, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"cash", "60"}, {"card", "40"}}, 0, 0, 0, "", ""},
        {100, {{"cash", "99.995"}}, 0, 0, 0, "", ""},
        {100, {{"cash", "120"}}, 0, 20, 0, "", ""},
        {100, {{"card", "60"}, {"cash", "50"}}, 0, 10, 0, "", ""},
        {5.75, {{"card", "3"}, {"cash", "10"}}, 0, 7.25, 0, "", ""},
        {100, {{"cash", "60"}, {"card", "40.01"}}, 0, 0.01, 0, "", ""},
        {100, {{"cash", "120"}, {"advance", ""}}, 0, 20, 0, "", ""},
        {32.625, {{"cash", "32.63"}}, 0, 0, 0, "", ""},
        // A price with a part of a cent is charged to the cent (32.63): a cent short is due.
        {32.625, {{"cash", "32.62"}}, 0.01, 0, 0, "", "split_refused_short"},
        {32.625, {{"card", "32.63"}}, 0, 0, 0, "", ""},
        {32.625, {{"cash", "20"}, {"card", "12.63"}}, 0, 0, 0, "", ""},
        {32.625, {{"cash", "40"}}, 0, 7.37, 0, "", ""},
    };
    qint64 variation = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(traceOf(c.total, c.rows));
        std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(c.total, variation++, c.rows);
        ASSERT_NE(state, nullptr);
        EXPECT_DOUBLE_EQ(state->remaining(), c.remaining);
        EXPECT_DOUBLE_EQ(state->change(), c.change);
        EXPECT_DOUBLE_EQ(state->excess(), c.excess);
        EXPECT_EQ(state->excessLabel(), QString::fromLatin1(c.excessLabel));

        server.clearRequests();
        notices.clear();
        const bool taken = !*c.refusal;
        EXPECT_EQ(state->completeSale(), taken);
        if (!taken) {
            EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", c.refusal));
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/sales").size() == 1 && !sale->submitting(); }));
        const kit::Json body = bodyOf(requestsTo("POST", "/sales").first());
        QList<double> sent;
        for (const kit::Json &payment : body["payment"])
            sent << payment["amount"].get<double>();
        QList<double> handedOver;
        for (const Row &row : c.rows)
            if (QLatin1String(row.method) != QLatin1String("advance"))
                handedOver << kit::Decimal::fromText(QString::fromLatin1(row.amount))->rounded(2).toDouble();
        EXPECT_EQ(sent, handedOver) << "each paid row as handed over, in cents";
        EXPECT_DOUBLE_EQ(body["change_return"].get<double>(), c.change);
        EXPECT_EQ(body["is_credit_sale"], 0);
    }
}

// A refusal reads, in either language, the rule broken, the row that broke it (its method and
// amount) and the figure.
TEST_F(PosMultiPaymentTest, ARefusalNamesTheRuleTheRowAndTheFigureInBothLanguages)
{
    kit::Translations translations;
    MyTranslation::install(translations);
    std::unique_ptr<PosMultiPaymentDialogState> state(openWithTotal(5.75));
    ASSERT_NE(state, nullptr);
    state->setMethod(0, QStringLiteral("card"));
    state->setAmount(0, QStringLiteral("8"));
    state->addRow();
    state->setAmount(1, QStringLiteral("10"));
    EXPECT_EQ(state->excessRowName(), "Card 8.00");
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        translations.setLocale(QString::fromLatin1(language));
        notices.clear();
        EXPECT_FALSE(state->writePayments());
        ASSERT_EQ(notices.notices().size(), 1);
        const QString message = notices.notices().first().message;
        EXPECT_EQ(message, MyTranslation::tr(QStringLiteral("split_refused_non_cash_above_total"),
                                             {{QStringLiteral("amount"), QStringLiteral("2.25")}, {QStringLiteral("row"), QStringLiteral("Card 8.00")}}));
        EXPECT_TRUE(message.contains(QLatin1String("2.25")));
        EXPECT_TRUE(message.contains(QLatin1String("Card 8.00")));
        EXPECT_FALSE(message.contains(QLatin1Char('@'))) << message.toStdString();
    }
    MyTranslation::uninstall(translations);
}

// Every row that takes the payments above what is left to it is marked with its own part of the
// excess; the first of them names the excess. Rows within what is left are not marked.
TEST_F(PosMultiPaymentTest, EachRowAboveWhatIsLeftToItIsMarkedWithItsOwnPart)
{
    delete openWithTotal(1);
    // The server's payment types, with credit among them.
    answer("GET", "/payments/options",
           envelope({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}, {{"value", "card"}, {"name", "Card"}}, {{"value", "advance"}, {"name", "Credit"}}}},
                     {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Cash drawer"}}}}, {"card", {{{"id", 12}, {"name", "Bank card"}}}}}},
                     {"default_accounts", {{"cash", 11}, {"card", "12"}}}}));
    test::run(sale->payments()->loadPaymentOptions(1));
    struct Case {
        double total;
        QList<Row> rows;
        QList<double> marks; // per row
        const char *named;   // the first row marked, as the excess line names it
    };
    const Case cases[] = {
        {5.75, {{"card", "6"}, {"cash", "2"}}, {0.25, 0}, "Card 6.00"},
        {5.75, {{"cash", "2"}, {"card", "6"}}, {0, 0.25}, "Card 6.00"},
        {5.75, {{"card", "3"}, {"card", "3"}, {"card", "2"}}, {0, 0.25, 2}, "Card 3.00"},
        {100, {{"cash", "120"}, {"advance", "10"}}, {0, 10}, "Credit 10.00"},
        {100, {{"cash", "95"}, {"advance", "10"}}, {0, 5}, "Credit 10.00"},
        {100, {{"advance", "3"}, {"cash", "100"}, {"advance", ""}}, {3, 0, 0}, "Credit 3.00"},
        {5.75, {{"card", "3"}, {"cash", "10"}}, {0, 0}, ""},
        {100, {{"cash", "60"}, {"advance", ""}}, {0, 0}, ""},
    };
    qint64 variation = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(traceOf(c.total, c.rows));
        std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(c.total, variation++, c.rows);
        ASSERT_NE(state, nullptr);
        QList<double> marks;
        for (const QVariant &part : state->rowExcesses())
            marks << part.toDouble();
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(state->excessRowName(), QString::fromLatin1(c.named));
        const auto first = std::find_if(c.marks.begin(), c.marks.end(), [](double m) { return m > 0; });
        EXPECT_EQ(state->excessRow(), first == c.marks.end() ? -1 : int(first - c.marks.begin())) << "the first row marked";
    }
}

// A split refused and then cancelled leaves the cart's payments, credit flag and note as they
// were, and the bar shows what is still to pay, no change.
TEST_F(PosMultiPaymentTest, ARefusedSplitLeavesTheCartAndTheBarAsTheyWere)
{
    delete openWithTotal(1);
    // On a cart of 5.75: a card above the total, a split short of it, a credit part beside change.
    const QList<Row> cases[] = {{{"card", "6"}, {"cash", "2"}}, {{"card", "7"}, {"cash", "1"}}, {{"cash", "2"}, {"card", "3"}},
                                {{"cash", "8"}, {"advance", "1"}}, {{"card", "6"}, {"advance", ""}}};
    for (const QList<Row> &rows : cases) {
        SCOPED_TRACE(traceOf(5.75, rows));
        PosHomeBottomBarState *bar = home->bottomBar();
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(5.75, 3, rows);
            ASSERT_NE(state, nullptr);
            state->setSaleNote(QStringLiteral("split note"));
            EXPECT_FALSE(state->completeSale());
            EXPECT_EQ(state->rows().at(1).amountText, QString::fromLatin1(rows[1].amount)) << "no row is filled in for a refused split";
            // Cancelled: the dialog lets its state go.
        }
        EXPECT_TRUE(sale->cart()->payments().isEmpty());
        EXPECT_DOUBLE_EQ(sale->cart()->changeReturn(), 0);
        EXPECT_FALSE(sale->creditSale());
        EXPECT_FALSE(sale->saleNote().has_value() && !sale->saleNote()->isEmpty());
        EXPECT_EQ(bar->paidInForceText(), "0.00");
        EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QStringLiteral("remaining 5.75"));
        EXPECT_FALSE(bar->balanceSettled());
    }
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
}

// A product scanned while the split dialog is open lands in the cart beneath: the dialog's
// total, paid and remaining follow it at once, before any row is touched.
TEST_F(PosMultiPaymentTest, TheDialogsFiguresFollowTheCartBeneathIt)
{
    std::unique_ptr<PosMultiPaymentDialogState> state(openWithTotal(2.5));
    ASSERT_NE(state, nullptr);
    state->setAmount(0, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(state->remaining(), 0);
    int told = 0;
    QObject::connect(state.get(), &PosMultiPaymentDialogState::previewChanged, [&told] { ++told; });
    test::run(sale->cart()->addProductToCart(makeProduct(2, 12)));
    EXPECT_GT(told, 0);
    EXPECT_DOUBLE_EQ(state->finalTotal(), 14.5);
    EXPECT_DOUBLE_EQ(state->covered(), 2.5);
    EXPECT_DOUBLE_EQ(state->remaining(), 12);
}

TEST_F(PosMultiPaymentTest, CompletingWritesThePaidRowsAndTheCreditFlag_AMismatchIsRefused)
{
    PosMultiPaymentDialogState *state = openWithTotal(100);
    ASSERT_NE(state, nullptr);
    state->setAmount(0, QStringLiteral("60"));
    state->addRow();
    state->setMethod(1, QStringLiteral("card"));
    state->setAmount(1, QStringLiteral("20"));
    EXPECT_FALSE(state->writePayments());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "split_refused_short"));
    EXPECT_TRUE(sale->cart()->payments().isEmpty()) << "a refused split writes nothing";
    EXPECT_FALSE(sale->creditSale());

    state->setAmount(0, QStringLiteral("60"));
    state->setMethod(1, QStringLiteral("advance"));
    state->setAmount(1, QString());
    state->setNote(0, QStringLiteral("  first part "));
    ASSERT_TRUE(state->writePayments());
    ASSERT_EQ(sale->cart()->payments().size(), 1);
    EXPECT_EQ(sale->cart()->payments().first().amount, 60);
    EXPECT_EQ(sale->cart()->payments().first().accountId, 11);
    EXPECT_EQ(sale->cart()->payments().first().note, QStringLiteral("first part"));
    EXPECT_TRUE(sale->creditSale());
    EXPECT_EQ(state->rows().at(1).amountText, "40.00");
}

} // namespace
