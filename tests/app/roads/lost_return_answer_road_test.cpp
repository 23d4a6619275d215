// A return whose answer a gateway lost, through the real window: the cashier sells a coffee,
// returns it from the side menu, the server records the return and a 504 comes back. The
// cashier is told it may have been made (never that it failed), the return screen shows the
// coffee as returned, and the second press refunds nothing more. Opened again, the invoice that
// shows such a return made settles it: the next coffee returned is a return of its own. Another
// invoice's form never shows that return in doubt, also after the till started again.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/business_server.h"
#include "support/doubt_roads.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>

namespace {

class LostReturnAnswerRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }
    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
    static QString tr(const char *key) { return kit::Container::instance().find<kit::Translations>()->tr(QLatin1String(key)); }
    int returnsSent() const { return int(business.posRequests("POST", "/sell-returns").size()); }

    // Signed in as a cashier, at the till with a customer chosen.
    void openTill()
    {
        business.servePos(true, printer.port());
        signInStaff(true);
        setLanguage(GetParam());
        launch();
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    }
    // The goods of `barcodes` sold in cash, `quantity` of the last: the day's first sale is 77,
    // "INV-77", the next 78.
    void sellInCash(const QStringList &barcodes, int quantity = 1)
    {
        const qsizetype sold = business.posRequests("POST", "/sales").size();
        const qsizetype printed = printer.jobs().size();
        for (const QString &barcode : barcodes) {
            const qsizetype lines = sale()->cart()->cartLines().size();
            click(item(QStringLiteral("productSearchField")));
            type(barcode);
            key(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == lines + 1; }));
        }
        if (quantity > 1) {
            const double total = sale()->cart()->finalTotal();
            QQuickItem *field = waitForItem(QStringLiteral("quantityField"));
            ASSERT_NE(field, nullptr);
            click(field);
            ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); }));
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::number(quantity));
            ASSERT_TRUE(waitFor([&] { return sale()->cart()->finalTotal() > total; })) << "the quantity was not taken";
        }
        ASSERT_TRUE(click(QStringLiteral("cashButton")));
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sold + 1; }));
        ASSERT_TRUE(waitFor([&] {
            if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
                click(confirm);
            return printer.jobs().size() > printed && sale()->cart()->cartLines().isEmpty();
        }));
    }
    // The return screen of the invoice, from the side menu.
    void openReturn(const QString &invoiceNo = QStringLiteral("INV-77"))
    {
        if (!sideMenu()->isOpen()) {
            ASSERT_TRUE(click(QStringLiteral("menuButton")));
        }
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *panel = item(QStringLiteral("drawerPanel"));
            return sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
        })) << "the side menu did not open";
        ASSERT_TRUE(click(QStringLiteral("drawerEntry_process_return")));
        QQuickItem *invoice = waitForItem(QStringLiteral("invoiceNoField"));
        ASSERT_NE(invoice, nullptr);
        ASSERT_TRUE(waitFor([&] { return invoice->hasActiveFocus(); }));
        type(invoiceNo);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosReturnView"))) << route().toStdString();
        ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("invoiceNoField")); }));
    }
    // Types `quantity` in the quantity field of the return's line `row`.
    void returnOf(int row, const QString &quantity)
    {
        QQuickItem *field = nullptr;
        ASSERT_TRUE(waitFor([&] {
            const QList<QQuickItem *> fields = test::visibleItems(screen(), QStringLiteral("quantityField"));
            field = fields.size() > row ? fields.at(row) : nullptr;
            return field != nullptr;
        }));
        click(field);
        ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); }));
        type(quantity);
    }
    // `sold` coffees sold in cash, one of them returned: the server records the return and the
    // gateway's 504 is all that comes back. Told on the screen until settled, beside the return
    // button.
    void returnOneCoffeeLost(int sold)
    {
        ASSERT_NO_FATAL_FAILURE(openTill());
        ASSERT_NO_FATAL_FAILURE(sellInCash({QStringLiteral("6281000000011")}, sold));
        ASSERT_NO_FATAL_FAILURE(openReturn());
        ASSERT_NO_FATAL_FAILURE(returnOf(0, QStringLiteral("1")));
        business.loseReturnAnswers(1);
        pressReturn();
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("changeDoubtText")) != nullptr; })) << snackbarText().toStdString();
        EXPECT_EQ(returnsSent(), 1);
    }
    // Back to the till by the screen's back arrow.
    void goBack()
    {
        QQuickItem *arrow = nullptr;
        ASSERT_TRUE(waitFor([&] {
            arrow = test::visibleItemWhere(screen(), [](QQuickItem *candidate) { return candidate->property("iconName").toString() == QLatin1String("arrow_back"); });
            return arrow != nullptr;
        }));
        click(arrow);
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    }
    // Presses return once it can be pressed.
    void pressReturn()
    {
        QQuickItem *submit = nullptr;
        ASSERT_TRUE(waitFor([&] { return (submit = test::visibleItem(screen(), QStringLiteral("submitButton"))) && submit->isEnabled(); }));
        click(submit);
    }
};

TEST_P(LostReturnAnswerRoadTest, TheCashierIsToldTheReturnMayHaveBeenMadeAndTheSecondPressRefundsNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(returnOneCoffeeLost(1));
    EXPECT_EQ(screen()->objectName(), QStringLiteral("PosReturnView")) << "the return screen stays";
    shoot(QStringLiteral("road-lost-return-answer-%1").arg(QLatin1String(GetParam())));

    // The cashier presses again: the sale shows the coffee returned, so nothing is sent.
    pressReturn();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    EXPECT_EQ(returnsSent(), 1) << "the customer was refunded twice";
    EXPECT_NE(snackbarText(), tr("failed_to_process_return"));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// Two coffees sold; one returned, recorded, its answer lost. The cashier goes back and opens the
// invoice again: it shows one coffee returned and one left, and the cashier is told the return
// was recorded. The last coffee returned there (the very same lines) goes out: two returns, both
// coffees back, each refunded once.
TEST_P(LostReturnAnswerRoadTest, TheInvoiceOpenedAgainShowsTheReturnMadeAndTheLastCoffeeGoesOut)
{
    ASSERT_NO_FATAL_FAILURE(returnOneCoffeeLost(2));

    ASSERT_NO_FATAL_FAILURE(goBack());
    ASSERT_NO_FATAL_FAILURE(openReturn());
    const QString told = kit::Translations::fill(tr("return_shown_saved"), {{QStringLiteral("change"), QStringLiteral("قهوة عربية × 1: 12.00")}});
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *message = item(QStringLiteral("changeNoticeMessage"));
        return message && message->property("text").toString() == told;
    })) << "the cashier is not told the return was recorded";
    EXPECT_EQ(item(QStringLiteral("changeDoubtText")), nullptr) << "still in doubt";
    QQuickItem *left = test::visibleItem(screen(), QStringLiteral("leftToReturn"));
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->property("text").toString().endsWith(QStringLiteral(": 1"))) << left->property("text").toString().toStdString();

    ASSERT_NO_FATAL_FAILURE(returnOf(0, QStringLiteral("1")));
    pressReturn();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    const QList<test::RecordedRequest> sent = business.posRequests("POST", "/sell-returns");
    ASSERT_EQ(sent.size(), 2) << "the last coffee was taken for the return in doubt";
    for (const test::RecordedRequest &request : sent) {
        const kit::Json body = business.bodyOf(request);
        EXPECT_EQ(body["products"].size(), 1u);
        EXPECT_EQ(body["products"][0]["quantity"], 1.0);
        EXPECT_EQ(body["payment"][0]["amount"], 12.0);
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// Two coffees sold, one on each invoice; the coffee of INV-78 returned, recorded, its answer lost.
// The till is started again. The return form of INV-77 shows nothing of that return: no doubt,
// nothing to send or settle there. INV-78's form, which shows the coffee returned, settles it and
// tells the cashier so: one return on the server.
TEST_P(LostReturnAnswerRoadTest, AReturnInDoubtShowsOnItsOwnInvoicesFormAloneAfterAStart)
{
    ASSERT_NO_FATAL_FAILURE(openTill());
    ASSERT_NO_FATAL_FAILURE(sellInCash({QStringLiteral("6281000000011")}));
    ASSERT_NO_FATAL_FAILURE(sellInCash({QStringLiteral("6281000000011")}));
    ASSERT_NO_FATAL_FAILURE(openReturn(QStringLiteral("INV-78")));
    ASSERT_NO_FATAL_FAILURE(returnOf(0, QStringLiteral("1")));
    business.loseReturnAnswers(1);
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("changeDoubtText")) != nullptr; })) << snackbarText().toStdString();
    // The form shows the sale read again after the lost answer: nothing left to return.
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *left = test::visibleItem(screen(), QStringLiteral("leftToReturn"));
        return left && left->property("text").toString().endsWith(QStringLiteral(": 0"));
    }));
    test::processEvents(50);

    app.reset();
    test::processEvents(50);
    test::restartChangeRecord();
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";

    ASSERT_NO_FATAL_FAILURE(openReturn(QStringLiteral("INV-77")));
    ASSERT_NE(waitForItem(QStringLiteral("leftToReturn")), nullptr);
    EXPECT_EQ(item(QStringLiteral("changeDoubtText")), nullptr) << "INV-78's return in doubt shows on INV-77's form";
    EXPECT_EQ(item(QStringLiteral("sendAnywayButton")), nullptr);
    shoot(QStringLiteral("road-return-other-invoice-after-start-%1").arg(QLatin1String(GetParam())));

    ASSERT_NO_FATAL_FAILURE(goBack());
    ASSERT_NO_FATAL_FAILURE(openReturn(QStringLiteral("INV-78")));
    const QString told = kit::Translations::fill(tr("return_shown_saved"), {{QStringLiteral("change"), QStringLiteral("قهوة عربية × 1: 12.00")}});
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *message = item(QStringLiteral("changeNoticeMessage"));
        return message && message->property("text").toString() == told;
    })) << "INV-78's form does not settle its return";
    EXPECT_EQ(item(QStringLiteral("changeDoubtText")), nullptr) << "still in doubt";
    EXPECT_EQ(returnsSent(), 1) << "the customer was refunded twice";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LostReturnAnswerRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
