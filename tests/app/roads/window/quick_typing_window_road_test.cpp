// A person's quick typing and a scanner's code on the real window, through the X server. Keys
// rolled in pairs or threes (20-35 ms apart, 60-120 ms between them; Latin or Arabic letters,
// digits) stay in the field they were typed in, whole and in order, and the click that follows
// acts; a scanner's code and its Enter under the question before printing land the code in the
// cart and answer nothing.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "support/test_env.h"
#include "window_road.h"

#include <optional>

namespace {

using test::kCoffee;
using test::kWater;

// Where the cashier types (after the coffee is in the cart).
enum class Field { search, amountPaid, splitRow, quantity, closingBalance };

struct Typing {
    const char *name;
    Field field;
    QString keys;
    int inRollMs;
    int betweenMs;
    int roll = 2; // keys rolled together
};

void PrintTo(const Typing &typing, std::ostream *os) { *os << typing.name; }

class QuickTypingWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<Typing>
{
protected:
    // `keys` rolled `roll` at a time, `inRollMs` apart, `betweenMs` between the rolls, the first
    // after a person's pause.
    void rollThroughX(const QString &keys, int inRollMs, int betweenMs, int roll)
    {
        QList<test::XInput::Stroke> strokes;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const int after = i == 0 ? kPersonsPauseMs : i % roll == 0 ? betweenMs : inRollMs;
            strokes.append({test::XInput::keysymOf(keys.at(i)), after});
        }
        ASSERT_TRUE(x().send(strokes));
    }

    // The field clicked (its dialog opened first), its figure selected whole when it has one.
    void putTheKeyboard(Field field, QString &name)
    {
        switch (field) {
        case Field::search:
            name = QStringLiteral("productSearchField");
            break;
        case Field::amountPaid:
            name = QStringLiteral("paidField");
            break;
        case Field::quantity:
            name = QStringLiteral("quantityField");
            break;
        case Field::splitRow:
            name = QStringLiteral("amountField");
            ASSERT_NE(clickUntilShown(QStringLiteral("multiPaymentButton"), name), nullptr) << "no split dialog";
            break;
        case Field::closingBalance:
            name = QStringLiteral("cashField");
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("registerBadge"))));
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("closeShiftButton"))));
            ASSERT_TRUE(waitFor([&] { return item(name) && !item(QStringLiteral("shiftDetailsButton")); })) << "no close dialog";
            break;
        }
        ASSERT_NO_FATAL_FAILURE(clickInto(name));
        if (!textOf(name).isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("a"), true));
        }
    }
};

// The coffee scanned; the keyboard put in the row's field and its keys typed there in quick
// rolls: the field reads them whole and in order, nothing is read as a code; Close Shift's
// button, clicked next, sends the balance typed.
TEST_P(QuickTypingWindowRoadTest, TheKeysStayTypedInTheirField)
{
    const Typing typing = GetParam();
    serveTheTill();
    // The cashier may close the shift.
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), 200,
                       kit::dumpJson({{"success", true},
                                      {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 150}}},
                                                {"permissions", {"close_cash_register"}}}}}));
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee));
    QString field;
    ASSERT_NO_FATAL_FAILURE(putTheKeyboard(typing.field, field));
    notices.clear();
    log.clear();

    ASSERT_NO_FATAL_FAILURE(rollThroughX(typing.keys, typing.inRollMs, typing.betweenMs, typing.roll));
    EXPECT_TRUE(waitFor([&] { return textOf(field) == typing.keys; }))
        << field.toStdString() << " reads " << textOf(field).toStdString() << "; the keyboard is at " << focusedName();
    EXPECT_FALSE(log.contains(QStringLiteral("READ PAST WHAT HOLDS THE KEYBOARD"))) << "typed keys were read as a scan";
    EXPECT_FALSE(saidNotFound()) << "typed keys were looked up as a code";
    if (typing.field == Field::closingBalance) {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("closeShiftButton"))));
        ASSERT_TRUE(waitFor([&] { return !business.posRequests("POST", "/cash-register/close").isEmpty(); }))
            << "the first click on Close Shift sent nothing" << popupsShown();
        const kit::Json body = business.bodyOf(business.posRequests("POST", "/cash-register/close").first());
        EXPECT_DOUBLE_EQ(body.value("closing_amount", 0.0), typing.keys.toDouble());
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fields, QuickTypingWindowRoadTest,
                         ::testing::Values(Typing{"AWordInPairsInTheSearch", Field::search, QStringLiteral("cola"), 25, 70},
                                           Typing{"AWordInThreesInTheSearch", Field::search, QStringLiteral("burger"), 25, 70, 3},
                                           Typing{"AnArabicWordInPairsInTheSearch", Field::search, QStringLiteral("كبسة"), 25, 70},
                                           Typing{"TheAmountPaid", Field::amountPaid, QStringLiteral("20.5"), 20, 80},
                                           Typing{"ASplitRow", Field::splitRow, QStringLiteral("12.5"), 20, 60},
                                           Typing{"ALinesQuantity", Field::quantity, QStringLiteral("1000"), 20, 100},
                                           Typing{"CloseShiftsBalanceThenItsButton", Field::closingBalance, QStringLiteral("1250"), 25, 70}),
                         [](const ::testing::TestParamInfo<Typing> &info) { return std::string(info.param.name); });

struct ScanUnderThePrintQuestion {
    const char *name;
    test::Scanner scanner;
    bool busy;
};

void PrintTo(const ScanUnderThePrintQuestion &c, std::ostream *os) { *os << c.name; }

class PrintQuestionWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<ScanUnderThePrintQuestion>
{
};

// Printing after a sale left to the cashier: the water sold with F9, the question before printing
// open with the keyboard on its print button. The coffee scanned with its Enter (on time, or
// handed on late by a busy machine) lands in the next cart; the question is still open and
// nothing is printed until the cashier answers it (Cancel).
TEST_P(PrintQuestionWindowRoadTest, AScansEnterAnswersNothing)
{
    const ScanUnderThePrintQuestion c = GetParam();
    std::optional<test::CpuBurners> burners;
    if (c.busy)
        burners.emplace(4);
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    test::run(sale()->printing()->updatePrintSetting(QStringLiteral("pos_auto_print_after_sale"), false));
    ASSERT_FALSE(sale()->printing()->autoPrintAfterSale());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kWater));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9")));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *print = item(QStringLiteral("confirmButton"));
        return sales() == 1 && sale()->printing()->askingBeforePrinting() && print && print->hasActiveFocus();
    })) << "no question before printing with the keyboard on its button; the keyboard is at " << focusedName() << popupsShown();
    notices.clear();

    ASSERT_NO_FATAL_FAILURE(scanThroughX(kCoffee, c.scanner));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kCoffee) == 1; })) << "the scan is in no cart; the keyboard is at " << focusedName();
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("cancelButton"))));
    ASSERT_TRUE(waitFor([&] { return !sale()->printing()->askingBeforePrinting(); })) << "Cancel did not answer the question";
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), print_logic::kSelectCashierPrinter)) << "the scan's Enter printed";
    EXPECT_EQ(sales(), 1);
    EXPECT_FALSE(saidNotFound()) << "a part of the code was looked up";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
    if (burners) {
        EXPECT_EQ(burners->running(), 4) << "the machine was not busy";
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, PrintQuestionWindowRoadTest,
                         ::testing::Values(ScanUnderThePrintQuestion{"ItsEnter", {}, false},
                                           ScanUnderThePrintQuestion{"ItsEnter_Busy", {}, true},
                                           ScanUnderThePrintQuestion{"ItsEnterHandedOnLate", {QStringLiteral("Return"), {13}, 300}, false}),
                         [](const ::testing::TestParamInfo<ScanUnderThePrintQuestion> &info) { return std::string(info.param.name); });

} // namespace
