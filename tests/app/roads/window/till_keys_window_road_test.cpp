// The till's keys on the real window, through the X server, wherever the keyboard is: the search
// field, a figure field (the amount paid, a line's quantity, its price or discount, a split row),
// or where a dialog of the till leaves it once closed (by Escape, by Cancel, by its own button).
// A scanner's code lands in the cart, what the cashier typed stays as typed, and F9 sells both.
// Each road runs on an idle machine and beside four CPU burners. A code scanned the moment the
// till appears waits for the till to be ready, and so does an F9 pressed before its shortcuts
// are known. A command pressed as a code typed in the search is looked up waits for that code.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "window_road.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using test::kCoffee;
using test::kWater;
using Lines = QList<std::pair<qint64, double>>;

// Where the cashier puts the keyboard and types (after the coffee is in the cart).
enum class Keyboard { search, amountPaid, quantity, splitRow, price, discount };
// A dialog of the till opened there and closed again.
enum class Closed { noDialog, sessionsByEscape, sessionsByItsRow, clearCartByEscape, clearCartByCancel, clearCartByConfirming };

struct Road {
    const char *name;
    Keyboard keyboard;
    Closed dialog = Closed::noDialog;
};

const Road kRoads[] = {
    {"TheSearchField", Keyboard::search},
    {"TheAmountPaid", Keyboard::amountPaid},
    {"ALinesQuantity", Keyboard::quantity},
    {"ASplitRow", Keyboard::splitRow},
    {"ALinesPrice", Keyboard::price},
    {"ALinesDiscount", Keyboard::discount},
    {"TheSessionsClosedByEscape", Keyboard::quantity, Closed::sessionsByEscape},
    {"TheSessionsClosedByItsRow", Keyboard::quantity, Closed::sessionsByItsRow},
    {"TheClearCartQuestionClosedByEscape", Keyboard::quantity, Closed::clearCartByEscape},
    {"TheClearCartQuestionClosedByCancel", Keyboard::quantity, Closed::clearCartByCancel},
    {"TheClearCartQuestionConfirmed", Keyboard::quantity, Closed::clearCartByConfirming},
};

void PrintTo(const Road &road, std::ostream *os) { *os << road.name; }

std::string nameOf(const ::testing::TestParamInfo<std::tuple<Road, bool>> &info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Busy" : "_Idle");
}

class ScanWhereverTheKeyboardIsWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<std::tuple<Road, bool>>
{
protected:
    bool shown(const QString &name) const { return item(name) != nullptr; }

    // The field clicked and what the cashier types there, as it reads then.
    void putTheKeyboard(Keyboard keyboard, QString &field, QString &typed)
    {
        switch (keyboard) {
        case Keyboard::search:
            field = QStringLiteral("productSearchField");
            typed = QStringLiteral("ca");
            break;
        case Keyboard::amountPaid:
            field = QStringLiteral("paidField");
            typed = QStringLiteral("20");
            break;
        case Keyboard::quantity:
            field = QStringLiteral("quantityField");
            typed = QStringLiteral("3");
            break;
        case Keyboard::price:
            field = QStringLiteral("priceField");
            typed = QStringLiteral("15");
            break;
        case Keyboard::discount:
            field = QStringLiteral("discountField");
            typed = QStringLiteral("1");
            break;
        case Keyboard::splitRow:
            field = QStringLiteral("amountField");
            ASSERT_NE(clickUntilShown(QStringLiteral("multiPaymentButton"), field), nullptr) << "no split dialog";
            break;
        }
        ASSERT_NO_FATAL_FAILURE(clickInto(field));
        if (keyboard == Keyboard::splitRow) {
            typed = textOf(field);
            return;
        }
        // A line's figure is selected whole before it is typed over.
        if (field != QLatin1String("paidField") && field != QLatin1String("productSearchField")) {
            ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("a"), true));
        }
        ASSERT_NO_FATAL_FAILURE(typeThroughX(typed, kPersonsPauseMs));
        ASSERT_TRUE(waitFor([&] { return textOf(field) == typed; })) << field.toStdString() << " reads " << textOf(field).toStdString();
    }

    void openAndClose(Closed dialog)
    {
        switch (dialog) {
        case Closed::noDialog:
            return;
        case Closed::sessionsByEscape:
        case Closed::sessionsByItsRow:
            ASSERT_NE(clickUntilShown(QStringLiteral("sessionsButton"), QStringLiteral("sessionRow")), nullptr) << "no sessions";
            if (dialog == Closed::sessionsByEscape) {
                ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Escape")));
            } else {
                ASSERT_NO_FATAL_FAILURE(clickThroughX(item(QStringLiteral("sessionRow"))));
            }
            ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("sessionRow")); })) << "the sessions stayed";
            return;
        case Closed::clearCartByEscape:
        case Closed::clearCartByCancel:
        case Closed::clearCartByConfirming:
            ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Delete"), true));
            ASSERT_NE(waitForItem(QStringLiteral("confirmButton")), nullptr) << "no clear question";
            if (dialog == Closed::clearCartByEscape) {
                ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Escape")));
            } else {
                const QString button = dialog == Closed::clearCartByCancel ? QStringLiteral("cancelButton") : QStringLiteral("confirmButton");
                ASSERT_NO_FATAL_FAILURE(clickThroughX(item(button)));
            }
            ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("confirmButton")); })) << "the question stayed";
            return;
        }
    }
};

// The coffee scanned at the search; the keyboard put where the road says and a figure typed
// there by hand; a dialog opened and closed; the water scanned (closed by a line feed): the water
// is in the cart, the field reads as typed, and F9 sells what the cashier made.
TEST_P(ScanWhereverTheKeyboardIsWindowRoadTest, TheScanLandsInTheCartAndWhatWasTypedStays)
{
    const auto &[road, busy] = GetParam();
    std::optional<test::CpuBurners> burners;
    if (busy)
        burners.emplace(4);
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    const test::Scanner lineFeed{QStringLiteral("Linefeed")};
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee, lineFeed));

    QString field;
    QString typed;
    ASSERT_NO_FATAL_FAILURE(putTheKeyboard(road.keyboard, field, typed));
    ASSERT_NO_FATAL_FAILURE(openAndClose(road.dialog));
    const bool cleared = road.dialog == Closed::clearCartByConfirming;
    if (cleared) {
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the cart was not cleared";
    }
    if (road.dialog != Closed::noDialog) {
        // The keyboard is back where the next scan and the next figure belong: the till's key
        // listener with the line selected, the search, or the line's field the cashier was in;
        // a line is taken as edited only while its field has the keyboard.
        const QStringList where{QStringLiteral("barcodeKeyListener"), QStringLiteral("productSearchField"), field};
        EXPECT_TRUE(waitFor([&] {
            QQuickItem *focused = window()->activeFocusItem();
            return focused && where.contains(focused->objectName())
                   && sale()->inlineEditing() == (focused->objectName() == field);
        })) << "the keyboard is at " << focusedName() << (sale()->inlineEditing() ? ", a line taken as edited" : "");
    }

    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, lineFeed));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the scan is not in the cart; the keyboard is at " << focusedName()
                                                                 << ", " << field.toStdString() << " reads " << textOf(field).toStdString();
    if (road.dialog == Closed::noDialog) {
        EXPECT_EQ(textOf(field), typed) << "the scan changed what was typed";
    }
    if (road.keyboard == Keyboard::splitRow) {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("cancelSplitButton"))));
        ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("amountField")); })) << "the split dialog stayed";
    }

    const kit::Json sold = payWithF9(1);
    const double coffees = cleared ? 0 : road.keyboard == Keyboard::quantity ? 3 : 1;
    EXPECT_EQ(linesOf(sold), coffees > 0 ? (Lines{{101, coffees}, {102, 1}}) : (Lines{{102, 1}}));
    EXPECT_FALSE(saidNotFound()) << "a part of a code was looked up";
    EXPECT_FALSE(lookedUp(kWater.left(6)) || lookedUp(typed + kWater)) << "a code was cut or went into the search";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
    if (burners) {
        EXPECT_EQ(burners->running(), 4) << "the machine was not busy";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ScanWhereverTheKeyboardIsWindowRoadTest, ::testing::Combine(::testing::ValuesIn(kRoads), ::testing::Bool()), nameOf);

class CutCodeWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<std::tuple<Keyboard, bool>>
{
};

// The coffee scanned; the keyboard in the search field or in the amount paid; then the water's
// code cut by a pause (its first six keys, 0.4 s, the rest): each part is looked up and told (a
// part the till reads while the other is looked up is told as not added), none is left in the
// field, nothing is added; F9 then sells the coffee alone.
TEST_P(CutCodeWindowRoadTest, EveryPartOfACodeCutByAPauseIsTold)
{
    const auto &[keyboard, busy] = GetParam();
    std::optional<test::CpuBurners> burners;
    if (busy)
        burners.emplace(4);
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee, test::Scanner{QStringLiteral("Linefeed")}));
    const QString field = keyboard == Keyboard::search ? QStringLiteral("productSearchField") : QStringLiteral("paidField");
    if (keyboard != Keyboard::search) {
        ASSERT_NO_FATAL_FAILURE(clickInto(field));
    }
    notices.clear();

    test::Scanner cut{QStringLiteral("Linefeed")};
    cut.late = {6};
    cut.lateMs = 400;
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, cut));
    const QString head = kWater.left(6);
    const QString tail = kWater.mid(6);
    const auto toldNotAdded = [&](const QString &code) {
        for (const feedback::Notice &notice : notices.notices())
            if (notice.message.contains(code) && !notice.message.contains(head + tail))
                return true;
        return false;
    };
    const auto notFound = [&] {
        return std::count_if(notices.notices().begin(), notices.notices().end(),
                             [](const feedback::Notice &notice) { return notice.message == QLatin1String("no_product_found"); });
    };
    ASSERT_TRUE(waitFor([&] {
        const qsizetype lookedUpParts = qsizetype(lookedUp(head)) + qsizetype(lookedUp(tail));
        return lookedUp(head) && (lookedUp(tail) || toldNotAdded(tail)) && notFound() == lookedUpParts;
    })) << "a part of the code was not told: head looked up " << lookedUp(head) << ", tail looked up " << lookedUp(tail)
        << ", told not added " << toldNotAdded(tail) << ", " << notFound() << " told not found; " << field.toStdString() << " reads "
        << textOf(field).toStdString();
    EXPECT_EQ(textOf(field), QString()) << "a part of the code was left in the field";
    EXPECT_EQ(inTheCart(kWater), 0);

    const kit::Json sold = payWithF9(1);
    EXPECT_EQ(linesOf(sold), (Lines{{101, 1}}));
    EXPECT_FALSE(lookedUp(kWater)) << "the code was read whole";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, CutCodeWindowRoadTest, ::testing::Combine(::testing::Values(Keyboard::search, Keyboard::amountPaid), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Keyboard, bool>> &info) {
                             return std::string(std::get<0>(info.param) == Keyboard::search ? "TheSearchField" : "TheAmountPaid")
                                    + (std::get<1>(info.param) ? "_Busy" : "_Idle");
                         });

// A till's road on an idle machine, or (the row's parameter) beside four CPU burners.
class IdleOrBusyRoad : public test::WindowRoad, public ::testing::WithParamInterface<bool>
{
protected:
    // The till served; the machine made busy first when the row asks for it.
    void serveTheTillIdleOrBusy()
    {
        if (GetParam())
            m_burners.emplace(4);
        serveTheTill();
    }
    // The water's row (102) answered, the first time it is asked for, only once the test releases
    // its answer (`business.server.releasePiece()`).
    void holdTheWatersFirstRow()
    {
        const QByteArray water = kit::dumpJson({{"success", true}, {"data", test::BusinessServer::productJson(test::shopProducts().at(1))}});
        auto first = std::make_shared<std::atomic_bool>(true);
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/row/102/1"), [first, water](const test::RecordedRequest &) {
            test::ScriptedReply reply{200, water};
            if (first->exchange(false))
                reply.pieces = {water.left(1), water.mid(1)};
            return reply;
        });
    }

private:
    std::optional<test::CpuBurners> m_burners;
};

std::string idleOrBusy(const ::testing::TestParamInfo<bool> &info) { return info.param ? "Busy" : "Idle"; }

class TillOpeningWindowRoadTest : public IdleOrBusyRoad
{
};

// The water scanned the moment the till's screen appears, while its catalogue and its shortcuts
// are still on their way (the shortcuts answered once F9 has been pressed): it lands whole in the
// cart, nothing goes into the search; F9 pressed before the shortcuts are known sells it once
// they are.
TEST_P(TillOpeningWindowRoadTest, ACodeScannedAsTheTillAppearsLands_F9BeforeItsShortcutsSellsIt)
{
    serveTheTillIdleOrBusy();
    const QByteArray answer =
        kit::dumpJson({{"success", true}, {"data", {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}}}});
    test::ScriptedReply shortcuts{200, answer};
    shortcuts.pieces = {answer.left(1), answer.mid(1)};
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), shortcuts);
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, test::Scanner{QStringLiteral("Linefeed")}));

    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the scan is not in the cart; the search reads "
                                                                 << textOf(QStringLiteral("productSearchField")).toStdString();
    auto *pos = kit::Container::instance().find<PosController>();
    ASSERT_NE(pos, nullptr);
    ASSERT_EQ(pos->shortcutsStatus(), StatusRequest::loading) << "the shortcuts were known before F9";
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9")));
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("SHORTCUT STRING => F9")); })) << "the till did not read F9";
    business.server.releasePiece();
    const kit::Json sold = payWithF9Pressed();
    EXPECT_EQ(linesOf(sold), (Lines{{102, 1}}));
    EXPECT_EQ(textOf(QStringLiteral("productSearchField")), QString()) << "the code went into the search";
    EXPECT_FALSE(saidNotFound()) << "a part of the code was looked up";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The water scanned the moment the till's screen appears and F9 pressed at once, while the water's
// row is still on its way (answered once the till has read both keys): F9 waits for the scan,
// and the sale holds the water; F9 never finds the cart empty.
TEST_P(TillOpeningWindowRoadTest, ACodeScannedAsTheTillAppears_F9PressedAtOnceSellsIt)
{
    serveTheTillIdleOrBusy();
    holdTheWatersFirstRow();
    signInStaff(true);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, test::Scanner{QStringLiteral("Linefeed")}));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9"), false, 30));
    ASSERT_TRUE(waitFor([&] {
        return !business.posRequests("GET", "/products/row/102/1").isEmpty() && log.contains(QStringLiteral("SHORTCUT STRING => F9"));
    })) << "the till did not read the code and F9";
    business.server.releasePiece();

    const kit::Json sold = payWithF9Pressed();
    EXPECT_EQ(linesOf(sold), (Lines{{102, 1}}));
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("cart_empty")))
        << "F9 ran before the scan landed";
    EXPECT_FALSE(saidNotFound()) << "a part of the code was looked up";
    EXPECT_EQ(textOf(QStringLiteral("productSearchField")), QString()) << "the code went into the search";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, TillOpeningWindowRoadTest, ::testing::Bool(), idleOrBusy);

class TypedCodeWindowRoadTest : public IdleOrBusyRoad
{
};

// The water's code typed by hand in the search field, Enter, and F9 at once, while the water's row
// is still on its way (answered once the till has read F9): the keys are the field's (the search
// looks the code up, the till reads no scan), F9 waits for the code, and the sale holds the water.
TEST_P(TypedCodeWindowRoadTest, F9PressedAsACodeTypedInTheSearchIsLookedUpSellsIt)
{
    serveTheTillIdleOrBusy();
    holdTheWatersFirstRow();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("productSearchField")));
    ASSERT_NO_FATAL_FAILURE(typeThroughX(kWater, 60));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Return"), false, 60));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9"), false, 30));
    ASSERT_TRUE(waitFor([&] {
        return !business.posRequests("GET", "/products/row/102/1").isEmpty() && log.contains(QStringLiteral("SHORTCUT STRING => F9"));
    })) << "the till did not look the code up and read F9; the search reads " << textOf(QStringLiteral("productSearchField")).toStdString();
    business.server.releasePiece();

    const kit::Json sold = payWithF9Pressed();
    EXPECT_EQ(linesOf(sold), (Lines{{102, 1}}));
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("cart_empty")))
        << "F9 ran before the code landed";
    EXPECT_TRUE(log.contains(QStringLiteral("SEARCH BARCODE MATCHED"))) << "the search did not look the code up";
    EXPECT_FALSE(log.contains(QStringLiteral("READ PAST WHAT HOLDS THE KEYBOARD"))) << "keys typed in the search were read as a scan";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedCodeWindowRoadTest, ::testing::Bool(), idleOrBusy);

} // namespace
