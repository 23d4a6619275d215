// The cashier's carts and keys through the real window: every screen reached from the till
// comes back to the same carts, the first scan after a sale lands whatever paid it, and a
// dialog over the till holds the keyboard.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"
#include "support/business_server.h"
#include "support/doubt_roads.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <mutex>

namespace {

// How long a road waits for a printed job (rendering a receipt is slow in sanitizer builds).
constexpr int kTillReceiptWaitMs = 30000;

const QString kCashier = QStringLiteral("/pos/cashier");

// What the till holds: the cart in hand (lines, customer, invoice discount, note, payments)
// and every parked cart.
struct TillState {
    QStringList lines;    // "variation x quantity"
    qint64 customer = 0;
    QString discount;     // "type value"
    QString note;
    QStringList payments; // "method amount"
    QString handedOver;   // the payment bar's paid input
    QStringList sessions; // "name: lines"
    QString current;
    bool operator==(const TillState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TillState &s)
{
    return out << "lines [" << s.lines.join(QStringLiteral(", ")).toStdString() << "] customer " << s.customer << " discount "
               << s.discount.toStdString() << " note '" << s.note.toStdString() << "' payments ["
               << s.payments.join(QStringLiteral(", ")).toStdString() << "] handed over '" << s.handedOver.toStdString() << "' sessions [" << s.sessions.join(QStringLiteral(", ")).toStdString()
               << "] current " << s.current.toStdString();
}

class TillRoad : public test::RoadFixture
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The shortcuts: F9 pays in cash, Ctrl+S parks the cart.
    void serveTheTill(int printerPort = 0)
    {
        business.servePos(true, printerPort);
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                           kit::dumpJson({{"success", true},
                                          {"data",
                                           {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                            {{"action_key", "suspend_sale"}, {"shortcut", "Ctrl+S"}, {"is_enabled", true}}}}}));
    }

    TillState till() const
    {
        TillState s;
        PosSaleController *at = sale();
        if (!at)
            return s;
        for (const PosCartLine &line : at->cart()->cartLines())
            s.lines << QStringLiteral("%1 x %2").arg(line->product().variationId).arg(line->quantity());
        s.customer = at->selectedCustomer() ? at->selectedCustomer()->id : 0;
        s.discount = at->cart()->discountType() + QLatin1Char(' ') + QString::number(at->cart()->discountValue());
        s.note = at->saleNote().value_or(QString());
        for (const PosPaymentRow &row : at->cart()->payments())
            s.payments << row.method + QLatin1Char(' ') + QString::number(row.amount);
        if (QQuickItem *paid = item(QStringLiteral("paidField")))
            s.handedOver = paid->property("text").toString();
        for (const PosCartSession &session : at->cashierSessions())
            s.sessions << session.name + QStringLiteral(": ") + QString::number(session.lines.size());
        s.current = at->currentSessionId();
        return s;
    }

    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
    QString translated(const char *key) const { return kit::Container::instance().find<kit::Translations>()->tr(QString::fromLatin1(key)); }

    // The sale-completed dialog while it shows.
    QQuickItem *completedDialog() const
    {
        for (QQuickItem *at = item(QStringLiteral("saleCompletedInvoiceNo")); at; at = at->parentItem())
            if (at->inherits("QQuickPopupItem"))
                return at;
        return nullptr;
    }
};

// ---- 1. every way out of the till and back keeps every cart -------------------------------------

class TillCartsRoadTest : public TillRoad
{
protected:
    // Leaves the till by `leave`, waits for `route` to show, comes back by `back` and finds the
    // same controller with the same carts.
    void outAndBack(const char *what, const QString &away, const std::function<void()> &leave, const std::function<void()> &back)
    {
        SCOPED_TRACE(what);
        const TillState before = till();
        QPointer<PosSaleController> held = sale();
        leave();
        ASSERT_TRUE(waitFor([&] { return route() == away; })) << "at " << route().toStdString();
        ASSERT_TRUE(waitFor([&] { return screen() && screen()->objectName() != QLatin1String("PosHomeView"); }));
        back();
        ASSERT_TRUE(waitFor([&] { return route() == kCashier && screen() && screen()->objectName() == QLatin1String("PosHomeView"); }))
            << "at " << route().toStdString();
        EXPECT_EQ(sale(), held.data()) << "the till's controller was made anew";
        EXPECT_EQ(till(), before);
        EXPECT_EQ(router()->depth(), 1) << "a screen was left above or below the till";
    }

    kit::Router *router() const { return kit::Container::instance().find<kit::Router>(); }

    void rightClick(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    }
};

// A parked cart, and in hand a cart with two lines, a customer, an invoice discount, a note
// and the cash handed over typed; then each screen the till leads to, and back: the last
// receipt's preview (by its back button and by Escape), the sales history, the reports, a
// product, the register's details, and the side menu's returns list, expenses, discounts,
// shift details and settings.
TEST_F(TillCartsRoadTest, EveryScreenReachedFromTheTillComesBackToTheSameCarts)
{
    serveTheTill();
    // A sale of the day, for the last receipt's preview.
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), 200,
                       kit::dumpJson({{"success", true}, {"data", {{{"id", 11}, {"invoice_no", "INV-0011"}, {"final_total", 12}}}}}));
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200,
                       kit::dumpJson({{"success", true},
                                      {"data", {{"html_content", "<html><body><p>INV-0011</p></body></html>"}, {"invoice_no", "INV-0011"}}}}));
    signInStaff(true);
    launch();
    reachTheTill();

    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000011"), 1));
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return sale()->cashierSessions().size() == 2 && sale()->cart()->cartLines().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000028"), 1));
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000011"), 2));
    ASSERT_TRUE(click(QStringLiteral("quickAction_add_select_customer")));
    ASSERT_TRUE(click(QStringLiteral("customerCard2")));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("PosCustomerListView")); }));
    ASSERT_TRUE(click(QStringLiteral("discountStrip")));
    QQuickItem *discount = waitForItem(QStringLiteral("discountAmountField"));
    ASSERT_NE(discount, nullptr);
    ASSERT_TRUE(waitFor([&] { return discount->hasActiveFocus(); }));
    type(QStringLiteral("2"));
    ASSERT_TRUE(click(QStringLiteral("applyDiscountButton")));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("discountAmountField")) && sale()->cart()->discountValue() == 2; }));
    sale()->setSaleNote(QStringLiteral("بدون بصل"));
    QQuickItem *paid = item(QStringLiteral("paidField"));
    ASSERT_NE(paid, nullptr);
    click(paid);
    ASSERT_TRUE(waitFor([&] { return paid->hasActiveFocus(); }));
    type(QStringLiteral("20"));
    ASSERT_TRUE(waitFor([&] { return till().handedOver == QLatin1String("20"); }));
    const TillState start = till();
    ASSERT_EQ(start.lines.size(), 2);
    ASSERT_EQ(start.customer, 2);
    ASSERT_EQ(start.sessions.size(), 2);

    const auto escape = [this] { key(Qt::Key_Escape); };
    const auto clickOn = [this](const char *name) { return [this, name] { ASSERT_TRUE(click(QLatin1String(name))); }; };
    outAndBack("the last receipt's preview", QStringLiteral("/pos/sales/:id/receipt-html"), clickOn("latestReceiptButton"),
               clickOn("backToCashier"));
    outAndBack("the last receipt's preview, left by Escape", QStringLiteral("/pos/sales/:id/receipt-html"), clickOn("latestReceiptButton"),
               escape);
    outAndBack("sales history", QStringLiteral("/pos/sales"), clickOn("salesHistoryButton"), escape);
    outAndBack("reports", QStringLiteral("/pos/reports"), clickOn("reportsButton"), escape);
    outAndBack("a product", QStringLiteral("/pos/products/:id"), [this] { rightClick(item(QStringLiteral("productCard0"))); }, escape);
    // The register's details, over the till.
    ASSERT_TRUE(click(QStringLiteral("registerBadge")));
    ASSERT_NE(waitForItem(QStringLiteral("shiftDetailsButton")), nullptr) << "no register details";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("shiftDetailsButton")) == nullptr; })) << "the register's details stayed";
    EXPECT_EQ(till(), start);

    // The side menu opened, and its entry clicked (the menu closes as the entry's screen opens).
    const auto fromMenu = [this](const char *entry) {
        return [this, entry] {
            // The menu button listens again a moment after the menu last opened.
            ASSERT_TRUE(waitFor([&] {
                for (QQuickItem *at = item(QStringLiteral("menuButton")); at; at = at->parentItem())
                    if (at->property("drawerGuard").toBool())
                        return false;
                return true;
            }));
            ASSERT_TRUE(click(QStringLiteral("menuButton")));
            ASSERT_TRUE(waitFor([&] {
                QQuickItem *panel = item(QStringLiteral("drawerPanel"));
                return kit::Container::instance().find<PosDrawerController>()->isOpen() && panel && panel->x() >= 0
                       && panel->x() + panel->width() <= window()->width();
            })) << "the side menu did not open";
            ASSERT_TRUE(click(QLatin1String(entry)));
        };
    };
    outAndBack("returns list", QStringLiteral("/pos/returns-list"), fromMenu("drawerEntry_returns_list"), escape);
    outAndBack("expenses", QStringLiteral("/pos/expenses"), fromMenu("drawerEntry_expenses"), escape);
    outAndBack("discounts", QStringLiteral("/pos/discounts"), fromMenu("drawerEntry_discounts"), escape);
    outAndBack("shift details", QStringLiteral("/pos/shift-details"), fromMenu("drawerEntry_shift_details"), escape);
    outAndBack("settings", QStringLiteral("/pos-settings"), fromMenu("drawerEntry_settings"), escape);
    EXPECT_EQ(till(), start);

    // The carts are the cashier's own: the parked one comes back with its line.
    ASSERT_TRUE(sale()->cashierSessions().first().lines.size() == 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// ---- 2. the first scan after a sale paid by mouse lands ------------------------------------------

class FirstScanRoadTest : public TillRoad, public ::testing::WithParamInterface<const char *>
{
};

// Printing after a sale is left to the cashier (a receipt printer, no kitchen tickets). The
// sale is paid with the payment bar's cash or card button or with the split dialog's
// "complete sale"; the question before printing is answered with Enter or Space; the
// sale-completed dialog then shows, and the next customer's code typed as a scanner types it
// lands in the new cart at once, and the dialog goes. A person's Enter still closes the dialog,
// and the scan after it lands too.
TEST_P(FirstScanRoadTest, WhateverPaidTheSaleAndHoweverTheQuestionWasAnsweredTheNextScanLands)
{
    serveTheTill(printer.port());
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(askBeforePrintingReceipts());
    setLanguage(GetParam());
    launch();
    reachTheTill();

    struct Road {
        const char *pay;      // a payment bar button, or the split dialog
        int answer;           // the key that answers the question, on the button that has it
        bool closedByPerson;  // Enter on the sale-completed dialog before the scan
    };
    const Road roads[] = {
        {"cashButton", Qt::Key_Return, false},
        {"multiPaymentButton", Qt::Key_Space, false},
        {"cardButton", Qt::Key_Space, false},
        {"multiPaymentButton", Qt::Key_Return, true},
        {"cashButton", Qt::Key_Space, true},
    };
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    ASSERT_NO_FATAL_FAILURE(scan(codes[0], 1));
    int sales = 0;
    for (const Road &road : roads) {
        SCOPED_TRACE(std::string(road.pay) + (road.answer == Qt::Key_Space ? ", Space" : ", Enter")
                     + (road.closedByPerson ? ", the dialog closed first" : ""));
        if (QLatin1String(road.pay) == QLatin1String("multiPaymentButton")) {
            ASSERT_TRUE(click(QLatin1String(road.pay)));
            QQuickItem *amount = waitForItem(QStringLiteral("amountField"));
            ASSERT_NE(amount, nullptr);
            click(amount);
            type(QString::number(sale()->cart()->finalTotal(), 'f', 2));
            ASSERT_TRUE(click(QStringLiteral("completeSaleButton")));
        } else {
            ASSERT_TRUE(click(QLatin1String(road.pay)));
        }
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales + 1 && sale()->cart()->cartLines().isEmpty(); }))
            << "the sale did not go";
        ++sales;
        QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr) << "no question before printing";
        ASSERT_TRUE(waitFor([&] { return confirm->hasActiveFocus(); })) << "the question does not hold the keyboard: " << focusedName();
        key(road.answer);
        QQuickItem *dialog = nullptr;
        ASSERT_TRUE(waitFor([&] { return (dialog = completedDialog()) != nullptr; })) << "no sale-completed dialog";
        if (road.closedByPerson) {
            ASSERT_TRUE(waitFor([&] { return holdsTheKeyboard(dialog); })) << "the keyboard is at " << focusedName();
            key(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return completedDialog() == nullptr; })) << "a person's Enter did not close the dialog";
            EXPECT_TRUE(sale()->cart()->cartLines().isEmpty());
            ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard stayed at " << focusedName();
        }
        ASSERT_NO_FATAL_FAILURE(scan(codes[sales % 2], 1));
        EXPECT_EQ(sale()->cart()->cartLines().first()->product().barcode, codes[sales % 2]);
        ASSERT_TRUE(waitFor([&] { return completedDialog() == nullptr; })) << "the dialog stayed over the new cart";
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard is at " << focusedName();
    }
    // Every question was answered by its key: the ones on the print button printed.
    EXPECT_TRUE(test::waitUntil([&] { return !printer.jobs().isEmpty(); }, kTillReceiptWaitMs));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), sales);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstScanRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// ---- 3. a dialog over the till holds the keyboard -----------------------------------------------

using DialogOverTheTillRoadTest = TillRoad;

// The extras of a product are asked: F9, Ctrl+S and the cash button do nothing under the
// dialog, which stays; a scanner's code presses none of its buttons and its product (one with
// no extras) lands in the cart beneath. Escape closes it and the till has its keys again.
// Ctrl+S on an empty cart parks nothing and says so.
TEST_F(DialogOverTheTillRoadTest, UnderTheExtrasDialogTheTillsKeysDoNothing_AnEmptyCartIsNotParked)
{
    serveTheTill();
    signInStaff(true);
    launch();
    reachTheTill();

    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return snackbarText() == translated("nothing_to_park"); })) << snackbarText().toStdString();
    EXPECT_EQ(sale()->cashierSessions().size(), 1);

    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000028"), 1));
    ASSERT_TRUE(click(QStringLiteral("productCard2")));
    QList<QQuickItem *> options;
    ASSERT_TRUE(waitFor([&] {
        options = test::visibleItems(window()->contentItem(), QStringLiteral("optionCheck"));
        return options.size() == 2;
    })) << "no extras dialog";
    QPointer<QQuickItem> extras = options.first();
    while (extras && !extras->inherits("QQuickPopupItem"))
        extras = extras->parentItem();
    ASSERT_FALSE(extras.isNull());
    ASSERT_TRUE(waitFor([&] { return holdsTheKeyboard(extras); })) << "the extras dialog does not hold the keyboard: " << focusedName();

    key(Qt::Key_F9);
    key(Qt::Key_S, Qt::ControlModifier);
    scanKeys(QStringLiteral("6281000000011"));
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 2; })) << "the scanned product is in no cart";
    click(item(QStringLiteral("cashButton")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(extras && extras->isVisible()) << "the extras dialog went";
    EXPECT_TRUE(business.posRequests("POST", "/sales").isEmpty()) << "a sale went under the dialog";
    EXPECT_NE(snackbarText(), translated("cart_empty"));
    EXPECT_EQ(sale()->cashierSessions().size(), 1) << "a cart was parked under the dialog";
    EXPECT_TRUE(item(QStringLiteral("productSearchField"))->property("text").toString().isEmpty());

    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return extras.isNull() || !extras->isVisible(); })) << "Escape did not close the extras dialog";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 2);
    ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard is at " << focusedName();

    // The till's keys are its own again: Ctrl+S parks the cart, F9 on the new one is refused.
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return sale()->cashierSessions().size() == 2 && sale()->cart()->cartLines().isEmpty(); }));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// ---- 4. the till started again -------------------------------------------------------------------

class TillStartedAgainRoadTest : public TillRoad
{
protected:
    // The server records the first sale and loses its answer; its history cannot be read from
    // then until the test says.
    struct Shop {
        std::mutex guard;
        kit::Json recorded = kit::Json::array();
        bool historyDown = false;
    };
    void serveTheShop()
    {
        serveTheTill();
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop = shop](const test::RecordedRequest &request) {
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            const std::lock_guard lock(shop->guard);
            shop->recorded.push_back({{"id", 90}, {"invoice_no", "INV-90"}, {"final_total", body["final_total"]},
                                      {"transaction_date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
                                      {"location", {{"id", 1}, {"name", "Main"}}}, {"created_by", {{"id", test::kCashierUserId}, {"name", "ali"}}},
                                      {"sell_lines", test::listedSaleLines(body)}});
            shop->historyDown = true;
            return test::ScriptedReply{.closeUnanswered = true};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop = shop](const test::RecordedRequest &) {
            const std::lock_guard lock(shop->guard);
            if (shop->historyDown)
                return test::ScriptedReply{500, R"({"message":"down"})"};
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", shop->recorded}})};
        });
    }
    bool bannerSays(const char *key) const
    {
        QQuickItem *text = item(QStringLiteral("saleCheckText"));
        return text && text->property("text").toString() == translated(key);
    }

    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// F9 sells the cart; the server records the sale and its answer is lost, the history cannot
// tell. The till is closed and started again on the same folders: the cart is on screen with its
// doubt and the bar says so, with no word of a closed cart. F9 reads the history first, finds
// the sale and sends nothing again: the server holds it once.
TEST_F(TillStartedAgainRoadTest, ACartInDoubtIsOnScreenWhenTheTillStartsAgain)
{
    serveTheShop();
    signInStaff(true);
    launch();
    reachTheTill();
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000028"), 1));
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }))
        << "the bar does not show the sale in doubt";
    ASSERT_EQ(business.posRequests("POST", "/sales").size(), 1);
    // The till stops once the history it reloads has answered (a process that ends takes its
    // requests with it; a window closed under them would leave their notices for the next one).
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() != StatusRequest::loading; }));
    test::processEvents(50);

    app.reset();
    test::processEvents(50);
    test::NoticeCapture notices;
    launch();
    reachTheTill();
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown"); })) << "the till started again without the cart in doubt";
    ASSERT_EQ(sale()->cart()->cartLines().size(), 1);
    EXPECT_EQ(sale()->cart()->cartLines().first()->product().variationId, 102);
    EXPECT_TRUE(sale()->outcome()->inDoubt(sale()->currentSessionId()));
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sale_in_doubt_cart_closed")))
        << "the start told of a closed cart";
    shoot(QStringLiteral("road-till-started-again-in-doubt"));

    {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = false;
    }
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty() && !item(QStringLiteral("saleCheckBanner")); }))
        << "F9 did not find the sale recorded";
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1) << "the sale was sent again";
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// ---- 5. the till under the start notice ----------------------------------------------------------

// The till started again with its sale in doubt and more of the cashier's changes in doubt than
// the start notice has room for: at 1366 x 768, while the notice shows above the till, the
// product grid's first row of tiles and every row of the cart's totals are whole in the window.
class TillUnderTheStartNoticeRoadTest : public TillStartedAgainRoadTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TillUnderTheStartNoticeRoadTest, TheProductTilesAndTheCartTotalsAreWholeWhileTheNoticeShows)
{
    serveTheShop();
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheTill();
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("6281000000028"), 1));
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }));
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() != StatusRequest::loading; }));
    for (int i = 1; i <= 4; ++i)
        test::leaveInDoubt(QStringLiteral("posExpenses"), QStringLiteral("expense/new/%1").arg(i), QStringLiteral("%1.00").arg(10 * i));
    test::processEvents(50);

    app.reset();
    test::processEvents(50);
    launch();
    reachTheTill();
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown"); }));
    QQuickItem *notice = waitForItem(QStringLiteral("changesInDoubtNotice"));
    ASSERT_NE(notice, nullptr) << "the start notice does not show on the till";
    QQuickItem *entries = item(QStringLiteral("changesInDoubtEntries"));
    ASSERT_TRUE(entries && waitFor([&] { return entries->property("count").toInt() == 5; })) << "the notice does not list the five changes";
    const QSizeF window = this->window()->size();

    // The first row of the grid: the tiles level with the first one.
    QQuickItem *first = waitForItem(QStringLiteral("productCard0"));
    ASSERT_NE(first, nullptr);
    const qreal top = first->mapToScene(QPointF()).y();
    int tiles = 0;
    for (int i = 0; QQuickItem *tile = item(QStringLiteral("productCard%1").arg(i)); ++i) {
        if (tile->mapToScene(QPointF()).y() != top)
            continue;
        ++tiles;
        const QStringList faults = test::outOfSight(tile, window);
        EXPECT_TRUE(faults.isEmpty()) << test::faultLines(faults);
    }
    EXPECT_GE(tiles, 2);
    for (const char *row : {"cartSubtotal", "cartDiscount", "cartTax", "finalTotal"}) {
        QQuickItem *shown = item(QString::fromLatin1(row));
        const QStringList faults = test::outOfSight(shown, window);
        EXPECT_TRUE(faults.isEmpty()) << row << ": " << test::faultLines(faults);
        for (QQuickItem *text : shown ? shown->childItems() : QList<QQuickItem *>())
            EXPECT_LE(text->implicitHeight(), text->height() + 0.5) << row << ": a text without room for its line";
    }
    shoot(QStringLiteral("road-till-under-the-start-notice-%1").arg(QLatin1String(GetParam())));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TillUnderTheStartNoticeRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
