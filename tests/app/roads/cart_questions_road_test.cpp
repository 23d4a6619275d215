// The till's figures and questions through the real window: what the screen shows when F9 is
// pressed is what is sold; a question answers for the cart it was asked about and closes, saying
// so, when a scan moves the till on or changes that cart; clearing asks the same by key or icon,
// and no cart leaves its typed amount to the next customer.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"
#include "support/business_server.h"
#include "support/first_sale_lost.h"
#include "support/road_fixture.h"

#include <QQuickWindow>

namespace {

using test::RecordedRequest;

const QString kWater = QStringLiteral("6281000000028"); // 2.50
const QString kCoffee = QStringLiteral("6281000000011"); // 12.00

class CartQuestionsRoad : public test::RoadFixture
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The shortcuts: F9 pays in cash, Ctrl+Delete clears the cart, Ctrl+S parks it.
    void serveTheTill()
    {
        business.servePos(true);
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                           kit::dumpJson({{"success", true},
                                          {"data",
                                           {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                            {{"action_key", "clear_cart"}, {"shortcut", "Ctrl+Delete"}, {"is_enabled", true}},
                                            {{"action_key", "suspend_sale"}, {"shortcut", "Ctrl+S"}, {"is_enabled", true}}}}}));
    }

    void reachTheTillSignedIn()
    {
        signInStaff(true);
        launch();
        reachTheTill();
    }

    // Clicks into the field, selects its whole text and types over it, as a person.
    void typeOver(const QString &name, const QString &text)
    {
        QQuickItem *field = waitForItem(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        click(field);
        ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); })) << name.toStdString() << ": the keyboard is at " << focusedName();
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    QString paidText() const
    {
        QQuickItem *paid = item(QStringLiteral("paidField"));
        return paid ? paid->property("text").toString() : QStringLiteral("<none>");
    }
    qsizetype sales() const { return business.posRequests("POST", "/sales").size(); }
    kit::Json lastSale() const { return business.bodyOf(business.posRequests("POST", "/sales").last()); }

    test::NoticeCapture notices;
};

// ---- 1. what is on the screen when F9 is pressed is what is sold -----------------------------------

using FiguresAtF9RoadTest = CartQuestionsRoad;

// A figure typed by hand and F9 pressed at once: the sale carries the figure typed, never the one
// the line or the bar had. A figure that cannot be taken refuses the sale aloud; corrected, the
// next F9 sells what the screen then shows.
TEST_F(FiguresAtF9RoadTest, EachFigureTypedThenF9AtOnceIsSold_OneNotTakenRefusesTheSale)
{
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());

    struct Case {
        const char *field;
        const char *typed;
        const char *refusal; // the notice that refuses the sale, or none: it goes at once
        const char *corrected;
        const char *sentKey; // where the body carries the figure: a line's key, or the total
        double sent;
        double total;
    };
    const Case cases[] = {
        {"quantityField", "4", nullptr, nullptr, "quantity", 4, 10},
        {"priceField", "3.75", nullptr, nullptr, "unit_price_inc_tax", 3.75, 3.75},
        {"discountField", "0.5", nullptr, nullptr, "line_discount_amount", 0.5, 2},
        {"quantityField", "1..5", "sale_refused_figure_not_taken", "2", "quantity", 2, 5},
        {"paidField", "2", "", "3", "quantity", 1, 2.5}, // below the total: the split payment is named
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        ASSERT_NO_FATAL_FAILURE(scan(kWater, 1));
        const qsizetype before = sales();
        notices.clear();
        ASSERT_NO_FATAL_FAILURE(typeOver(QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        key(Qt::Key_F9);
        if (c.refusal) {
            ASSERT_TRUE(waitFor([&] {
                const std::optional<feedback::Notice> last = notices.last();
                return last && last->kind == feedback::Kind::warningSnackbar && (!*c.refusal || last->message == QLatin1String(c.refusal));
            })) << "the sale was not refused aloud";
            test::processEvents(100);
            EXPECT_EQ(sales(), before) << "a sale went with the figure the screen did not show";
            EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
            ASSERT_NO_FATAL_FAILURE(typeOver(QString::fromLatin1(c.field), QString::fromLatin1(c.corrected)));
            key(Qt::Key_F9);
        }
        ASSERT_TRUE(waitFor([&] { return sales() == before + 1 && sale()->cart()->cartLines().isEmpty(); })) << "F9 sold nothing";
        const kit::Json body = lastSale();
        ASSERT_EQ(body["products"].size(), 1u);
        EXPECT_DOUBLE_EQ(body["products"][0][c.sentKey].get<double>(), c.sent);
        EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), c.total);
        EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), c.total);
        ASSERT_TRUE(waitFor([&] { return paidText().isEmpty(); })) << "the amount typed stayed: " << paidText().toStdString();
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard() || focusedName().find("barcodeKeyListener") != std::string::npos; }))
            << "the keyboard is at " << focusedName();
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// ---- 2. a question answers for the cart it was asked about -----------------------------------------

// The first sale's answer is lost and the server's history cannot tell: it is down, or it lists
// the sale without naming who made it (the cashier may then pick it); every later sale is answered.
class CartInDoubtQuestionsRoadTest : public CartQuestionsRoad
{
protected:
    // A cart with the water, its sale in doubt: `inDoubt` is that cart.
    void sellIntoDoubt(bool historyNamesNobody, QString &inDoubt)
    {
        serveTheTill();
        test::loseTheFirstSale(business, historyNamesNobody);
        ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
        ASSERT_NO_FATAL_FAILURE(scan(kWater, 1));
        ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
        key(Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return sales() == 1; })) << "F9 sent no sale";
        const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *text = item(QStringLiteral("saleCheckText"));
            return text && text->property("text").toString() == tr->tr(QStringLiteral("sale_outcome_still_unknown")) && !sale()->submitting();
        })) << "the bar does not show the sale in doubt";
        inDoubt = sale()->currentSessionId();
    }

    // The next customer's code, read under the open question: it lands in a fresh cart.
    void scanIntoAFreshCart(const QString &inDoubt)
    {
        notices.clear();
        scanKeys(kWater);
        ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && sale()->cart()->cartLines().size() == 1; }))
            << "the scan is in no fresh cart: the keyboard is at " << focusedName();
    }

    void expectNothingDoneAndSaid(const QString &inDoubt)
    {
        EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("cart_question_closed_till_moved")))
            << "the question closed without a word";
        test::processEvents(100);
        EXPECT_EQ(sales(), 1) << "the cart was sent again";
        EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt)) << "the doubt was settled without the cashier";
        EXPECT_EQ(sale()->cashierSessions().size(), 2);
        EXPECT_EQ(sale()->cart()->cartLines().size(), 1) << "the product scanned is lost";
    }

};


// The send-again warning is open over the cart in doubt: a person's Enter answers nothing (it
// has no default), and a scan lands in a fresh cart: the warning closes and says nothing was
// sent. Sent again from its own cart, it goes once more.
TEST_F(CartInDoubtQuestionsRoadTest, TheSendAgainWarningClosesWhenAScanMovesTheTillOn)
{
    QString inDoubt;
    ASSERT_NO_FATAL_FAILURE(sellIntoDoubt(false, inDoubt));
    QQuickItem *confirm = pressUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr) << "no question before sending again";
    key(Qt::Key_Return);
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("confirmButton"))) << "a person's Enter answered the warning";
    EXPECT_EQ(sales(), 1);

    ASSERT_NO_FATAL_FAILURE(scanIntoAFreshCart(inDoubt));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("confirmButton")); })) << "the warning stayed over the fresh cart";
    expectNothingDoneAndSaid(inDoubt);

    sale()->switchSession(inDoubt);
    confirm = pressUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    ASSERT_TRUE(waitFor([&] { return sales() == 2 && !sale()->outcome()->inDoubt(inDoubt) && sale()->cart()->cartLines().isEmpty(); }))
        << "the cart was not sent again";
    EXPECT_EQ(business.posRequests("POST", "/sales").last().body, business.posRequests("POST", "/sales").first().body);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The list of sales recorded since is open over the cart in doubt; a scan lands in a fresh cart:
// the list closes and says nothing was done. Picked on its own cart, the sale closes that cart.
TEST_F(CartInDoubtQuestionsRoadTest, TheRecordedSalesListClosesWhenAScanMovesTheTillOn)
{
    QString inDoubt;
    ASSERT_NO_FATAL_FAILURE(sellIntoDoubt(true, inDoubt));
    ASSERT_NE(pressUntilShown(QStringLiteral("saleWasRecordedButton"), QStringLiteral("recordedSaleRow")), nullptr)
        << "the recorded sale is not offered";

    ASSERT_NO_FATAL_FAILURE(scanIntoAFreshCart(inDoubt));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("recordedSaleRow")); })) << "the list stayed over the fresh cart";
    expectNothingDoneAndSaid(inDoubt);

    sale()->switchSession(inDoubt);
    QQuickItem *row = pressUntilShown(QStringLiteral("saleWasRecordedButton"), QStringLiteral("recordedSaleRow"));
    ASSERT_NE(row, nullptr);
    click(row);
    ASSERT_TRUE(waitFor([&] { return !sale()->outcome()->inDoubt(inDoubt) && sale()->cart()->cartLines().isEmpty(); }))
        << "the picked sale did not close its cart";
    ASSERT_EQ(sale()->cashierSessions().size(), 2);
    EXPECT_EQ(sale()->cashierSessions().last().lines.size(), 1) << "the fresh cart lost its product";
    EXPECT_EQ(sales(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The trash icon of a cart in doubt asks nothing: the cart takes no change and says so. On the
// next cart the clear question is open when a scan lands in that very cart: the question closes
// and says so, and both products stay.
TEST_F(CartInDoubtQuestionsRoadTest, TheClearQuestionClosesWhenAScanChangesItsCart)
{
    QString inDoubt;
    ASSERT_NO_FATAL_FAILURE(sellIntoDoubt(false, inDoubt));
    notices.clear();
    ASSERT_TRUE(click(QStringLiteral("clearCartButton")));
    ASSERT_TRUE(waitFor([&] { return notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sale_in_doubt_cart_closed")); }));
    EXPECT_FALSE(item(QStringLiteral("confirmButton"))) << "a question was asked that no answer could carry out";

    ASSERT_NO_FATAL_FAILURE(scanIntoAFreshCart(inDoubt));
    ASSERT_TRUE(click(QStringLiteral("clearCartButton")));
    ASSERT_NE(waitForItem(QStringLiteral("confirmButton")), nullptr) << "no clear question";
    scanKeys(kCoffee);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 2; })) << "the scan did not land";
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("confirmButton")); })) << "the question stayed over a changed cart";
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("cart_question_closed_cart_changed")));
    test::processEvents(100);
    EXPECT_EQ(sale()->cart()->cartLines().size(), 2) << "a scanned product is lost";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// ---- 3. clearing asks the same way, and nothing typed stays for the next customer ---------------------

using NextCustomerRoadTest = CartQuestionsRoad;

// "20" typed as handed over, then the cart cleared by its key or its icon (the same question,
// confirmed), parked, or sold: the next customer's cart starts with nothing handed over.
TEST_F(NextCustomerRoadTest, ACartClearedParkedOrSoldLeavesNoTypedAmount_TheClearKeyAsksAsTheIconDoes)
{
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    enum Way { clearKey, trashIcon, park, sell };
    const std::pair<Way, const char *> ways[] = {{clearKey, "the clear key"}, {trashIcon, "the trash icon"}, {park, "parked"}, {sell, "sold"}};
    for (const auto &[way, name] : ways) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(scan(kWater, 1));
        ASSERT_NO_FATAL_FAILURE(typeOver(QStringLiteral("paidField"), QStringLiteral("20")));
        ASSERT_TRUE(waitFor([&] { return paidText() == QLatin1String("20"); }));
        notices.clear();
        switch (way) {
        case clearKey:
        case trashIcon: {
            if (way == clearKey)
                key(Qt::Key_Delete, Qt::ControlModifier);
            else
                ASSERT_TRUE(click(QStringLiteral("clearCartButton")));
            QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
            ASSERT_NE(confirm, nullptr) << "the cart was cleared without the question";
            EXPECT_TRUE(notices.has(feedback::Kind::confirmDialog, QStringLiteral("clear_cart"), QStringLiteral("are_you_sure_clear_cart")));
            EXPECT_EQ(sale()->cart()->cartLines().size(), 1) << "cleared before the answer";
            click(confirm);
            break;
        }
        case park:
            key(Qt::Key_S, Qt::ControlModifier);
            break;
        case sell:
            key(Qt::Key_F9);
            break;
        }
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the cart stayed";
        ASSERT_TRUE(waitFor([&] { return paidText().isEmpty(); })) << "the amount typed stayed: " << paidText().toStdString();
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard is at " << focusedName();
        ASSERT_NO_FATAL_FAILURE(scan(kCoffee, 1));
        QQuickItem *balance = item(QStringLiteral("balanceCard"));
        ASSERT_NE(balance, nullptr);
        EXPECT_EQ(balance->property("value").toString(), QStringLiteral("12.00")) << "the next customer's cart reads as paid";
        EXPECT_TRUE(paidText().isEmpty());
        // The next round starts from an empty cart.
        key(Qt::Key_Delete, Qt::ControlModifier);
        QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr);
        click(confirm);
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty() && !item(QStringLiteral("confirmButton")); }));
    }
    EXPECT_EQ(sales(), 1);
    EXPECT_EQ(sale()->cashierSessions().size(), 2) << "the parked cart went";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

} // namespace
