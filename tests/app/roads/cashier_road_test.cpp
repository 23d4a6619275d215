// The cashier's roads through the real window: from start-up through the splash and the POS
// gate to the cashier screen, selling with the scanner, the product grid and F9, and the
// receipt on the counter's printer.
#include "app/core/localization/my_translation.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMap>
#include <QScopeGuard>
#include <QStyleHints>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

using test::RecordedRequest;

// How long a road waits for a printed job (rendering a receipt is slow in sanitizer builds);
// anything else the window or the server has to do is given the fixture's kWaitMs.
constexpr int kPrintWaitMs = 30000;

class CashierRoad : public test::RoadFixture
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The cashier screen with the catalogue drawn and the keyboard resting on the scanner.
    void reachTheCashierScreen()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(test::waitUntil([this] {
            QQuickItem *focused = window()->activeFocusItem();
            return sale() && sale()->selectedCustomer() && focused
                   && (focused->objectName() == QLatin1String("barcodeKeyListener")
                       || focused->objectName() == QLatin1String("productSearchField"));
        }, kWaitMs)) << "customer: " << (sale() && sale()->selectedCustomer() ? "chosen" : "none") << ", keyboard at: "
            << (window()->activeFocusItem() ? qPrintable(QString::fromLatin1(window()->activeFocusItem()->metaObject()->className())
                                                         + QLatin1Char(' ') + window()->activeFocusItem()->objectName())
                                            : "nothing");
    }

    // The header names the branch the server gave and the app bar offers to change it.
    void expectTheBranch()
    {
        EXPECT_TRUE(waitFor([this] {
            QQuickItem *line = item(QStringLiteral("locationLine"));
            return line && line->property("text").toString() == QStringLiteral("الفرع الرئيسي");
        })) << "the header reads: "
            << (item(QStringLiteral("locationLine")) ? qPrintable(item(QStringLiteral("locationLine"))->property("text").toString()) : "nothing");
        EXPECT_NE(waitForItem(QStringLiteral("locationButton")), nullptr) << "no location button in the app bar";
    }

    // A scanner types fast and ends with Enter; the line it makes is the cart's `lines`-th.
    void scan(const QString &code, int lines)
    {
        scanKeys(code);
        ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().size() == lines; }, kWaitMs)) << code.toStdString();
        // The scan is over for the cashier when the search is empty again and the keyboard rests
        // where the next code lands (the search, or the till's own key listener that read this
        // one); a click before that may land on the search's closing list.
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem *search = item(QStringLiteral("productSearchField"));
            QQuickItem *focused = window()->activeFocusItem();
            return search && search->property("text").toString().isEmpty() && focused
                   && (focused == search || focused->objectName() == QLatin1String("barcodeKeyListener"));
        }, kWaitMs)) << code.toStdString() << ": the keyboard is at " << focusedName();
    }

    // F9 pays in cash; the print preview, when the machine asks for one, is confirmed.
    kit::Json payWithF9(int sales)
    {
        key(Qt::Key_F9);
        const bool sent = test::waitUntil([&] { return business.posRequests("POST", "/sales").size() == sales; }, kWaitMs);
        EXPECT_TRUE(sent) << "F9 sent no sale";
        if (!sent)
            return {};
        return business.bodyOf(business.posRequests("POST", "/sales").last());
    }

    // The bar that shows the cart's sale in doubt reads the text of `key`.
    bool bannerSays(const char *key) const
    {
        const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
        QQuickItem *text = item(QStringLiteral("saleCheckText"));
        return tr && text && text->property("text").toString() == tr->tr(QString::fromLatin1(key));
    }

    bool printIfAsked(int jobs)
    {
        const bool done = test::waitUntil(
            [&] {
                if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
                    click(confirm);
                return printer.jobs().size() >= jobs;
            },
            kPrintWaitMs);
        EXPECT_TRUE(done) << "the receipt did not reach the printer";
        return done;
    }
};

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

class TillKeysRoadTest : public CashierRoad
{
protected:
    // The visible fields of that name, top to bottom (one per cart line).
    QList<QQuickItem *> fields(const QString &name) const
    {
        QList<QQuickItem *> found = test::visibleItems(window()->contentItem(), name);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    // Clicks into the field and selects its whole text, as a cashier about to type over it.
    void typeOver(QQuickItem *field, const QString &text)
    {
        click(field);
        ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, kWaitMs))
            << qPrintable(field->objectName()) << " for " << qPrintable(text) << "; the keyboard is at "
            << (window()->activeFocusItem() ? qPrintable(QString::fromLatin1(window()->activeFocusItem()->metaObject()->className()) + QLatin1Char(' ')
                                                         + window()->activeFocusItem()->objectName())
                                            : "nothing");
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    QList<double> quantities() const
    {
        QList<double> out;
        for (const PosCartLine &line : sale()->cart()->cartLines())
            out << line->quantity();
        return out;
    }
    // What the item of that name shows: a summary card's value, a field's or a label's text.
    QString shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        if (!found)
            return QStringLiteral("<none>");
        const QVariant value = found->property("value");
        return (value.isValid() ? value : found->property("text")).toString();
    }
    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
};

TEST_F(TillKeysRoadTest, KeysTypedInTheTillsFieldsStayInThem_FunctionKeysAndCtrlStillRun_TheBarShowsWhatIsPaid)
{
    business.servePos(true);
    // Bare "+", "-" and Delete work the selected line, as many tills set them.
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                       kit::dumpJson({{"success", true},
                                      {"data",
                                       {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                        {{"action_key", "decrease_selected_line_qty"}, {"shortcut", "-"}, {"is_enabled", true}},
                                        {{"action_key", "increase_selected_line_qty"}, {"shortcut", "+"}, {"is_enabled", true}},
                                        {{"action_key", "delete_selected_line"}, {"shortcut", "Delete"}, {"is_enabled", true}},
                                        {{"action_key", "increase_selected_line_qty"}, {"shortcut", "Ctrl+Q"}, {"is_enabled", true}}}}}));
    signInStaff(true);
    launch();
    reachTheCashierScreen();
    scan(QStringLiteral("6281000000011"), 1);
    scan(QStringLiteral("6281000000028"), 2);
    const QList<double> start{1, 1};

    // Escape closes the side menu.
    auto *drawer = kit::Container::instance().find<PosDrawerController>();
    ASSERT_TRUE(click(QStringLiteral("menuButton")));
    ASSERT_TRUE(test::waitUntil([&] { return drawer->isOpen(); }, kWaitMs));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !drawer->isOpen(); }, kWaitMs));

    // A line's own fields: "-5", "+" and Delete are typing, whatever the shortcuts say.
    for (const QString &name : {QStringLiteral("quantityField"), QStringLiteral("discountField"), QStringLiteral("priceField")}) {
        ASSERT_TRUE(test::waitUntil([&] { return fields(name).size() == 2; }, kWaitMs)) << qPrintable(name);
        typeOver(fields(name).first(), QStringLiteral("-5+"));
        key(Qt::Key_Delete);
        EXPECT_EQ(quantities(), start) << qPrintable(name);
        key(Qt::Key_Tab);
        EXPECT_EQ(quantities(), start) << qPrintable(name);
    }
    // Refused, the discount and price typed stand and keep any sale from going: typed again.
    typeOver(fields(QStringLiteral("discountField")).first(), QStringLiteral("0"));
    typeOver(fields(QStringLiteral("priceField")).first(), QStringLiteral("12"));
    // The quantity field still sets the quantity, and Ctrl+Q still runs from it.
    typeOver(fields(QStringLiteral("quantityField")).first(), QStringLiteral("3"));
    ASSERT_TRUE(test::waitUntil([&] { return quantities() == QList<double>{3, 1}; }, kWaitMs));
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return quantities() == QList<double>{4, 1}; }, kWaitMs));

    // The paid input and the product search, with the first line still selected. No amount
    // below 0 is paid: it stays as typed, refused, and the whole total is still due.
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("-5"));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("paidCardNote")) != nullptr; }, kWaitMs))
        << "-5 was not refused: " << shown(QStringLiteral("paidField")).toStdString();
    EXPECT_EQ(shown(QStringLiteral("paidField")), QStringLiteral("-5"));
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    typeOver(item(QStringLiteral("productSearchField")), QStringLiteral("DRK-004+"));
    key(Qt::Key_Delete);
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    EXPECT_EQ(sale()->cart()->selectedLineIndex(), 0);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    // A dialog's field: the invoice discount typed, then left with Escape.
    ASSERT_TRUE(click(QStringLiteral("discountStrip")));
    QQuickItem *discount = waitForItem(QStringLiteral("discountAmountField"));
    ASSERT_NE(discount, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return discount->hasActiveFocus(); }, kWaitMs));
    type(QStringLiteral("-5+"));
    key(Qt::Key_Delete);
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("discountAmountField")); }, kWaitMs));

    // F9 from the paid input: 50 handed over on 50.50 is refused, 60 sells and gives 9.50 back.
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("50"));
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("balanceCard")) == "0.50"; }, kWaitMs)) << shown(QStringLiteral("balanceCard")).toStdString();
    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return snackbarText().contains(QLatin1String("0.50")); }, kWaitMs)) << snackbarText().toStdString();
    EXPECT_TRUE(business.posRequests("POST", "/sales").isEmpty());
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("60"));
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("balanceCard")) == "9.50"; }, kWaitMs)) << shown(QStringLiteral("balanceCard")).toStdString();
    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs));
    ASSERT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_DOUBLE_EQ(business.bodyOf(business.posRequests("POST", "/sales").first())["final_total"].get<double>(), 50.5);
    // The next customer starts from an empty paid input and no change.
    ASSERT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("paidField")).isEmpty(); }, kWaitMs));
    EXPECT_EQ(shown(QStringLiteral("balanceCard")), "0.00");

    // The cash button with too little typed is refused too.
    scan(QStringLiteral("6281000000028"), 1);
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("1"));
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(test::waitUntil([&] { return snackbarText().contains(QLatin1String("1.50")); }, kWaitMs)) << snackbarText().toStdString();
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // The customer picked shows on the till.
    ASSERT_TRUE(click(QStringLiteral("quickAction_add_select_customer")));
    ASSERT_TRUE(click(QStringLiteral("customerCard2")));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("PosCustomerListView")); }, kWaitMs));
    ASSERT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("saleCustomerName")) == QStringLiteral("سارة أحمد"); }, kWaitMs))
        << shown(QStringLiteral("saleCustomerName")).toStdString();

    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

using UnansweredSaleRoadTest = CashierRoad;

// The sale the server records for POST /sales: sale 90 of the register's cashier at location 1,
// dated now, with the lines sent.
kit::Json recordedSale(const RecordedRequest &request)
{
    const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
    kit::Json lines = kit::Json::array();
    for (const kit::Json &product : body.value("products", kit::Json::array()))
        lines.push_back({{"product", {{"id", product["product_id"]}, {"name", "P"}}},
                         {"variation", {{"id", product["variation_id"]}}},
                         {"quantity", product["quantity"]}});
    return {{"id", 90}, {"invoice_no", "INV-90"}, {"final_total", body["final_total"]},
            {"transaction_date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
            {"location", {{"id", 1}, {"name", "Main"}}}, {"created_by", {{"id", test::kCashierUserId}, {"name", "ali"}}},
            {"sell_lines", lines}};
}

// The server records the sale and the connection closes before its answer. The cashier is
// told the sale may have been recorded; the history shows it, so its receipt is printed and
// the cart emptied, and F9 again sends nothing.
TEST_F(UnansweredSaleRoadTest, ASaleThatGotNoAnswerIsFoundInTheHistoryNotSoldTwice)
{
    business.servePos(true, printer.port());
    auto recorded = std::make_shared<std::optional<kit::Json>>();
    auto guard = std::make_shared<std::mutex>();
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [recorded, guard](const RecordedRequest &request) {
        const kit::Json sale = recordedSale(request);
        const std::lock_guard lock(*guard);
        *recorded = sale;
        return test::ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [recorded, guard](const RecordedRequest &) {
        const std::lock_guard lock(*guard);
        const kit::Json sales = recorded->has_value() ? kit::Json::array({**recorded}) : kit::Json::array();
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    test::NoticeCapture notices;
    signInStaff(true);
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("SplashView")));
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs)) << "the recorded sale was not taken";
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sale_may_have_been_recorded")));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    ASSERT_TRUE(printIfAsked(1));

    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return !sale()->submitting(); }, kWaitMs));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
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
        // whose tooltip shows; back from a screen of the side menu, the menu is still open.
        QTest::mouseMove(window(), place + QPoint(1, 1));
        QTest::mouseMove(window(), place);
        QQuickItem *menu = item(QStringLiteral("menuButton"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QRectF(menu->mapToScene(QPointF(0, 0)), menu->size()).contains(place)) << "the arrow lies elsewhere than the menu button";
        auto *sideMenu = kit::Container::instance().find<PosDrawerController>();
        ASSERT_NE(sideMenu, nullptr);
        if (road.entry)
            EXPECT_TRUE(sideMenu->isOpen());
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

// The sale leaves, its connection is cut and the sales history cannot be read. Until the cashier
// acts, the payment bar shows where the sale stands and what to do next: while the history is
// read for it, and after it could not tell, long after the notice is gone. F9 reads the history
// again; once it shows the sale, its receipt is printed and the bar is clear.
class SaleInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SaleInDoubtRoadTest, ThePaymentBarShowsTheSaleInDoubtUntilTheCashierActs)
{
    business.servePos(true, printer.port());
    struct Shop {
        std::mutex guard;
        std::condition_variable letGo;
        std::optional<kit::Json> recorded;
        bool historyDown = false;
        bool holdNextRead = false;
        bool holding = false;
        void release()
        {
            const std::lock_guard lock(guard);
            holding = false;
            letGo.notify_all();
        }
    };
    auto shop = std::make_shared<Shop>();
    // A held read goes at the latest when the road ends, so that the server can stop.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [shop](void *) { shop->release(); });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &request) {
        const kit::Json sale = recordedSale(request);
        const std::lock_guard lock(shop->guard);
        shop->recorded = sale;
        return test::ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &) {
        std::unique_lock lock(shop->guard);
        if (std::exchange(shop->holdNextRead, false)) // answered when the test lets it go
            shop->letGo.wait(lock, [&shop] { return !shop->holding; });
        if (shop->historyDown)
            return test::ScriptedReply{500, R"({"message":"down"})"};
        const kit::Json sales = shop->recorded.has_value() ? kit::Json::array({*shop->recorded}) : kit::Json::array();
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    const auto setHistory = [shop](bool down, bool hold) {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
        shop->holdNextRead = hold;
        shop->holding = hold;
    };
    test::NoticeCapture notices;
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    // The history the screen read at start is in, so the next read is the check's.
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
    setHistory(true, true);
    ASSERT_TRUE(payWithF9(1).is_object());
    // While the history is read for it.
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_may_have_been_recorded"); })) << "the bar does not show the sale being checked";
    EXPECT_EQ(sale()->outcome()->saleCheck(), PosSaleOutcome::SaleCheckRunning);
    shop->release();
    // The history could not tell: the bar says so and what to do, and still does once every
    // notice has gone.
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown"); }));
    EXPECT_TRUE(kit::Container::instance().find<kit::Translations>()->tr(QStringLiteral("sale_outcome_still_unknown")).contains(QLatin1String("F9")));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("snackbarMessage")); })) << "a notice stays on screen";
    EXPECT_TRUE(bannerSays("sale_outcome_still_unknown")) << "the bar forgot the sale in doubt";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    shoot(QStringLiteral("road-sale-in-doubt-%1").arg(QString::fromLatin1(GetParam())));

    // F9 while the history is still down: read again, still in doubt, nothing sent.
    const int reads = int(business.posRequests("GET", "/sales").size());
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return business.posRequests("GET", "/sales").size() > reads && !sale()->submitting(); }));
    EXPECT_TRUE(bannerSays("sale_outcome_still_unknown"));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // F9 once the history shows the sale: it is the one, printed, and the bar is clear.
    setHistory(false, false);
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the recorded sale was not taken";
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); }));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// How the cashier settles a sale in doubt from the payment bar.
enum class Settle { checkAgain, pickTheSale, sendAgain };
struct SettleCase {
    const char *language;
    Settle by;
};
void PrintTo(const SettleCase &c, std::ostream *out)
{
    *out << c.language << (c.by == Settle::checkAgain ? " check again" : c.by == Settle::pickTheSale ? " pick the sale" : " send again");
}
class SettleSaleInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<SettleCase>
{
};

// The sale leaves and its answer is lost; the history cannot tell (it cannot be read, or it
// lists a sale like it that names no creator). The cashier settles it from the bar, never by
// closing the cart: reads the history again once it can be read; picks the sale it became from
// those recorded since; or, after a question that warns it may be recorded twice, sends it
// again. Each way the cart closes once, with its receipt, and nothing else goes out.
TEST_P(SettleSaleInDoubtRoadTest, TheCashierSettlesASaleInDoubtFromThePaymentBar)
{
    const SettleCase c = GetParam();
    business.servePos(true, printer.port());
    struct Shop {
        std::mutex guard;
        std::optional<kit::Json> recorded;
        bool historyDown = false;
        bool nameless = false; // the history names no creator
        int posts = 0;
    };
    auto shop = std::make_shared<Shop>();
    // The first sale is recorded unless it is to be sent again, and its answer is lost; any later
    // one is recorded and answered.
    const bool firstRecorded = c.by != Settle::sendAgain;
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop, firstRecorded](const RecordedRequest &request) {
        kit::Json sale = recordedSale(request);
        const std::lock_guard lock(shop->guard);
        const bool first = shop->posts++ == 0;
        if (first && !firstRecorded)
            return test::ScriptedReply{.closeUnanswered = true};
        if (!first) {
            sale["id"] = 91;
            sale["invoice_no"] = "INV-91";
        }
        shop->recorded = sale;
        if (first)
            return test::ScriptedReply{.closeUnanswered = true};
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &) {
        const std::lock_guard lock(shop->guard);
        if (shop->historyDown)
            return test::ScriptedReply{500, R"({"message":"down"})"};
        kit::Json sales = kit::Json::array();
        if (shop->recorded) {
            kit::Json sale = *shop->recorded;
            if (shop->nameless)
                sale.erase("created_by");
            sales.push_back(sale);
        }
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    const auto setHistory = [shop](bool down, bool nameless) {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
        shop->nameless = nameless;
    };
    test::NoticeCapture notices;
    signInStaff(true);
    setLanguage(c.language);
    launch();
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
    setHistory(c.by != Settle::pickTheSale, c.by == Settle::pickTheSale);
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }))
        << "the bar does not show the sale in doubt";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    shoot(QStringLiteral("road-settle-in-doubt-%1").arg(QString::fromLatin1(c.language)));

    switch (c.by) {
    case Settle::checkAgain:
        setHistory(false, false);
        ASSERT_TRUE(click(QStringLiteral("checkSaleAgainButton")));
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the recorded sale was not taken";
        EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
        break;
    case Settle::pickTheSale: {
        ASSERT_TRUE(click(QStringLiteral("saleWasRecordedButton")));
        QQuickItem *row = waitForItem(QStringLiteral("recordedSaleRow"));
        ASSERT_NE(row, nullptr) << "the recorded sale is not offered";
        shoot(QStringLiteral("road-settle-pick-%1").arg(QString::fromLatin1(c.language)));
        click(row);
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the picked sale did not close the cart";
        ASSERT_TRUE(sale()->history()->selectedSale().has_value());
        EXPECT_EQ(sale()->history()->selectedSale()->id, 90);
        break;
    }
    case Settle::sendAgain: {
        ASSERT_TRUE(click(QStringLiteral("sendSaleAgainButton")));
        QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr) << "no question before sending again";
        EXPECT_TRUE(notices.has(feedback::Kind::confirmDialog, QStringLiteral("warning"), QStringLiteral("send_sale_again_question")));
        EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1) << "sent before the question was answered";
        shoot(QStringLiteral("road-settle-send-again-%1").arg(QString::fromLatin1(c.language)));
        click(confirm);
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 2; })) << "the cart was not sent again";
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); }));
        break;
    }
    }
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); })) << "the bar still shows the sale in doubt";
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), c.by == Settle::sendAgain ? 2 : 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, SettleSaleInDoubtRoadTest,
                         ::testing::Values(SettleCase{"ar", Settle::checkAgain}, SettleCase{"en", Settle::checkAgain},
                                           SettleCase{"ar", Settle::pickTheSale}, SettleCase{"en", Settle::pickTheSale},
                                           SettleCase{"ar", Settle::sendAgain}, SettleCase{"en", Settle::sendAgain}),
                         [](const ::testing::TestParamInfo<SettleCase> &info) {
                             const char *by = info.param.by == Settle::checkAgain ? "CheckAgain" : info.param.by == Settle::pickTheSale ? "Pick" : "SendAgain";
                             return std::string(info.param.language) + "_" + by;
                         });
// The server takes its time over a sale. The payment bar says the sale is being sent and for how
// long, and its balance no longer reads as settled; F9 on that cart sends nothing more. The
// cashier opens another cart with the app bar's button and sells it meanwhile; when the first
// answer comes, the first cart's lines go and the cart on screen keeps its own.
class SendingSaleRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SendingSaleRoadTest, ASaleOnItsWaySaysSoAndAnotherCartIsSoldMeanwhile)
{
    business.servePos(true, printer.port());
    struct Hold {
        std::mutex guard;
        std::condition_variable letGo;
        bool holding = true;
        int posts = 0;
        void release()
        {
            const std::lock_guard lock(guard);
            holding = false;
            letGo.notify_all();
        }
    };
    auto hold = std::make_shared<Hold>();
    // The held answer goes at the latest when the road ends, so that the server can stop.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [hold](void *) { hold->release(); });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [hold](const RecordedRequest &request) {
        kit::Json sale = recordedSale(request);
        std::unique_lock lock(hold->guard);
        const int n = ++hold->posts;
        sale["id"] = 90 + n;
        sale["invoice_no"] = "INV-" + std::to_string(90 + n);
        if (n == 1) // the first sale's answer comes when the test lets it go
            hold->letGo.wait(lock, [&hold] { return !hold->holding; });
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
    });
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();
    const kit::Translations &tr = *kit::Container::instance().find<kit::Translations>();
    const auto textOf = [&](const char *name) {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    };

    scan(QStringLiteral("6281000000028"), 1);
    const QString firstSession = sale()->currentSessionId();
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(waitFor([&] { return sale()->sendingSeconds() >= 1; })) << "the bar does not count the seconds waited";
    EXPECT_TRUE(waitFor([&] {
        return textOf("saleSendingText") == tr.tr(QStringLiteral("sale_being_sent"), {{QStringLiteral("seconds"), QString::number(sale()->sendingSeconds())}});
    })) << "the bar reads: " << textOf("saleSendingText").toStdString();
    QQuickItem *balance = item(QStringLiteral("balanceCard"));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->property("label").toString(), tr.tr(QStringLiteral("sale_sending"))) << "the balance reads as settled while the sale is on its way";
    shoot(QStringLiteral("road-sale-being-sent-%1").arg(QString::fromLatin1(GetParam())));
    // The waiting cart stays as it is: F9 sends nothing more.
    key(Qt::Key_F9);
    test::processEvents(50);
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // Another cart, sold while the first waits.
    QQuickItem *newCart = item(QStringLiteral("newSessionButton"));
    ASSERT_NE(newCart, nullptr);
    click(newCart);
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != firstSession && !sale()->submitting(); }));
    EXPECT_FALSE(item(QStringLiteral("saleSendingText"))) << "the new cart shows the other cart's sale as its own";
    scan(QStringLiteral("6281000000011"), 1);
    ASSERT_TRUE(payWithF9(2).is_object());
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the second cart was not sold";
    ASSERT_TRUE(printIfAsked(1));

    // The first answer comes: its cart goes, and the cart on screen is left as it is.
    scan(QStringLiteral("6281000000028"), 1);
    hold->release();
    ASSERT_TRUE(waitFor([&] { return sale()->cashierSessions().size() == 1; })) << "the first cart stayed after its sale";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    ASSERT_TRUE(printIfAsked(2));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 2);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// A cart whose sale is in doubt, on the real window: the server loses the first sale's answer
// (without recording it) and its history cannot be read; every later sale is recorded and
// answered. The till's recorded sales are counted as the server keeps them.
class CartInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
protected:
    struct Shop {
        std::mutex guard;
        kit::Json recorded = kit::Json::array();
        int posts = 0;
    };
    void serveTheShop()
    {
        business.servePos(true, printer.port());
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop = shop](const RecordedRequest &request) {
            kit::Json sale = recordedSale(request);
            const std::lock_guard lock(shop->guard);
            if (shop->posts++ == 0)
                return test::ScriptedReply{.closeUnanswered = true};
            sale["id"] = 90 + shop->posts;
            sale["invoice_no"] = "INV-" + std::to_string(90 + shop->posts);
            shop->recorded.push_back(sale);
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [](const RecordedRequest &) {
            return test::ScriptedReply{500, R"({"message":"down"})"};
        });
        signInStaff(true);
        setLanguage(GetParam());
        launch();
        reachTheCashierScreen();
    }
    int recorded() const
    {
        const std::lock_guard lock(shop->guard);
        return int(shop->recorded.size());
    }
    // The cart's sale is in doubt and the bar says so.
    void waitForTheDoubt()
    {
        ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }))
            << "the bar does not show the sale in doubt";
    }

    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// The cash button pays the sale; its answer is lost and the history cannot tell. The cashier
// sends it again from the bar after the warning: what goes out is what went out the first time,
// so the server holds exactly one sale, paid in cash and not on credit.
TEST_P(CartInDoubtRoadTest, ASaleSentAgainFromTheBarIsTheSalePaidInCash)
{
    serveTheShop();
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 1; })) << "the cash button sent no sale";
    waitForTheDoubt();
    const QByteArray first = business.posRequests("POST", "/sales").first().body;

    // The snackbar that told the lost answer may lie over the banner a moment: the press is
    // tried again while no question shows (it only asks; nothing is sent).
    QQuickItem *confirm = pressUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr) << "no question before sending again";
    click(confirm);
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 2 && sale()->cart()->cartLines().isEmpty(); }))
        << "the sale was not sent again";
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); }));
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").last().body, first) << "the sale sent again is not the one sent";
    const kit::Json body = business.bodyOf(business.posRequests("POST", "/sales").last());
    EXPECT_EQ(body["is_credit_sale"], 0) << "a sale paid in cash went on credit";
    ASSERT_EQ(body["payment"].size(), 1u) << "the payment went missing";
    EXPECT_EQ(body["payment"][0]["method"], "cash");
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), body["final_total"].get<double>());
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// While the cart's sale is in doubt the next customer's scan, of the very product that cart
// holds, opens a fresh cart and says so: the line that was sent stays as it was, and the fresh
// cart is sold on its own.
TEST_P(CartInDoubtRoadTest, AScanWhileTheSaleIsInDoubtLandsInAFreshCart)
{
    serveTheShop();
    test::NoticeCapture notices;
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    waitForTheDoubt();
    const QString inDoubt = sale()->currentSessionId();
    const PosCartLine sent = sale()->cart()->cartLines().first();

    ASSERT_TRUE(waitFor([&] {
        QQuickItem *search = item(QStringLiteral("productSearchField"));
        return search && search->hasActiveFocus();
    })) << "the search does not hold the keyboard for the next scan";
    scanKeys(QStringLiteral("6281000000028"));
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && sale()->cart()->cartLines().size() == 1; }))
        << "the scan did not open a fresh cart";
    EXPECT_TRUE(notices.has(feedback::Kind::infoSnackbar, QStringLiteral("info"), QStringLiteral("sale_in_doubt_new_cart")));
    EXPECT_NE(sale()->cart()->cartLines().first(), sent);
    EXPECT_EQ(sent->quantity(), 1) << "the scan went into the line that was sent";
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); })) << "the fresh cart shows the other cart's doubt";
    shoot(QStringLiteral("road-scan-in-doubt-%1").arg(QString::fromLatin1(GetParam())));

    const kit::Json body = payWithF9(2);
    ASSERT_TRUE(body.is_object());
    ASSERT_EQ(body["products"].size(), 1u);
    EXPECT_EQ(body["products"][0]["quantity"], 1);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the fresh cart was not sold";
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt)) << "the other cart's sale settled the doubt";
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The cart whose sale is in doubt closed from the carts dialog, beside the next customer's cart:
// the cashier is asked first. Kept, both carts stay and the dialog with them. Settled now, the
// dialog goes and the cart in doubt is on screen with its notice (the history still cannot
// tell): nothing is sent, and the doubt stays.
TEST_P(CartInDoubtRoadTest, ClosingACartInDoubtFromTheCartsDialogAsksFirst)
{
    serveTheShop();
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    waitForTheDoubt();
    const QString inDoubt = sale()->currentSessionId();
    type(QStringLiteral("6281000000028"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && sale()->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("snackbarMessage")); })) << "a notice stays over the bar";

    const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
    test::NoticeCapture notices;
    const auto closeButtons = [&] { return test::visibleItems(window()->contentItem(), QStringLiteral("closeSessionButton")); };
    // Presses the close button of the cart in doubt (the first of the list, the dialog opened
    // when it is not) and waits for the question.
    const auto closeTheCartInDoubt = [&]() -> QQuickItem * {
        if (closeButtons().isEmpty() && !click(QStringLiteral("sessionsButton")))
            return nullptr;
        if (!waitFor([&] { return closeButtons().size() == 2; }))
            return nullptr;
        QList<QQuickItem *> buttons = closeButtons();
        std::sort(buttons.begin(), buttons.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
        notices.clear();
        click(buttons.first());
        return waitForItem(QStringLiteral("confirmButton"));
    };

    ASSERT_NE(closeTheCartInDoubt(), nullptr) << "the cart in doubt was closed without a word";
    EXPECT_TRUE(notices.has(feedback::Kind::confirmDialog, QStringLiteral("warning"), QStringLiteral("close_cart_in_doubt_question")));
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    shoot(QStringLiteral("road-close-cart-in-doubt-%1").arg(QString::fromLatin1(GetParam())));
    QQuickItem *keep = waitForItem(QStringLiteral("cancelButton"));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->property("text").toString(), tr->tr(QStringLiteral("keep_cart")));
    click(keep);
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("confirmButton")); }));
    EXPECT_EQ(sale()->cashierSessions().size(), 2) << "the cart kept was closed";
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    EXPECT_NE(sale()->currentSessionId(), inDoubt);
    EXPECT_EQ(closeButtons().size(), 2) << "the carts dialog went with the answer";

    QQuickItem *settle = closeTheCartInDoubt();
    ASSERT_NE(settle, nullptr);
    EXPECT_EQ(settle->property("text").toString(), tr->tr(QStringLiteral("settle_sale_now")));
    click(settle);
    ASSERT_TRUE(waitFor([&] { return closeButtons().isEmpty() && sale()->currentSessionId() == inDoubt; }))
        << "the cart in doubt is not on screen to be settled";
    waitForTheDoubt();
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1) << "closing sent the sale";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CartInDoubtRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Languages, SendingSaleRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Confirmations, ClosedRegisterRoadTest, ::testing::Values(Opening{"ar", false}, Opening{"en", true}),
                         [](const ::testing::TestParamInfo<Opening> &info) {
                             return std::string(info.param.language) + (info.param.byEnter ? "_Enter" : "_Button");
                         });
INSTANTIATE_TEST_SUITE_P(Languages, SaleInDoubtRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Languages, CashierRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Languages, SplitPaymentRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
