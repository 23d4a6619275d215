// The cashier's roads through the real window: from start-up through the splash and the POS
// gate to the cashier screen, selling with the scanner, the product grid and F9, and the
// receipt on the counter's printer; a scan right after coming back to the till.
#include "app/core/localization/my_translation.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "cashier_road.h"

#include <QColor>
#include <QGuiApplication>
#include <QMap>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

namespace {

using test::CashierRoad;

class CashierRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};

// How the cashier confirms the opening cash: the dialog's button, or Enter in its amount field.
struct Opening {
    const char *language;
    bool byEnter;
};
void PrintTo(const Opening &opening, std::ostream *out) { *out << opening.language << (opening.byEnter ? " by Enter" : " by the button"); }
class ClosedRegisterRoadTest : public CashierRoad, public ::testing::WithParamInterface<Opening>
{
};

// The receipt as a picture: ESC * 33 bands (24-dot double density), then the feed and the cut.
bool isRasterReceipt(const QByteArray &job)
{
    return job.contains(QByteArray("\x1b*!", 3)) && job.endsWith(QByteArray("\x1dV0"));
}

TEST_P(CashierRoadTest, AnOpenRegisterLeadsToTheCashierWhoSellsScannedAndPickedProductsAndPrints)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("SplashView")));
    reachTheCashierScreen();
    expectTheBranch();
    shoot(QStringLiteral("road-cashier-%1").arg(GetParam()));

    // Two scanned products, each its own line.
    scan(QStringLiteral("6281000000011"), 1);
    scan(QStringLiteral("6281000000028"), 2);

    // The burger from the grid asks for its extras; cheese makes it a line of its own.
    click(item(QStringLiteral("productCard2")));
    QList<QQuickItem *> options;
    ASSERT_TRUE(test::waitUntil([&] {
        options = test::visibleItems(window()->contentItem(), QStringLiteral("optionCheck"));
        return options.size() == 2;
    }, kWaitMs)) << "no extras dialog with the burger's two extras";
    click(options.first());
    ASSERT_TRUE(click(QStringLiteral("confirmExtras")));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().size() == 3; }, kWaitMs));
    shoot(QStringLiteral("road-cashier-cart-%1").arg(GetParam()));

    const kit::Json body = payWithF9(1);
    ASSERT_TRUE(body.is_object());
    ASSERT_EQ(body["products"].size(), 3u);
    EXPECT_EQ(body["products"][0]["variation_id"], 101);
    EXPECT_EQ(body["products"][1]["variation_id"], 102);
    EXPECT_EQ(body["products"][2]["variation_id"], 103);
    EXPECT_EQ(body["products"][2]["modifier"], kit::Json::array({test::kCheeseId}));
    EXPECT_EQ(body["contact_id"], 1);
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), 12 + 2.5 + 25 + 3);
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_TRUE(isRasterReceipt(printer.jobs().first()));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs));

    // The next customer: one scan and F9, again to the walk-in customer.
    scan(QStringLiteral("6281000000028"), 1);
    const kit::Json second = payWithF9(2);
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["contact_id"], 1);
    EXPECT_EQ(second["products"].size(), 1u);
    ASSERT_TRUE(printIfAsked(2));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 2);

    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

TEST_P(CashierRoadTest, AmountsTypedInArabicIndicDigitsAreChargedAndWhatCannotBeReadIsRefused)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();
    scan(QStringLiteral("6281000000028"), 1); // 2.50
    const auto retype = [&](const QString &field, const QString &text) {
        QQuickItem *target = waitForItem(field);
        EXPECT_NE(target, nullptr) << field.toStdString();
        if (!target)
            return target;
        // A click gives the field the keyboard, a double click selects the word under it (the
        // whole of "1"; "0" of "0.00"), and the typing replaces that.
        click(target);
        EXPECT_TRUE(test::waitUntil([&] { return target->hasActiveFocus(); }, kWaitMs))
            << field.toStdString() << "; the keyboard is at "
            << (window()->activeFocusItem() ? qPrintable(QString::fromLatin1(window()->activeFocusItem()->metaObject()->className()) + QLatin1Char(' ')
                                                         + window()->activeFocusItem()->objectName())
                                            : "nothing");
        const QPoint middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, middle);
        type(text);
        return target;
    };

    // Three waters, typed in Arabic-Indic digits in the line's quantity field.
    QQuickItem *quantity = retype(QStringLiteral("quantityField"), QString::fromUtf8("٣"));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().at(0)->quantity() == 3; }, kWaitMs));

    // A discount that cannot be read is refused aloud and stays as typed, marked, with the
    // discount charged beside it: rewritten, the next keystroke would make another number of it.
    QQuickItem *discount = waitForItem(QStringLiteral("discountField"));
    ASSERT_NE(discount, nullptr);
    click(discount);
    ASSERT_TRUE(test::waitUntil([&] { return discount->hasActiveFocus(); }, kWaitMs));
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1,5"));
    ASSERT_TRUE(test::waitUntil([&] { return discount->property("refused").toBool(); }, kWaitMs))
        << discount->property("text").toString().toStdString();
    EXPECT_EQ(discount->property("text").toString(), QStringLiteral("1,5"));
    QObject *charged = discount->findChild<QObject *>(QStringLiteral("inlineFieldInForce"));
    ASSERT_NE(charged, nullptr);
    EXPECT_TRUE(charged->property("visible").toBool());
    EXPECT_EQ(charged->property("text").toString(), MyTranslation::tr(QStringLiteral("amount_in_force")) + QStringLiteral(" 0.00"));
    EXPECT_EQ(sale()->cart()->cartLines().at(0)->lineDiscountAmount(), 0);
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->property("text").toString(), QStringLiteral("3")) << "left, the field shows the quantity charged";
    // Corrected, it is charged and no longer marked.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type(QStringLiteral(".5"));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().at(0)->lineDiscountAmount() == 1.5; }, kWaitMs))
        << discount->property("text").toString().toStdString();
    EXPECT_FALSE(discount->property("refused").toBool());
    EXPECT_TRUE(test::waitUntil([&] { return !charged->property("visible").toBool(); }, kWaitMs)) << "the charged discount still shows";
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("0"));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().at(0)->lineDiscountAmount() == 0; }, kWaitMs));

    // The paid input typed at a person's pace: what it cannot read is refused aloud once the
    // cashier pauses, and stays as typed, marked, with the amount in force beside it; typing on
    // keeps it refused, never another amount (a comma is no decimal point: "1," then "5" is not
    // 15; "-" then "5" is not 5; letters are no amount).
    struct Refused {
        const char *first; // typed, then a pause
        const char *then;  // typed after the refusal
        double inForce;
    };
    QObject *snackbars = item(QStringLiteral("rootSnackbar"))->property("host").value<QObject *>();
    ASSERT_NE(snackbars, nullptr);
    const double due = sale()->cart()->finalTotal();
    for (const Refused r : {Refused{"1,", "5", 1}, Refused{"-", "5", 0}, Refused{"abc", "", 0}}) {
        SCOPED_TRACE(std::string(r.first) + r.then);
        SnackbarService::resetDuplicateGuard(); // the same words as the refusal before
        const int shownBefore = snackbars->property("serial").toInt();
        QQuickItem *paid = retype(QStringLiteral("paidField"), QString::fromLatin1(r.first));
        ASSERT_NE(paid, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return snackbars->property("serial").toInt() > shownBefore; }, kWaitMs)) << r.first << " was not refused aloud";
        QQuickItem *message = waitForItem(QStringLiteral("snackbarMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString(), MyTranslation::tr(QStringLiteral("please_enter_valid_amount")));
        QQuickItem *note = waitForItem(QStringLiteral("paidCardNote"));
        ASSERT_NE(note, nullptr) << "the amount in force is not shown";
        EXPECT_EQ(note->property("text").toString(),
                  MyTranslation::tr(QStringLiteral("amount_in_force")) + QLatin1Char(' ') + QString::number(r.inForce, 'f', 2));
        type(QString::fromLatin1(r.then));
        const QString typed = QString::fromLatin1(r.first) + QString::fromLatin1(r.then);
        EXPECT_TRUE(test::waitUntil([&] { return paid->property("text").toString() == typed; }, kWaitMs)) << paid->property("text").toString().toStdString();
        EXPECT_NE(item(QStringLiteral("paidCardNote")), nullptr) << "typing on took the mark away";
        EXPECT_EQ(item(QStringLiteral("balanceCard"))->property("value").toString(), QString::number(due - r.inForce, 'f', 2));
        EXPECT_EQ(item(QStringLiteral("balanceCard"))->property("label").toString(), MyTranslation::tr(QStringLiteral("remaining")));
        // Emptied for the next entry.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("paidCardNote")); }, kWaitMs));
    }

    // The customer hands over fifty, typed as an Arabic keyboard types it.
    QQuickItem *paid = retype(QStringLiteral("paidField"), QString::fromUtf8("٥٠"));
    ASSERT_NE(paid, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return paid->property("text").toString() == QString::fromUtf8("٥٠"); }, kWaitMs));

    const kit::Json body = payWithF9(1);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body["products"][0]["quantity"], 3.0);
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), 7.5);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The road from a closed register ends on the same cashier screen as the road from an open one.
TEST_P(ClosedRegisterRoadTest, AClosedRegisterIsOpenedWithTheCountedCashAndTheCashierScreenFollows)
{
    business.servePos(false);
    signInStaff(true);
    setLanguage(GetParam().language);
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosMainView")));
    ASSERT_TRUE(click(QStringLiteral("openCashRegisterButton")));
    QQuickItem *amount = waitForItem(QStringLiteral("openingAmountField"));
    ASSERT_NE(amount, nullptr);
    click(amount);
    type(QString::fromUtf8("١٥٠")); // counted on an Arabic keyboard
    if (GetParam().byEnter)
        key(Qt::Key_Return);
    else
        ASSERT_TRUE(click(QStringLiteral("openButton")));
    ASSERT_TRUE(test::waitUntil([&] { return business.posRequests("POST", "/cash-register/open").size() == 1; }, kWaitMs));
    EXPECT_EQ(business.bodyOf(business.posRequests("POST", "/cash-register/open").first())["initial_amount"], 150.0);
    reachTheCashierScreen();
    expectTheBranch();
    shoot(QStringLiteral("road-opened-register-%1").arg(QString::fromLatin1(GetParam().language)));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The cashier leaves the till for another screen (by the title bar's sales button or the side
// menu) and comes back with that screen's back arrow; the mouse stays where the arrow was, over
// the till's menu button whose tooltip then shows (or over the side menu, still open), and the
// keyboard was wherever the cashier left it. The next scan comes at once, as fast as a scanner
// types, and ends with Enter (bound to confirm_action, as tills bind it): its line is added, one
// unit a scan, whatever screen came before.
TEST_P(CashierRoadTest, AScanRightAfterComingBackToTheTillIsReadWhereverTheMouseAndTheKeyboardWere)
{
    business.servePos(true);
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                       kit::dumpJson({{"success", true},
                                      {"data",
                                       {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                        {{"action_key", "confirm_action"}, {"shortcut", "ENTER"}, {"is_enabled", true}}}}}));
    // A desktop with a mouse: controls show that the mouse is over them (the offscreen
    // platform says it has no hover by default).
    QStyleHints *hints = QGuiApplication::styleHints();
    const bool hoverBefore = hints->useHoverEffects();
    hints->setUseHoverEffects(true);
    const auto restoreHover = qScopeGuard([&] { hints->setUseHoverEffects(hoverBefore); });
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();

    const auto tooltipShown = [this] {
        return test::visibleItemWhere(window()->contentItem(), [](QQuickItem *candidate) {
                   return candidate->inherits("QQuickPopupItem") && candidate->parent() && candidate->parent()->inherits("QQuickToolTip");
               }) != nullptr;
    };
    const auto scanned = [this](const QString &code) {
        double quantity = 0;
        for (const PosCartLine &line : sale()->cart()->cartLines())
            if (line->product().barcode == code)
                quantity += line->quantity();
        return quantity;
    };

    struct Away {
        const char *keyboardAt; // the field the cashier was in before leaving, if any
        const char *button;     // on the till's title bar
        const char *entry;      // of the side menu that button opens, if any
        const char *screen;
    };
    const Away roads[] = {
        {nullptr, "salesHistoryButton", nullptr, "PosSaleListView"},
        {"paidField", "salesHistoryButton", nullptr, "PosSaleListView"},
        {nullptr, "menuButton", "drawerEntry_sales_history", "PosSaleListView"},
        {"productSearchField", "menuButton", "drawerEntry_returns_list", "PosReturnListView"},
    };
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    QMap<QString, double> scans;
    for (qsizetype i = 0; i < qsizetype(std::size(roads)); ++i) {
        const Away &road = roads[i];
        SCOPED_TRACE(QStringLiteral("road %1: %2 %3").arg(i).arg(QLatin1String(road.button), QLatin1String(road.entry ? road.entry : "")).toStdString());
        if (road.keyboardAt) {
            QQuickItem *field = waitForItem(QLatin1String(road.keyboardAt));
            ASSERT_NE(field, nullptr);
            click(field);
            ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, kWaitMs)) << "the keyboard is at " << focusedName();
        }
        ASSERT_TRUE(click(QLatin1String(road.button)));
        if (road.entry) {
            // The side menu has slid in whole before its entry is clicked.
            ASSERT_TRUE(test::waitUntil([&] {
                QQuickItem *panel = item(QStringLiteral("drawerPanel"));
                return panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
            }, kWaitMs)) << "the side menu did not open";
            // The till stays seen through the menu's veil, black at 54 %.
            QQuickItem *veil = item(QStringLiteral("drawerScrim"));
            ASSERT_NE(veil, nullptr);
            const auto veilAlpha = [veil] { return veil->opacity() * veil->property("color").value<QColor>().alphaF(); };
            ASSERT_TRUE(test::waitUntil([&] { return veilAlpha() > 0.53; }, kWaitMs)) << "the veil is black at " << veilAlpha();
            EXPECT_LT(veilAlpha(), 0.55);
            ASSERT_TRUE(click(QLatin1String(road.entry)));
        }
        ASSERT_TRUE(waitForScreen(QLatin1String(road.screen))) << route().toStdString();
        QQuickItem *arrow = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            arrow = test::visibleItemWhere(screen(), [](QQuickItem *candidate) { return candidate->property("iconName").toString() == QLatin1String("arrow_back"); });
            return arrow != nullptr;
        }, kWaitMs)) << road.screen << " has no back arrow";
        const QPoint place = arrow->mapToScene(QPointF(arrow->width() / 2, arrow->height() / 2)).toPoint();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, place);
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView")));
        // The mouse rests there. Back from the title bar's button, it is over the menu button,
        // whose tooltip shows; back from a screen of the side menu, the menu has closed.
        QTest::mouseMove(window(), place + QPoint(1, 1));
        QTest::mouseMove(window(), place);
        QQuickItem *menu = item(QStringLiteral("menuButton"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QRectF(menu->mapToScene(QPointF(0, 0)), menu->size()).contains(place)) << "the arrow lies elsewhere than the menu button";
        auto *sideMenu = kit::Container::instance().find<PosDrawerController>();
        ASSERT_NE(sideMenu, nullptr);
        if (road.entry)
            EXPECT_FALSE(sideMenu->isOpen());
        else
            ASSERT_TRUE(test::waitUntil(tooltipShown, kWaitMs)) << "no tooltip over the menu button";

        // At once a scanner's keys, the window doing what is due between them, then Enter.
        const QString code = codes[i % 2];
        scanKeys(code);
        scans[code] += 1;
        ASSERT_TRUE(test::waitUntil([&] { return scanned(code) == scans[code]; }, kWaitMs))
            << code.toStdString() << ": " << scanned(code) << " in the cart after " << scans[code] << " scans";
        ASSERT_TRUE(test::waitUntil([&] { return !sale()->cart()->cartLines().isEmpty() && item(QStringLiteral("productSearchField"))
                                                 && item(QStringLiteral("productSearchField"))->property("text").toString().isEmpty(); },
                                    kWaitMs))
            << "the scanned code stayed in the search";
        if (sideMenu->isOpen()) {
            key(Qt::Key_Escape);
            ASSERT_TRUE(test::waitUntil([&] { return !sideMenu->isOpen(); }, kWaitMs));
        }
    }
    EXPECT_EQ(scanned(codes[0]), 2);
    EXPECT_EQ(scanned(codes[1]), 2);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Confirmations, ClosedRegisterRoadTest, ::testing::Values(Opening{"ar", false}, Opening{"en", true}),
                         [](const ::testing::TestParamInfo<Opening> &info) {
                             return std::string(info.param.language) + (info.param.byEnter ? "_Enter" : "_Button");
                         });
INSTANTIATE_TEST_SUITE_P(Languages, CashierRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
