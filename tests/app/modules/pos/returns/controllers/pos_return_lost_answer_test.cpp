#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_sending.h"
#include "support/business_server.h"
#include "support/doubt_roads.h"
#include "support/returns_server.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <numeric>

namespace {

using feedback::Kind;
using test::Loss;

class PosReturnLostAnswerTest : public test::ReturnsFixture
{
protected:
    // A Tea of sale 77 returned on `screen`, recorded or not, and its answer lost: the time it
    // was made.
    QString returnTeaLost(PosReturnController &screen, bool recorded)
    {
        EXPECT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        screen.updateReturnQuantity(31, 1);
        shop.nextReturn(recorded, test::lostAnswer(Loss::dropped));
        EXPECT_FALSE(test::run(screen.processReturn(77)));
        return now();
    }

    PosReturnController returns{kit::Container::instance()};
};

TEST_F(PosReturnLostAnswerTest, AReturnWhoseAnswerIsLostIsRefundedOnceAndTheCashierIsToldItMayHaveBeenMade)
{
    struct Case {
        Loss lost;
        bool recorded;   // the server made the return before its answer was lost
        double quantity; // of line 31 (2 returns all that was left of it)
    };
    const Case cases[] = {
        {Loss::dropped, true, 1},
        {Loss::gateway504, true, 1},
        {Loss::closedUnanswered, true, 2},
        {Loss::dropped, false, 1},
        {Loss::gateway502, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(test::lossName(c.lost)) + (c.recorded ? ", recorded" : ", not recorded") + ", quantity " + std::to_string(c.quantity));
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        notices.clear();
        ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        screen.updateReturnQuantity(31, c.quantity);

        shop.nextReturn(c.recorded, test::lostAnswer(c.lost));
        EXPECT_FALSE(test::run(screen.processReturn(77))) << "the screen stays";
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        // The lines show what the server holds now.
        EXPECT_EQ(screen.invoiceLine(31)->quantityReturned, c.recorded ? 1 + c.quantity : 1);
        EXPECT_EQ(screen.returnItems().at(0).maxQuantity, c.recorded ? 2 - c.quantity : 2);

        // Two minutes on, the cashier presses again: the same return, made when it was first
        // sent. The server answers this time.
        const QString made = now();
        time.advance(2 * 60 * 1000);
        notices.clear();
        shop.nextReturn(true, std::nullopt);
        EXPECT_TRUE(test::run(screen.processReturn(77)));
        EXPECT_EQ(shop.refunds().size(), 1) << "the customer is refunded once";
        EXPECT_EQ(shop.returned(31), 1 + c.quantity);
        EXPECT_EQ(int(requestsTo("POST", "/sell-returns").size()), c.recorded ? 1 : 2);
        EXPECT_EQ(returnDates(), QStringList(posts(), made));
        if (c.recorded)
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        else
            EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"));
        EXPECT_EQ(screen.processStatus(), StatusRequest::success);
    }
}

// A return of 1 Tea and both Cups whose answer is lost: the screen shows what is left to return
// while the lines stay as the cashier entered them, so the untouched press is the same return.
// Recorded, nothing is sent and the screen closes; not recorded, the very same body goes out.
TEST_F(PosReturnLostAnswerTest, TheLinesStayAsEnteredWhileTheReturnIsInDoubt)
{
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        notices.clear();
        ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        screen.updateReturnQuantity(31, 1);
        screen.updateReturnQuantity(33, 2);
        const double refund = screen.calculateReturnTotal();
        shop.nextReturn(recorded, test::lostAnswer(Loss::gateway504));
        EXPECT_FALSE(test::run(screen.processReturn(77)));
        ASSERT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));

        // What is left to return is the server's; the lines and their refund are the cashier's.
        EXPECT_EQ(screen.invoiceLine(33)->quantityReturned, recorded ? 2 : 0);
        EXPECT_EQ(screen.returnItems().at(2).maxQuantity, recorded ? 0 : 2);
        EXPECT_EQ(screen.returnItems().at(0).quantity, 1);
        EXPECT_EQ(screen.returnItems().at(2).quantity, 2);
        EXPECT_EQ(screen.calculateReturnTotal(), refund);

        notices.clear();
        shop.nextReturn(true, std::nullopt);
        EXPECT_TRUE(test::run(screen.processReturn(77))) << "the screen closes";
        const QList<test::RecordedRequest> sent = requestsTo("POST", "/sell-returns");
        ASSERT_EQ(sent.size(), recorded ? 1 : 2);
        if (!recorded) {
            EXPECT_EQ(sent.at(1).body, sent.at(0).body);
        }
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), recorded);
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
        EXPECT_EQ(shop.refunds(), QList<double>({refund}));
        EXPECT_EQ(shop.returned(31), 2);
        EXPECT_EQ(shop.returned(33), 2);
    }
}

// A return of one Tea is recorded and its answer lost; the cashier then presses return with
// another return on the screen: it is never taken for the one in doubt. When that one was
// recorded nothing is sent and the cashier is told so: what it returned is taken off the lines
// (nothing of it is sent twice) and the rest of what was entered stays for the next press. When
// it was not recorded, the other return goes out at once.
TEST_F(PosReturnLostAnswerTest, AnotherReturnOfTheSaleIsNeverTakenForTheOneInDoubt)
{
    const auto enter = [](double tea, double cups) {
        return [tea, cups](PosReturnController &screen) {
            screen.updateReturnQuantity(31, tea);
            screen.updateReturnQuantity(33, cups);
        };
    };
    struct Case {
        const char *name;
        bool recorded; // the Tea's return was made before its answer was lost
        std::function<void(PosReturnController &)> then;
        double teaLeft; // on the lines once the earlier one was found recorded
        double cupsLeft;
        const char *told;
        double tea; // returned of line 31 in the end (1 before any of these)
        double cups;
    };
    const Case cases[] = {
        {"a Cup added to the return", true, enter(1, 1), 0, 1, "return_earlier_taken_off_lines", 2, 1},
        {"both Cups instead", true, enter(0, 2), 0, 2, "change_earlier_found_saved", 2, 2},
        {"a Cup added, the Tea not recorded", false, enter(1, 1), 0, 0, nullptr, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        screen.updateReturnQuantity(31, 1);
        shop.nextReturn(c.recorded, test::lostAnswer(Loss::dropped));
        EXPECT_FALSE(test::run(screen.processReturn(77)));
        EXPECT_EQ(screen.changes().doubtIn(QStringLiteral("returns/sale/77"))->label, QStringLiteral("Tea × 1: 115.00"));

        // The next day the cashier changes the return: dated when it goes out.
        time.advance(27 * 3600 * 1000);
        c.then(screen);
        notices.clear();
        if (c.recorded) {
            EXPECT_FALSE(test::run(screen.processReturn(77))) << "the screen stays";
            EXPECT_EQ(posts(), 1) << "nothing sent while the cashier was told of the earlier one";
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", c.told));
            EXPECT_EQ(screen.processStatus(), StatusRequest::none);
            EXPECT_FALSE(screen.changes().anyInDoubt());
            EXPECT_EQ(screen.invoiceLine(31)->quantityReturned, 2) << "the lines show the recorded return";
            EXPECT_EQ(screen.returnItems().at(0).maxQuantity, 1);
            // What was entered stays, less the Tea already returned.
            EXPECT_EQ(screen.returnItems().at(0).quantity, c.teaLeft);
            EXPECT_EQ(screen.returnItems().at(2).quantity, c.cupsLeft);
            EXPECT_EQ(screen.calculateReturnTotal(), c.teaLeft * 115 + c.cupsLeft * 50);
        }
        notices.clear();
        EXPECT_TRUE(test::run(screen.processReturn(77)));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved")) << "never \"it had been saved\" for a return never sent";
        EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"));
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"), !c.recorded);
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(posts(), 2) << "the other return sent once";
        EXPECT_EQ(returnDates().constLast(), now());
        EXPECT_EQ(shop.returned(31), c.tea);
        EXPECT_EQ(shop.returned(33), c.cups);
        const QList<double> refunds = shop.refunds();
        ASSERT_EQ(refunds.size(), c.recorded ? 2 : 1);
        EXPECT_EQ(std::accumulate(refunds.cbegin(), refunds.cend(), 0.0), (c.tea - 1) * 115 + c.cups * 50) << "each item refunded once";
    }
}

// The invoice opened again reads what the server holds: a return in doubt that it shows recorded
// is settled (the cashier told), so the last Tea entered on it is a return of its own and goes
// out. A reading that shows nothing new keeps the doubt: the same Tea pressed is looked for
// first, then sent once.
TEST_F(PosReturnLostAnswerTest, TheInvoiceOpenedAgainSettlesTheReturnItShowsMade)
{
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        screen.updateReturnQuantity(31, 1);
        shop.nextReturn(recorded, test::lostAnswer(Loss::dropped));
        EXPECT_FALSE(test::run(screen.processReturn(77)));

        notices.clear();
        ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
        EXPECT_EQ(screen.invoiceLine(31)->quantityReturned, recorded ? 2 : 1);
        EXPECT_EQ(screen.returnItems().at(0).maxQuantity, recorded ? 1 : 2);
        EXPECT_EQ(screen.changes().anyInDoubt(), !recorded);
        EXPECT_EQ(screen.returnNotice()->inDoubt(), !recorded);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "return_shown_saved"), recorded);
        EXPECT_EQ(posts(), 1);

        screen.updateReturnQuantity(31, 1);
        notices.clear();
        EXPECT_TRUE(test::run(screen.processReturn(77)));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"));
        const QList<test::RecordedRequest> sent = requestsTo("POST", "/sell-returns");
        ASSERT_EQ(sent.size(), 2);
        if (!recorded) {
            EXPECT_EQ(sent.at(1).body, sent.at(0).body) << "the return in doubt, sent again as it was";
        }
        EXPECT_EQ(shop.returned(31), recorded ? 3 : 2);
        EXPECT_EQ(shop.refunds(), recorded ? QList<double>({115, 115}) : QList<double>({115}));
        EXPECT_FALSE(screen.changes().anyInDoubt());
    }
}

// A return of one Tea against the invoice whose answer is lost, pressed again on the same screen,
// on the return screen opened again on the invoice, or after a restart: it is looked for among
// the newest returns the server lists and the sale's own lines, whichever ids the returns' lines
// carry and whatever the shop's history. Its own return (its lines, dated as it was sent, made by
// this cashier) is found saved and nothing more is sent; opened again, the invoice that shows it
// settles it (the cashier told). A server that dates returns itself leaves ours like any other:
// named, it counts on the cashier's word. Another till's return of a Tea of the sale is never
// taken for ours, not even dated in the very second ours was (it names another cashier): when
// the Tea was not recorded, that return is named and the screen waits for the cashier's word;
// "that one is not mine" sends the Tea once, dated as first sent. A list that lags (cached,
// filtered) while the sale's lines show the Tea taken disagrees with them: it cannot tell and
// waits for the cashier's word. A look from the notice that leaves the return in doubt shows the
// sale as the server holds it. Another sale's return in doubt never shows on this invoice's form,
// nor is settled by it. The customer is refunded once on every road, and no look reads beyond
// the first page of returns.
TEST_F(PosReturnLostAnswerTest, AReturnAgainstAnInvoiceInDoubtIsLookedForOnEveryRoad)
{
    enum class Elsewhere { none, later, sameSecond };
    struct Lost {
        test::LostChange change;
        Elsewhere elsewhere; // another till returned a Tea of the sale after the answer was lost
    };
    QList<Lost> losses;
    for (const test::LostChange &c : test::lostChanges())
        losses << Lost{c, Elsewhere::none};
    losses << Lost{{Loss::gateway504, true}, Elsewhere::later} << Lost{{Loss::gateway502, false}, Elsewhere::later}
           << Lost{{Loss::gateway502, false}, Elsewhere::sameSecond};
    const auto elsewhereName = [](Elsewhere elsewhere) {
        return elsewhere == Elsewhere::none ? "" : elsewhere == Elsewhere::later ? ", another till's Tea" : ", another till's Tea in the same second";
    };
    struct Server {
        test::ReturnsServer::Lines lines;
        bool stampsOwnTime;
        int history; // returns of other sales listed before any of these
        bool lags;   // the list shows none of the returns recorded during the case
    };
    const Server servers[] = {
        {test::ReturnsServer::Lines::soldLineIds, false, 0, false}, {test::ReturnsServer::Lines::ownIds, false, 5000, false},
        {test::ReturnsServer::Lines::soldLineIds, true, 5000, false}, {test::ReturnsServer::Lines::ownIds, true, 0, false},
        {test::ReturnsServer::Lines::soldLineIds, false, 0, true},
    };
    // Another sale's return, in doubt since an earlier run.
    const QString otherSale = QStringLiteral("returns/sale/3");
    test::leaveInDoubt(QStringLiteral("posReturns"), otherSale, QStringLiteral("Cup × 2: 100.00"));
    test::restartChangeRecord();
    for (const Server &kind : servers) {
        for (const test::DoubtRoad road : test::kDoubtRoads) {
            for (const Lost &c : losses) {
                SCOPED_TRACE(std::string(test::linesName(kind.lines)) + (kind.stampsOwnTime ? ", dated by the server" : ", dated as sent") + ", "
                             + std::to_string(kind.history) + " other returns" + (kind.lags ? ", the list lagging" : "") + ", " + c.change.name()
                             + elsewhereName(c.elsewhere) + ", " + test::doubtRoadName(road));
                const bool recorded = c.change.recorded;
                const bool found = recorded && !kind.stampsOwnTime && !kind.lags; // its own return seen: no word needed
                // A return that may be ours is named and waits for the cashier's word: ours dated
                // by the server, or only another till's to be seen.
                const bool named = !kind.lags && (recorded ? kind.stampsOwnTime : c.elsewhere != Elsewhere::none);
                // A list that lags shows nothing new while the sale's lines show a Tea taken:
                // ours, or another till's that the list does not show either.
                const bool disagree = kind.lags && (recorded || c.elsewhere != Elsewhere::none);
                const bool waits = named || disagree;
                shop.reset();
                shop.setLines(kind.lines);
                shop.setStampsOwnTime(kind.stampsOwnTime);
                shop.seedOtherReturns(kind.history, false);
                shop.setListLags(kind.lags);
                server.clearRequests();
                auto screen = std::make_unique<PosReturnController>(kit::Container::instance());
                ASSERT_TRUE(test::run(screen->validateReturn(QStringLiteral("INV-77"))));
                screen->updateReturnQuantity(31, 1);
                shop.nextReturn(recorded, test::lostAnswer(c.change.loss));
                EXPECT_FALSE(test::run(screen->processReturn(77)));
                ASSERT_TRUE(screen->returnNotice()->inDoubt());
                EXPECT_EQ(screen->returnNotice()->change(), QStringLiteral("Tea × 1: 115.00"));
                const QString made = now();
                if (c.elsewhere != Elsewhere::none)
                    shop.returnElsewhere(31, 1, 115, c.elsewhere == Elsewhere::later ? 30 : 0);
                time.advance(2 * 60 * 1000);

                bool inDoubt = true;
                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, screen.get(), [&screen] { screen.reset(); }));
                    screen = std::make_unique<PosReturnController>(kit::Container::instance());
                    notices.clear();
                    ASSERT_TRUE(test::run(screen->validateReturn(QStringLiteral("INV-77"))));
                    inDoubt = !found;
                    EXPECT_EQ(screen->returnNotice()->inDoubt(), inDoubt) << "only this invoice's return shows on its form";
                    EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "return_shown_saved"), found);
                    EXPECT_EQ(screen->returnNotice()->likeRecord().contains(QStringLiteral("RET-50")), named) << "a return that may be ours named";
                    if (inDoubt)
                        screen->updateReturnQuantity(31, 1);
                }
                if (waits) {
                    // "Look again": the return stays in doubt, and the sale shows what the server holds.
                    const double entered = screen->returnItems().at(0).quantity;
                    test::run(screen->returnNotice()->lookAgainAsync());
                    EXPECT_TRUE(screen->returnNotice()->inDoubt());
                    EXPECT_TRUE(waitUntil([&] {
                        return screen->invoiceLine(31)->quantityReturned == shop.returned(31) && screen->returnItems().at(0).maxQuantity == 3 - shop.returned(31);
                    })) << "the card shows returned " << screen->invoiceLine(31)->quantityReturned << " where the server holds " << shop.returned(31);
                    EXPECT_EQ(screen->returnItems().at(0).quantity, entered) << "the Tea entered stays";
                }
                if (inDoubt) {
                    notices.clear();
                    EXPECT_EQ(test::run(screen->processReturn(77)), !waits) << "the screen closes unless it waits for the cashier's word";
                    EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), found);
                    EXPECT_EQ(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"), !recorded && !waits);
                }
                if (waits) {
                    EXPECT_EQ(posts(), 1) << "nothing sent while a return that may be ours waits for the cashier's word";
                    EXPECT_TRUE(screen->returnNotice()->inDoubt());
                    EXPECT_EQ(screen->returnNotice()->likeRecord().contains(QStringLiteral("RET-50")), named)
                        << screen->returnNotice()->likeRecord().toStdString();
                    if (!named) {
                        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt")) << "cannot tell";
                    }
                    notices.clear();
                    test::run(screen->returnNotice()->settleByHand(recorded ? Appeared::yes : Appeared::no));
                    EXPECT_EQ(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"), !recorded);
                }
                EXPECT_FALSE(screen->returnNotice()->inDoubt());
                EXPECT_TRUE(screen->changes().inDoubt(otherSale)) << "another sale's return is never settled here";
                EXPECT_FALSE(toldFailed());
                EXPECT_EQ(posts(), recorded ? 1 : 2);
                EXPECT_EQ(returnDates(), QStringList(posts(), made)) << "the same return, as first sent";
                const bool elsewhere = c.elsewhere != Elsewhere::none;
                EXPECT_EQ(shop.returned(31), elsewhere ? 3 : 2) << "the Tea returned once";
                EXPECT_EQ(shop.refunds(), elsewhere ? QList<double>({115, 115}) : QList<double>({115})) << "the customer refunded once";
                for (const test::RecordedRequest &read : requestsTo("GET", "/sell-returns"))
                    EXPECT_EQ(QUrlQuery(read.query).queryItemValue(QStringLiteral("page")), QStringLiteral("1")) << "a look reads the newest returns only";
            }
        }
    }
}

// The returns are listed oldest first, over more than one page: a return recorded behind a lost
// answer is never taken for not made and sent again, wherever the list puts it (here on its last
// page, where a look, which reads the first page only, does not see it). Against the invoice the
// sale's lines tell that some Tea came back; without one nothing can tell it was not made. Either
// way it cannot tell, sends nothing and counts on the cashier's word.
TEST_F(PosReturnLostAnswerTest, AReturnInDoubtListedOnALaterPageIsNeverSentAgain)
{
    answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
    answer("GET", "/sell-returns/product-row/6/1",
           envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
    for (const bool againstInvoice : {true, false}) {
        SCOPED_TRACE(againstInvoice ? "against the invoice" : "without an invoice");
        shop.reset();
        server.clearRequests();
        shop.seedOtherReturns(25, true);
        PosReturnController screen{kit::Container::instance()};
        const auto press = [&] { return test::run(againstInvoice ? screen.processReturn(77) : screen.submitDirectReturn()); };
        if (againstInvoice) {
            ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
            screen.updateReturnQuantity(31, 1);
        } else {
            test::run(screen.loadDirectReturnCreateData());
            screen.selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
            test::run(screen.addDirectReturnProduct(6));
        }
        shop.nextReturn(true, test::lostAnswer(Loss::gateway504));
        EXPECT_FALSE(press());

        notices.clear();
        shop.nextReturn(true, std::nullopt);
        EXPECT_FALSE(press()) << "waits for the cashier's word";
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"));
        EXPECT_EQ(posts(), 1) << "nothing sent again";
        notices.clear();
        test::run(screen.returnNotice()->settleByHand(Appeared::yes));
        EXPECT_FALSE(screen.returnNotice()->inDoubt());
        EXPECT_EQ(posts(), 1);
        EXPECT_EQ(shop.refunds(), QList<double>{115});
    }
}

// Our Tea not recorded behind a lost answer; meanwhile another till returns other quantities or
// other lines of the sale (its lines under the sold lines' ids or ids of their own). That return
// is never named as one that may be ours. Listed among the newest, it accounts for what the sale's
// lines lost, whatever the shop's history: ours is plainly not made and goes out once.
TEST_F(PosReturnLostAnswerTest, AnotherTillsReturnOfOtherQuantitiesOrLinesIsNeverNamedAsOurs)
{
    struct Elsewhere {
        const char *name;
        QList<std::pair<int, double>> lines;
        double refund;
    };
    const Elsewhere others[] = {{"2 Tea", {{31, 2}}, 230}, {"a Tea and a Cup", {{31, 1}, {33, 1}}, 165}};
    for (const test::ReturnsServer::Lines lines : {test::ReturnsServer::Lines::soldLineIds, test::ReturnsServer::Lines::ownIds}) {
        for (const int history : {0, 5000}) {
            for (const Elsewhere &other : others) {
                SCOPED_TRACE(std::string(test::linesName(lines)) + ", " + std::to_string(history) + " other returns, another till's " + other.name);
                shop.reset();
                shop.setLines(lines);
                shop.seedOtherReturns(history, false);
                server.clearRequests();
                PosReturnController screen{kit::Container::instance()};
                const QString made = returnTeaLost(screen, false);
                shop.returnElsewhere(other.lines, other.refund);
                time.advance(2 * 60 * 1000);

                notices.clear();
                EXPECT_TRUE(test::run(screen.processReturn(77)));
                EXPECT_TRUE(screen.returnNotice()->likeRecord().isEmpty()) << screen.returnNotice()->likeRecord().toStdString();
                EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"));
                EXPECT_FALSE(screen.returnNotice()->inDoubt());
                EXPECT_EQ(posts(), 2);
                EXPECT_EQ(returnDates(), QStringList(2, made)) << "ours, as first sent";
                EXPECT_EQ(shop.refunds(), (QList<double>{other.refund, 115})) << "ours refunded once";
            }
        }
    }
}

// Our Tea's answer lost, recorded or not; another till returns a Tea of the sale in the very same
// second. Servers write who made a return in shapes of their own (a number, a number in text, a
// user's record holding either), or name nobody. Ours is found saved only when the list names this
// cashier as its maker, in whichever shape. A return that names another cashier, or nobody, may
// be another till's: named, it waits for the cashier's word ("mine" sends nothing, "not mine"
// sends ours once), never taken for ours.
TEST_F(PosReturnLostAnswerTest, AListedReturnIsOursOnlyWhenItNamesThisCashierAsItsMaker)
{
    using Written = std::optional<kit::Json>;
    struct Shape {
        const char *name;
        test::ReturnsServer::MakerShape write;
        bool names; // an id can be read from it
    };
    const Shape shapes[] = {
        {"a number", [](qint64 maker) -> Written { return kit::Json(maker); }, true},
        {"a number in text", [](qint64 maker) -> Written { return kit::Json(std::to_string(maker)); }, true},
        {"a user's record", [](qint64 maker) -> Written { return kit::Json{{"id", maker}, {"name", "Ali"}}; }, true},
        {"a user's record, its id in text", [](qint64 maker) -> Written { return kit::Json{{"id", std::to_string(maker)}, {"name", "Ali"}}; },
         true},
        {"a user's record without an id", [](qint64) -> Written { return kit::Json{{"name", "Ali"}}; }, false},
        {"null", [](qint64) -> Written { return kit::Json(); }, false},
        {"left out", [](qint64) -> Written { return std::nullopt; }, false},
    };
    for (const Shape &shape : shapes) {
        for (const bool recorded : {true, false}) {
            SCOPED_TRACE(std::string("the maker written as ") + shape.name + (recorded ? ", ours recorded" : ", ours not recorded"));
            shop.reset();
            shop.setMakerShape(shape.write);
            server.clearRequests();
            PosReturnController screen{kit::Container::instance()};
            const QString made = returnTeaLost(screen, recorded);
            shop.returnElsewhere(31, 1, 115, 0);
            time.advance(2 * 60 * 1000);

            notices.clear();
            const bool found = recorded && shape.names;
            EXPECT_EQ(test::run(screen.processReturn(77)), found) << "the screen closes only on its own return found";
            EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), found);
            EXPECT_EQ(posts(), 1) << "nothing sent before the cashier's word";
            if (!found) {
                EXPECT_TRUE(screen.returnNotice()->inDoubt());
                EXPECT_TRUE(screen.returnNotice()->likeRecord().contains(QStringLiteral("RET-50"))) << screen.returnNotice()->likeRecord().toStdString();
                test::run(screen.returnNotice()->settleByHand(recorded ? Appeared::yes : Appeared::no));
            }
            EXPECT_FALSE(screen.returnNotice()->inDoubt());
            EXPECT_FALSE(toldFailed());
            EXPECT_EQ(posts(), recorded ? 1 : 2);
            EXPECT_EQ(returnDates(), QStringList(posts(), made)) << "ours, as first sent";
            EXPECT_EQ(shop.returned(31), 3) << "each till's Tea returned once";
            EXPECT_EQ(shop.refunds(), (QList<double>{115, 115}));
        }
    }
}

// Our Tea not recorded behind a lost answer; the list shows a return of a Tea of the sale made by
// this cashier in the very same second, alike to ours in all but, perhaps, where it was made (the
// place written in a shape of the server's own, or not at all). Naming this till's location, or
// none, it is ours: found saved, nothing sent. Naming another, it is never taken for ours: named,
// it waits for the cashier's word, and "not mine" sends ours once.
TEST_F(PosReturnLostAnswerTest, AListedReturnOfAnotherLocationIsNeverTakenForOurs)
{
    struct Case {
        const char *name;
        std::optional<kit::Json> location;
        bool ours;
    };
    const Case cases[] = {
        {"no place named", std::nullopt, true},
        {"this location", kit::Json(1), true},
        {"this location in text", kit::Json("1"), true},
        {"another location", kit::Json(2), false},
        {"another location in text", kit::Json("2"), false},
        {"another location's record", kit::Json{{"id", 2}, {"name", "North"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shop.reset();
        server.clearRequests();
        PosReturnController screen{kit::Container::instance()};
        const QString made = returnTeaLost(screen, false);
        shop.returnBy(test::kCashierUserId, c.location, {{31, 1}}, 115, 0);
        time.advance(2 * 60 * 1000);

        notices.clear();
        EXPECT_EQ(test::run(screen.processReturn(77)), c.ours);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.ours);
        EXPECT_EQ(posts(), 1);
        if (!c.ours) {
            EXPECT_TRUE(screen.returnNotice()->likeRecord().contains(QStringLiteral("RET-500"))) << screen.returnNotice()->likeRecord().toStdString();
            test::run(screen.returnNotice()->settleByHand(Appeared::no));
        }
        EXPECT_FALSE(screen.returnNotice()->inDoubt());
        EXPECT_EQ(posts(), c.ours ? 1 : 2);
        EXPECT_EQ(returnDates(), QStringList(posts(), made));
        EXPECT_EQ(shop.refunds(), c.ours ? QList<double>{115} : QList<double>({115, 115}));
    }
}

// A return in doubt shows on its own invoice's form alone: never another invoice's, not even one
// whose number starts as this one's does (77 and 770) or is the start of it (7 and 77). Opened on
// sale 77, the form's notice tells of 77's return in doubt, if any, and leaves the other's be.
TEST_F(PosReturnLostAnswerTest, AReturnInDoubtShowsOnItsOwnInvoiceAlone)
{
    const QString guard = QStringLiteral("posReturns");
    const QString own = pos_return_sending::saleArea(77);
    for (const qint64 other : {3, 770, 7}) {
        for (const bool ownInDoubt : {true, false}) {
            const QString otherArea = pos_return_sending::saleArea(other);
            SCOPED_TRACE(otherArea.toStdString() + (ownInDoubt ? " and sale 77's return in doubt" : " in doubt alone"));
            test::leaveInDoubt(guard, otherArea, QStringLiteral("Cup × 2: 100.00"));
            if (ownInDoubt)
                test::leaveInDoubt(guard, own, QStringLiteral("Tea × 1: 115.00"));
            test::restartChangeRecord();
            shop.reset();
            {
                PosReturnController screen{kit::Container::instance()};
                ASSERT_TRUE(test::run(screen.validateReturn(QStringLiteral("INV-77"))));
                EXPECT_EQ(screen.returnNotice()->inDoubt(), ownInDoubt);
                EXPECT_EQ(screen.returnNotice()->change(), ownInDoubt ? QStringLiteral("Tea × 1: 115.00") : QString());
                EXPECT_TRUE(screen.changes().inDoubt(otherArea));
                if (ownInDoubt) {
                    screen.updateReturnQuantity(31, 1);
                    test::run(screen.returnNotice()->settleByHand(Appeared::yes));
                    EXPECT_FALSE(screen.returnNotice()->inDoubt()) << "the other's return shows once 77's is settled";
                    EXPECT_TRUE(screen.changes().inDoubt(otherArea)) << "settled on 77's form";
                }
            }
            ChangeRecord record;
            record.drop(SessionService::signedInOwner(), guard, otherArea);
            record.drop(SessionService::signedInOwner(), guard, own);
            test::restartChangeRecord();
        }
    }
    EXPECT_EQ(posts(), 0);
}

TEST_F(PosReturnLostAnswerTest, WhileTheSaleCannotBeReadNothingIsSentAgain)
{
    ASSERT_TRUE(test::run(returns.validateReturn(QStringLiteral("INV-77"))));
    returns.updateReturnQuantity(31, 1);
    shop.nextReturn(true, test::lostAnswer(Loss::dropped));
    EXPECT_FALSE(test::run(returns.processReturn(77)));

    shop.setUnreadable(true);
    notices.clear();
    EXPECT_FALSE(test::run(returns.processReturn(77)));
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"));
    EXPECT_FALSE(toldFailed());
    EXPECT_EQ(posts(), 1);

    shop.setUnreadable(false);
    notices.clear();
    EXPECT_TRUE(test::run(returns.processReturn(77)));
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(shop.refunds().size(), 1);
}

TEST_F(PosReturnLostAnswerTest, AReturnWithoutAnInvoiceWhoseAnswerIsLostIsFoundInTheReturnsList)
{
    answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
    answer("GET", "/sell-returns/product-row/6/1",
           envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        notices.clear();
        test::run(screen.loadDirectReturnCreateData());
        screen.selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
        test::run(screen.addDirectReturnProduct(6));

        shop.nextReturn(c.recorded, test::lostAnswer(c.loss));
        EXPECT_FALSE(test::run(screen.submitDirectReturn())) << "the form stays";
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(screen.returnsList().size(), c.recorded ? 1 : 0) << "the returns list shows what the server holds";
        EXPECT_EQ(screen.directReturnItems().size(), 1);

        notices.clear();
        shop.nextReturn(true, std::nullopt);
        if (c.recorded) {
            // Another till's refund of 115 would look the same: the one found is named, the form
            // stays until the cashier says it is theirs.
            EXPECT_FALSE(test::run(screen.submitDirectReturn()));
            EXPECT_FALSE(screen.returnNotice()->likeRecord().isEmpty());
            test::run(screen.returnNotice()->settleByHand(Appeared::yes));
        } else {
            EXPECT_TRUE(test::run(screen.submitDirectReturn()));
        }
        EXPECT_FALSE(screen.returnNotice()->inDoubt());
        EXPECT_EQ(shop.refunds(), QList<double>{115}) << "the customer is refunded once";
        EXPECT_EQ(int(requestsTo("POST", "/sell-returns").size()), c.recorded ? 1 : 2);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
    }
}

// A return without an invoice in doubt, pressed again on the same form, on the form opened
// again (its lines entered anew) or after a restart: the newest returns listed are looked at
// first, whatever the shop's history. A new refund like it may be another till's: named, it counts
// on the cashier's word. With every return read and none new, it was not made and goes out; over
// a long history nothing new tells nothing, and the cashier's "send it anyway" sends it. The
// customer is refunded once whichever road the return took.
TEST_F(PosReturnLostAnswerTest, AReturnWithoutAnInvoiceInDoubtIsLookedForOnEveryRoad)
{
    answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
    answer("GET", "/sell-returns/product-row/6/1",
           envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
    for (const int history : {0, 5000}) {
        for (const test::DoubtRoad road : test::kDoubtRoads) {
            for (const bool recorded : {true, false}) {
                SCOPED_TRACE(std::to_string(history) + " other returns, " + test::doubtRoadName(road) + (recorded ? ", recorded" : ", not recorded"));
                auto screen = std::make_unique<PosReturnController>(kit::Container::instance());
                const auto fill = [&screen] {
                    test::run(screen->loadDirectReturnCreateData());
                    screen->selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
                    test::run(screen->addDirectReturnProduct(6));
                };
                shop.reset();
                shop.seedOtherReturns(history, false);
                server.clearRequests();
                fill();
                shop.nextReturn(recorded, test::lostAnswer(Loss::gateway504));
                EXPECT_FALSE(test::run(screen->submitDirectReturn()));

                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, screen.get(), [&screen] { screen.reset(); }));
                    screen = std::make_unique<PosReturnController>(kit::Container::instance());
                    fill();
                }
                notices.clear();
                shop.nextReturn(true, std::nullopt);
                if (recorded) {
                    EXPECT_FALSE(test::run(screen->submitDirectReturn())) << "the like refund found waits for the cashier";
                    EXPECT_FALSE(screen->returnNotice()->likeRecord().isEmpty());
                    test::run(screen->returnNotice()->settleByHand(Appeared::yes));
                } else if (history > 0) {
                    EXPECT_FALSE(test::run(screen->submitDirectReturn())) << "nothing tells it was not made";
                    EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"));
                    EXPECT_EQ(posts(), 1);
                    test::run(screen->returnNotice()->settleByHand(Appeared::no));
                } else {
                    EXPECT_TRUE(test::run(screen->submitDirectReturn()));
                }
                EXPECT_FALSE(screen->returnNotice()->inDoubt());
                EXPECT_EQ(shop.refunds(), QList<double>{115}) << "the customer is refunded once";
                EXPECT_EQ(posts(), recorded ? 1 : 2);
                EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), recorded);
                for (const test::RecordedRequest &read : requestsTo("GET", "/sell-returns"))
                    EXPECT_EQ(QUrlQuery(read.query).queryItemValue(QStringLiteral("page")), QStringLiteral("1")) << "a look reads the newest returns only";
            }
        }
    }
}

// A return without an invoice recorded behind a lost answer; the cashier then puts another
// product of the same price in its place, or adds it to the one in doubt: told of the earlier
// one (whose lines come off the form: nothing of it is sent twice), and the other sent on the
// next press, never taken for it.
TEST_F(PosReturnLostAnswerTest, AnotherReturnWithoutAnInvoiceIsNeverTakenForTheOneInDoubt)
{
    answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
    answer("GET", "/sell-returns/product-row/6/1",
           envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
    answer("GET", "/sell-returns/product-row/7/1",
           envelope({{"product_id", 1007}, {"variation_id", 7}, {"name", "P7"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "P7 added to P6" : "P7 in place of P6");
        PosReturnController screen{kit::Container::instance()};
        shop.reset();
        server.clearRequests();
        test::run(screen.loadDirectReturnCreateData());
        screen.selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
        test::run(screen.addDirectReturnProduct(6));
        shop.nextReturn(true, test::lostAnswer(Loss::gateway504));
        EXPECT_FALSE(test::run(screen.submitDirectReturn()));

        time.advance(27 * 3600 * 1000); // the next day
        if (!added)
            screen.removeDirectReturnItemAt(0);
        test::run(screen.addDirectReturnProduct(7));
        notices.clear();
        EXPECT_FALSE(test::run(screen.submitDirectReturn())) << "the form stays with the other return";
        // The refund found may be another till's: the cashier says it is theirs (the notice presses
        // save again, which tells of the earlier one and sends nothing).
        EXPECT_FALSE(screen.returnNotice()->likeRecord().isEmpty());
        test::run(screen.returnNotice()->settleByHand(Appeared::yes));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", added ? "return_earlier_taken_off_lines" : "change_earlier_found_saved"));
        EXPECT_EQ(posts(), 1);
        ASSERT_EQ(screen.directReturnItems().size(), 1);
        EXPECT_EQ(screen.directReturnItems().at(0).variationId, 7);
        EXPECT_EQ(screen.directReturnItems().at(0).quantity, 1);

        EXPECT_TRUE(test::run(screen.submitDirectReturn()));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(posts(), 2);
        EXPECT_EQ(shop.refunds(), (QList<double>{115, 115})) << "each product refunded once";
        EXPECT_EQ(returnDates().constLast(), now()) << "dated when it went out";
    }
}

} // namespace
