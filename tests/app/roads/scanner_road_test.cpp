// The scanner through the real window, its keys carrying their own times: a burst read as a scan
// answers no question and fills no figure field, and its product lands in a cart (or is refused
// aloud, naming its code); a scan is read whole however late its keys are handled; a person's
// keys, slower than a scanner's by their own times, stay typing, a figure in its field.
#include "app/core/localization/my_translation.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/translations.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <atomic>
#include <functional>
#include <memory>

namespace {

const QString kCoffee = QStringLiteral("6281000000011");
const QString kWater = QStringLiteral("6281000000028");
const QString kBurger = QStringLiteral("6281000000035"); // its extras are asked in a dialog

class ScannerRoad : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    void reachTheTill()
    {
        setLanguage(GetParam());
        launch();
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer() && searchHasTheKeyboard(); }))
            << "the keyboard is at " << focusedName();
    }

    QString searchText() const
    {
        QQuickItem *search = item(QStringLiteral("productSearchField"));
        return search ? search->property("text").toString() : QStringLiteral("<none>");
    }
    // How many of the product with that barcode the cart in hand holds.
    double inTheCart(const QString &barcode) const
    {
        double quantity = 0;
        for (const PosCartLine &line : sale()->cart()->cartLines())
            if (line->product().barcode == barcode)
                quantity += line->quantity();
        return quantity;
    }
    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
    QQuickItem *popupOf(QQuickItem *inside) const
    {
        QQuickItem *at = inside;
        while (at && !at->inherits("QQuickPopupItem"))
            at = at->parentItem();
        return at;
    }
};

// ---- 1. a scan answers no question ---------------------------------------------------------------

using ScanUnderAQuestionRoadTest = ScannerRoad;

// The cash button's sale gets no answer and the history cannot tell. "Send it again" asks first,
// and no button of its warning has the keyboard: a scan made meanwhile (the next customer's goods)
// sends nothing again and its product lands in a fresh cart; a person's Enter answers nothing
// either. Cancelled, the server has had one sale in all.
TEST_P(ScanUnderAQuestionRoadTest, UnderTheSendAgainWarningAScanLandsInAFreshCartAndSendsNothing)
{
    business.servePos(true);
    auto posts = std::make_shared<std::atomic_int>(0);
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [posts](const test::RecordedRequest &) {
        ++*posts;
        return test::ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"),
                       [](const test::RecordedRequest &) { return test::ScriptedReply{500, R"({"message":"down"})"}; });
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(reachTheTill());

    scanKeys(kWater);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1 && searchText().isEmpty(); })) << "the first scan did not land";
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([&] { return *posts == 1 && sale()->outcome()->inDoubt(sale()->currentSessionId()) && !sale()->submitting(); }))
        << "the sale is not in doubt";
    const QString inDoubt = sale()->currentSessionId();
    // (Pressing it only asks: nothing is sent before the answer.)
    QQuickItem *confirm = pressUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr) << "no warning before sending again";
    QPointer<QQuickItem> warning = popupOf(confirm);
    ASSERT_FALSE(warning.isNull());
    ASSERT_TRUE(waitFor([&] { return holdsTheKeyboard(warning); })) << "the keyboard is at " << focusedName();
    EXPECT_FALSE(confirm->hasActiveFocus()) << "Enter would send the sale again";
    EXPECT_FALSE(item(QStringLiteral("cancelButton"))->hasActiveFocus());

    scanKeys(kCoffee);
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && inTheCart(kCoffee) == 1; }))
        << "the scanned product is in no fresh cart; the keyboard is at " << focusedName();
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(warning && warning->isVisible()) << "an Enter answered the warning";
    EXPECT_EQ(*posts, 1) << "the sale was sent again";
    ASSERT_TRUE(click(QStringLiteral("cancelButton")));
    ASSERT_TRUE(waitFor([&] { return warning.isNull() || !warning->isVisible(); }));
    EXPECT_EQ(*posts, 1);
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt)) << "the doubt went with the scan";
    EXPECT_EQ(inTheCart(kCoffee), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// Printing after a sale is left to the cashier. The cash button sells and the question before
// printing holds the keyboard on its print button: a scan prints nothing and leaves the question
// open, its product lands in the new cart; a product whose extras would be asked in a dialog of
// their own is refused aloud, naming its code. Answered, the sale-completed dialog follows.
TEST_P(ScanUnderAQuestionRoadTest, UnderTheQuestionBeforePrintingAScanPrintsNothingAndLandsInTheNewCart)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(askBeforePrintingReceipts());
    ASSERT_NO_FATAL_FAILURE(reachTheTill());

    scanKeys(kWater);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1 && searchText().isEmpty(); })) << "the first scan did not land";
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 1 && sale()->cart()->cartLines().isEmpty(); }))
        << "the sale did not go";
    QQuickItem *print = waitForItem(QStringLiteral("confirmButton"));
    ASSERT_NE(print, nullptr) << "no question before printing";
    QPointer<QQuickItem> question = popupOf(print);
    ASSERT_TRUE(waitFor([&] { return print->hasActiveFocus(); })) << "the keyboard is at " << focusedName();

    scanKeys(kCoffee);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kCoffee) == 1; })) << "the scanned product is in no cart";
    scanKeys(kBurger);
    const QString refusal = kit::Translations::fill(MyTranslation::tr(QStringLiteral("scan_not_added_dialog_open")), {{QStringLiteral("code"), kBurger}});
    ASSERT_TRUE(waitFor([&] { return snackbarText() == refusal; })) << snackbarText().toStdString();
    EXPECT_EQ(inTheCart(kBurger), 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(question && question->isVisible()) << "a scan answered the question";
    EXPECT_TRUE(print->hasActiveFocus()) << "the keyboard is at " << focusedName();
    EXPECT_TRUE(printer.jobs().isEmpty()) << "a scan printed";
    EXPECT_TRUE(searchText().isEmpty()) << searchText().toStdString();

    ASSERT_TRUE(click(QStringLiteral("cancelButton")));
    ASSERT_NE(waitForItem(QStringLiteral("saleCompletedInvoiceNo")), nullptr) << "no sale-completed dialog";
    ASSERT_TRUE(click(QStringLiteral("saleCompletedDoneButton")));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCompletedInvoiceNo")) && searchHasTheKeyboard(); })) << focusedName();
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    EXPECT_EQ(inTheCart(kCoffee), 1);
    EXPECT_TRUE(printer.jobs().isEmpty()) << "printed without being asked";
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScanUnderAQuestionRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// ---- 2. a scan in a figure field of the till -----------------------------------------------------

using ScanInAFieldRoadTest = ScannerRoad;

// The cashier clicks the amount paid and types 20 by hand, then scans the next product: the
// product lands in the cart and the amount stays 20. Keys typed by hand there stay typing.
TEST_P(ScanInAFieldRoadTest, AScanWithTheCursorInTheAmountPaidLandsInTheCartAndTheAmountStays)
{
    business.servePos(true);
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    scanKeys(kWater);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1 && searchText().isEmpty(); }));

    QQuickItem *paid = item(QStringLiteral("paidField"));
    ASSERT_NE(paid, nullptr);
    click(paid);
    ASSERT_TRUE(waitFor([&] { return paid->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
    type(QStringLiteral("20"));
    ASSERT_TRUE(waitFor([&] { return paid->property("text").toString() == QLatin1String("20"); })) << paid->property("text").toString().toStdString();

    scanKeys(kCoffee);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kCoffee) == 1; })) << "the scanned product is not in the cart; the amount reads "
                                                                   << paid->property("text").toString().toStdString();
    EXPECT_EQ(paid->property("text").toString(), QStringLiteral("20"));
    EXPECT_EQ(sale()->cart()->cartLines().size(), 2);
    // Typed on by hand after the scan, the amount is the cashier's.
    type(QStringLiteral(".5"));
    EXPECT_TRUE(waitFor([&] { return paid->property("text").toString() == QLatin1String("20.5"); })) << paid->property("text").toString().toStdString();
    EXPECT_EQ(sale()->cart()->cartLines().size(), 2);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScanInAFieldRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// ---- 3. a figure typed by hand stays in its field ---------------------------------------------------

using FigureByHandRoadTest = ScannerRoad;

// A figure typed on the number keys at a person's pace (40, 60, 100, 150 ms a key by the keys'
// own times, Latin or Arabic-Indic digits) and then Enter stays in its field: a line's quantity,
// price and discount, the amount paid and a row of the split dialog. Nothing is looked up and
// the cart keeps its lines. A scanner's code in the same field (keys 7 ms apart) lands in the
// cart and the figure typed stays.
TEST_P(FigureByHandRoadTest, AFigureTypedByHandAtAnyPaceStaysInItsField_AScannersCodeReachesTheCart)
{
    business.servePos(true);
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    scanKeys(kWater);
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1 && searchText().isEmpty(); })) << "the first scan did not land";

    const auto line = [this]() -> PosCartLine {
        const int at = sale()->cart()->selectedLineIndex();
        return at >= 0 && at < sale()->cart()->cartLines().size() ? sale()->cart()->cartLines().at(at) : PosCartLine();
    };
    const auto typed = [](const QString &text) { return pos::typedAmount(text).value_or(-1); };
    struct Field {
        const char *name;
        std::function<double(QQuickItem *)> figure; // the figure the field's place holds now
    };
    const Field fields[] = {
        {"quantityField", [&](QQuickItem *) { return line() ? line()->quantity() : -1; }},
        {"priceField", [&](QQuickItem *) { return line() ? line()->unitPriceIncTax() : -1; }},
        {"discountField", [&](QQuickItem *) { return line() ? line()->lineDiscountAmount() : -1; }},
        {"paidField", [&](QQuickItem *field) { return typed(field->property("text").toString()); }},
        {"amountField", [&](QQuickItem *field) { return typed(field->property("text").toString()); }},
    };
    const QString notFound = MyTranslation::tr(QStringLiteral("no_product_found"));
    const QString codes[] = {kCoffee, kWater};
    int scans = 0;
    for (const Field &f : fields) {
        const QString name = QLatin1String(f.name);
        if (name == QLatin1String("amountField")) {
            ASSERT_TRUE(click(QStringLiteral("multiPaymentButton")));
            ASSERT_NE(waitForItem(name), nullptr) << "no split dialog";
        }
        for (const qint64 pace : {40, 60, 100, 150, 7}) {
            SCOPED_TRACE(std::string(f.name) + ", keys " + std::to_string(pace) + " ms apart");
            QQuickItem *field = waitForItem(name);
            ASSERT_NE(field, nullptr);
            if (!field->hasActiveFocus())
                click(field);
            ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
            const qsizetype lines = sale()->cart()->cartLines().size();
            if (pace == kScannersGapMs) {
                const double before = f.figure(field);
                const QString code = codes[scans++ % 2];
                const double had = inTheCart(code);
                scanKeys(code);
                ASSERT_TRUE(waitFor([&] { return inTheCart(code) == had + 1; })) << "the scanned product is not in the cart";
                field = waitForItem(name);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(f.figure(field), before) << "the scan changed the figure";
                continue;
            }
            key(Qt::Key_A, Qt::ControlModifier);
            // 1040, ١٠٦٠, 1100, ١١٥٠: Arabic-Indic digits every other pace.
            const QString latin = QString::number(1000 + pace);
            QString figure = latin;
            if (pace == 60 || pace == 150)
                for (QChar &c : figure)
                    c = QChar(0x0660 + c.digitValue());
            keyAt(kPersonsGapMs, Qt::Key_unknown, Qt::NoModifier, figure.left(1));
            for (const QChar c : figure.mid(1))
                keyAt(pace, c.unicode() < 0x80 ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, Qt::NoModifier, QString(c));
            keyAt(pace, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            ASSERT_TRUE(waitFor([&] {
                QQuickItem *now = item(name);
                return now && f.figure(now) == latin.toDouble();
            })) << "the figure typed is not in its field: " << (item(name) ? f.figure(item(name)) : -1) << "; the snackbar "
                << snackbarText().toStdString();
            EXPECT_EQ(sale()->cart()->cartLines().size(), lines);
            EXPECT_NE(snackbarText(), notFound) << "the figure was looked up as a code";
        }
    }
    ASSERT_TRUE(click(QStringLiteral("cancelSplitButton")));
    EXPECT_TRUE(business.posRequests("POST", "/sales").isEmpty());
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FigureByHandRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// ---- 4. a scan read whole however late its keys are handled ---------------------------------------

using LateKeysRoadTest = ScannerRoad;

// A code whose keys come 7 ms apart, the window busy for 120 or 200 ms after the sixth: with the
// next keys handled at once, or after what fell due meanwhile (the wait for the end of a code).
// Each scan adds one of its product, wherever the keyboard is (the search, the amount paid).
// Keys typed by hand, 150 ms apart by their own times however fast they are handled, stay typing.
TEST_P(LateKeysRoadTest, AScanWithAStallInTheMiddleIsReadWhole_KeysTypedByHandStayTyping)
{
    business.servePos(true);
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(reachTheTill());

    struct Case {
        const char *clickOn;    // what the cashier clicks first
        const char *keyboardAt; // where that leaves the keyboard
        int stallMs;
        bool handledMeanwhile;
    };
    // A click on a line's total selects the line: the keyboard rests on the till's own key
    // listener, which reads the scan itself.
    const Case cases[] = {
        {"productSearchField", "productSearchField", 120, false}, {"productSearchField", "productSearchField", 200, true},
        {"rowTotal", "barcodeKeyListener", 120, false},           {"rowTotal", "barcodeKeyListener", 200, false},
        {"rowTotal", "barcodeKeyListener", 120, true},            {"rowTotal", "barcodeKeyListener", 200, true},
        {"paidField", "paidField", 200, false},                   {"paidField", "paidField", 120, true},
    };
    const QString codes[] = {kCoffee, kWater};
    double scanned[] = {0, 0};
    int at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.keyboardAt) + ", stalled " + std::to_string(c.stallMs) + " ms" + (c.handledMeanwhile ? ", what fell due handled" : ""));
        const auto keyboardThere = [&] {
            QQuickItem *focused = window()->activeFocusItem();
            return focused && focused->objectName() == QLatin1String(c.keyboardAt);
        };
        if (!keyboardThere()) {
            ASSERT_TRUE(click(QLatin1String(c.clickOn)));
        }
        ASSERT_TRUE(waitFor(keyboardThere)) << "the keyboard is at " << focusedName();
        const int which = at++ % 2; // never the code just added: no repeat to drop
        scanKeys(codes[which], {{6, c.stallMs, c.handledMeanwhile}});
        scanned[which] += 1;
        ASSERT_TRUE(waitFor([&] { return inTheCart(codes[which]) == scanned[which]; }))
            << codes[which].toStdString() << ": " << inTheCart(codes[which]) << " in the cart after " << scanned[which] << " scans; the search reads "
            << searchText().toStdString() << ", the snackbar " << snackbarText().toStdString();
        ASSERT_TRUE(waitFor([&] { return searchText().isEmpty(); })) << "the search kept " << searchText().toStdString();
    }
    EXPECT_EQ(item(QStringLiteral("paidField"))->property("text").toString(), QString()) << "a scan went into the amount paid";
    EXPECT_NE(snackbarText(), MyTranslation::tr(QStringLiteral("no_product_found"))) << "a part of a code was looked up";

    // By hand: "125" in the amount paid and "DRK" in the search, handled as fast as a scanner's.
    const qsizetype lines = sale()->cart()->cartLines().size();
    QQuickItem *paid = item(QStringLiteral("paidField"));
    click(paid);
    ASSERT_TRUE(waitFor([&] { return paid->hasActiveFocus(); }));
    type(QStringLiteral("125"));
    ASSERT_TRUE(waitFor([&] { return paid->property("text").toString() == QLatin1String("125"); })) << paid->property("text").toString().toStdString();
    QQuickItem *search = item(QStringLiteral("productSearchField"));
    click(search);
    ASSERT_TRUE(waitFor([&] { return search->hasActiveFocus(); }));
    type(QStringLiteral("DRK"));
    ASSERT_TRUE(waitFor([&] { return searchText() == QLatin1String("DRK"); })) << searchText().toStdString();
    EXPECT_EQ(sale()->cart()->cartLines().size(), lines);
    EXPECT_EQ(paid->property("text").toString(), QStringLiteral("125"));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LateKeysRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
