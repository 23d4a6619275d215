// The split payment dialog on the real window: a card row above what is left is marked and
// refused; cancelled, the cart stays unpaid; a split within the total is sold with its change.
#include "app/core/localization/my_translation.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "cashier_road.h"

#include <QColor>
#include <algorithm>

namespace {

using test::CashierRoad;

class SplitPaymentRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
protected:
    // The split dialog's amount fields, top to bottom (made anew when its rows change).
    QList<QQuickItem *> amountFields() const
    {
        QList<QQuickItem *> found = test::visibleItems(window()->contentItem(), QStringLiteral("amountField"));
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    void typeInto(QQuickItem *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        click(field);
        ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, kWaitMs));
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    // A summary line of the dialog: shown (a hidden one is not found), with its label and figure.
    bool lineShows(const char *name, const QString &label, double amount) const
    {
        QQuickItem *line = item(QString::fromLatin1(name));
        return line && line->property("label").toString() == label && line->property("amount").toDouble() == amount;
    }
};

// Card 15 and cash 10 on 12.00: the dialog marks the card's row with its own excess (3.00, not
// all 13.00 above the total) and names it beside the rule it breaks; completing is refused
// naming the rule, the row and the figure. Cancelled, the split leaves the cart unpaid: the bar
// reads 12.00 still to pay, no change. Card 5 and cash 10: taken, with the cash's change of 3.00
// shown and sent.
TEST_P(SplitPaymentRoadTest, TheSplitDialogMarksTheCardsOwnExcess_ACancelledRefusalLeavesTheCartUnpaid)
{
    business.servePos(true);
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();
    // The coffee, 12.00, from the grid; a tap the grid did not take yet (a loaded machine) is
    // tapped again, never one that added the line.
    const auto tapped = [&] { return sale()->cart()->cartLines().size() == 1; };
    click(item(QStringLiteral("productCard0")));
    if (!test::waitUntil(tapped, kWaitMs))
        click(item(QStringLiteral("productCard0")));
    ASSERT_TRUE(test::waitUntil(tapped, kWaitMs));
    ASSERT_DOUBLE_EQ(sale()->cart()->finalTotal(), 12);
    // The split dialog with its first row by card (chosen with the keys from its opened list)
    // and a cash row below it.
    const auto openWithCardAndCash = [&](const QString &card, const QString &cash) {
        ASSERT_TRUE(click(QStringLiteral("multiPaymentButton")));
        QQuickItem *method = waitForItem(QStringLiteral("methodBox"));
        ASSERT_NE(method, nullptr);
        click(method);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem *box = item(QStringLiteral("methodBox"));
            return box && box->property("currentText").toString() == QStringLiteral("بطاقة");
        }, kWaitMs)) << "the first row is not by card";
        typeInto(amountFields().value(0), card);
        ASSERT_TRUE(click(QStringLiteral("addPaymentRow")));
        ASSERT_TRUE(test::waitUntil([&] { return amountFields().size() == 2; }, kWaitMs));
        typeInto(amountFields().value(1), cash);
    };
    openWithCardAndCash(QStringLiteral("15"), QStringLiteral("10"));
    const QString cardRow = QStringLiteral("بطاقة 15.00");
    ASSERT_TRUE(test::waitUntil([&] {
        return lineShows("splitExcessLine", MyTranslation::tr(QStringLiteral("split_non_cash_above_total"), {{QStringLiteral("row"), cardRow}}), 3);
    }, kWaitMs)) << "the card's excess is not shown as 3.00 beside the card row's name";
    EXPECT_EQ(item(QStringLiteral("splitChangeLine")), nullptr) << "no change is given on a refused split";
    // The card's row, and only it, is marked: its own excess under it, its amount in red.
    const QList<QQuickItem *> marks = test::visibleItems(window()->contentItem(), QStringLiteral("rowExcessMark"));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first()->property("text").toString(),
              MyTranslation::tr(QStringLiteral("split_row_non_cash_above_total"), {{QStringLiteral("amount"), QStringLiteral("3.00")}}));
    const QList<QQuickItem *> fields = amountFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_LT(fields.at(0)->mapToScene({}).y(), marks.first()->mapToScene({}).y());
    EXPECT_LT(marks.first()->mapToScene({}).y(), fields.at(1)->mapToScene({}).y()) << "the mark is not under the card's row";
    EXPECT_EQ(fields.at(0)->property("color").value<QColor>(), ThemeData::accentRed());
    EXPECT_NE(fields.at(1)->property("color").value<QColor>(), ThemeData::accentRed());
    shoot(QStringLiteral("road-split-card-above-%1").arg(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(click(QStringLiteral("completeSaleButton")));
    const QString refusal = MyTranslation::tr(QStringLiteral("split_refused_non_cash_above_total"),
                                              {{QStringLiteral("amount"), QStringLiteral("3.00")}, {QStringLiteral("row"), cardRow}});
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message && message->property("text").toString() == refusal;
    }, kWaitMs)) << "the refusal does not name the card above the total";
    EXPECT_TRUE(business.posRequests("POST", "/sales").isEmpty());

    // Cancelled: nothing of the refused split is left in the cart or on the bar.
    ASSERT_TRUE(click(QStringLiteral("cancelSplitButton")));
    ASSERT_TRUE(test::waitUntil([&] { return amountFields().isEmpty(); }, kWaitMs)) << "the split dialog stayed open";
    EXPECT_TRUE(sale()->cart()->payments().isEmpty());
    const auto barReads = [&](const QString &label, const QString &value) {
        QQuickItem *balance = item(QStringLiteral("balanceCard"));
        return balance && balance->property("label").toString() == label && balance->property("value").toString() == value;
    };
    EXPECT_TRUE(test::waitUntil([&] { return barReads(MyTranslation::tr(QStringLiteral("remaining")), QStringLiteral("12.00")); }, kWaitMs))
        << "the bar does not read 12.00 still to pay";
    EXPECT_EQ(item(QStringLiteral("paidField"))->property("text").toString(), QString());

    openWithCardAndCash(QStringLiteral("5"), QStringLiteral("10"));
    ASSERT_TRUE(test::waitUntil([&] { return lineShows("splitChangeLine", QStringLiteral("الباقي"), 3); }, kWaitMs)) << "no change of 3.00";
    EXPECT_EQ(item(QStringLiteral("splitExcessLine")), nullptr) << "nothing is above what is left";
    EXPECT_TRUE(test::visibleItems(window()->contentItem(), QStringLiteral("rowExcessMark")).isEmpty());
    ASSERT_TRUE(click(QStringLiteral("completeSaleButton")));
    ASSERT_TRUE(test::waitUntil([&] { return business.posRequests("POST", "/sales").size() == 1; }, kWaitMs));
    const kit::Json body = business.bodyOf(business.posRequests("POST", "/sales").first());
    ASSERT_EQ(body["payment"].size(), 2u);
    EXPECT_EQ(body["payment"][0]["method"], "card");
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), 5);
    EXPECT_EQ(body["payment"][1]["method"], "cash");
    EXPECT_DOUBLE_EQ(body["payment"][1]["amount"].get<double>(), 10);
    EXPECT_DOUBLE_EQ(body["change_return"].get<double>(), 3);
    // Sold: the cart empties once the server's answer is in, and the bar's notices of the sale
    // are shown (one still on its way would outlive this window).
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty() && !sale()->submitting(); }, kWaitMs));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message && !message->property("text").toString().isEmpty() && message->property("text").toString() != refusal;
    }, kWaitMs)) << "the sale's notice was not shown";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SplitPaymentRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
