// A scan under a question on the real window, through the X server: the question is not pressed
// (nothing is sent twice, nothing is cleared), the scanned product lands in the cart, and the
// question closes saying why; F9 then sells the cart with the product scanned.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/translations.h"
#include "support/first_sale_lost.h"
#include "window_road.h"

namespace {

using test::kCoffee;
using test::kWater;
using Lines = QList<std::pair<qint64, double>>;

enum class Question { sendAgain, recordedSales, clearCart };

struct Case {
    Question question;
    const char *name;
    test::Scanner scanner;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ScanUnderAQuestionWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<Case>
{
protected:
    // The water sold with F9 and its answer lost: the cart is in doubt (`inDoubt`).
    void sellIntoDoubt(bool historyNamesNobody, QString &inDoubt)
    {
        serveTheTill();
        test::loseTheFirstSale(business, historyNamesNobody);
        ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
        ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kWater));
        ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
        ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9")));
        const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *text = item(QStringLiteral("saleCheckText"));
            return sales() == 1 && text && text->property("text").toString() == tr->tr(QStringLiteral("sale_outcome_still_unknown"))
                   && !sale()->submitting();
        })) << "the bar does not show the sale in doubt";
        inDoubt = sale()->currentSessionId();
    }
};

// The send-again warning and the list of sales recorded since are open over a cart in doubt, or
// the clear question over the cart in hand; the next product is scanned (closed by a line feed,
// or by Return with one key 35 ms late).
TEST_P(ScanUnderAQuestionWindowRoadTest, TheQuestionIsNotPressedTheScanLandsAndF9SellsIt)
{
    const Case c = GetParam();
    QString inDoubt;
    const char *answer = "confirmButton";
    switch (c.question) {
    case Question::sendAgain:
        ASSERT_NO_FATAL_FAILURE(sellIntoDoubt(false, inDoubt));
        ASSERT_NE(clickUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton")), nullptr) << "no warning";
        break;
    case Question::recordedSales:
        answer = "recordedSaleRow";
        ASSERT_NO_FATAL_FAILURE(sellIntoDoubt(true, inDoubt));
        ASSERT_NE(clickUntilShown(QStringLiteral("saleWasRecordedButton"), QStringLiteral("recordedSaleRow")), nullptr) << "no list";
        break;
    case Question::clearCart:
        serveTheTill();
        ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
        ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kWater));
        ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Delete"), true));
        ASSERT_NE(waitForItem(QStringLiteral("confirmButton")), nullptr) << "no clear question";
        break;
    }
    const QString cart = sale()->currentSessionId();
    notices.clear();

    ASSERT_NO_FATAL_FAILURE(scanThroughX(kCoffee, c.scanner));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kCoffee) == 1; })) << "the scan is in no cart; the keyboard is at " << focusedName();
    ASSERT_TRUE(waitFor([&] { return !item(QLatin1String(answer)); })) << "the question stayed";
    const QString said = c.question == Question::clearCart ? QStringLiteral("cart_question_closed_cart_changed")
                                                           : QStringLiteral("cart_question_closed_till_moved");
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), said)) << "the question closed without a word";
    EXPECT_EQ(sales(), c.question == Question::clearCart ? 0 : 1) << "the question was answered";

    kit::Json sold;
    if (c.question == Question::clearCart) {
        EXPECT_EQ(sale()->currentSessionId(), cart);
        sold = payWithF9(1);
        EXPECT_EQ(linesOf(sold), (Lines{{102, 1}, {101, 1}})) << "the cart was cleared";
        EXPECT_DOUBLE_EQ(paidIn(sold), 14.5);
    } else {
        EXPECT_NE(sale()->currentSessionId(), inDoubt) << "the scan went into the cart in doubt";
        EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt)) << "the doubt was settled without the cashier";
        sold = payWithF9(2);
        EXPECT_EQ(linesOf(sold), (Lines{{101, 1}}));
        EXPECT_DOUBLE_EQ(paidIn(sold), 12);
        EXPECT_EQ(linesOf(business.bodyOf(business.posRequests("POST", "/sales").first())), (Lines{{102, 1}}));
    }
    EXPECT_FALSE(saidNotFound()) << "a part of the code was looked up";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Questions, ScanUnderAQuestionWindowRoadTest,
                         ::testing::Values(Case{Question::sendAgain, "TheSendAgainWarning", {QStringLiteral("Linefeed")}},
                                           Case{Question::recordedSales, "TheRecordedSalesList", {QStringLiteral("Return"), {9}}},
                                           Case{Question::clearCart, "TheClearCartQuestion", {QStringLiteral("Linefeed")}}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
