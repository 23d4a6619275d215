#include "app/modules/invoice/controllers/invoice_controller.h"
#include "support/doubt_roads.h"
#include "support/listed_pages.h"
#include "support/served_state.h"
#include "app/modules/invoice/invoice_fixture.h"

#include <QPointer>
#include <QUrlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::InvoiceControllerTest;
using test::kContacts;
using test::kMethods;
using test::kProducts;
using test::kSells;

QString now() { return kit::Clock::instance().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// The sales the server holds, in `order` (the newest first unless told), two to a page: two
// pages of the same day, one of them of the total of Fresh Milk 1L, then each invoice saved.
class ServedSales : public test::ServedState
{
public:
    explicit ServedSales(test::LoopbackServer &server, test::ListOrder order = test::ListOrder::idNewestFirst)
        : ServedState(server, kit::Json::array({sale(39, 23), sale(40, 99), sale(41, 99)}))
    {
        show(QStringLiteral("/api/v1/accounting/transactions"), [order](const kit::Json &held, const test::RecordedRequest &request) {
            return test::listedPage(held, order, std::max(1, QUrlQuery(request.query).queryItemValue("page").toInt()));
        });
        change(QStringLiteral("POST"), kSells, [](kit::Json &held, const kit::Json &body) {
            held.push_back({{"id", 100 + held.size()}, {"type", "sell"}, {"final_total", body["payment"][0]["amount"]},
                            {"transaction_date", body["transaction_date"]}});
        }, kit::Json{{"success", true}});
    }

    // The totals of the sales held, oldest first.
    QList<double> totals() const
    {
        QList<double> out;
        for (const kit::Json &row : held())
            out << std::round(row["final_total"].get<double>() * 100) / 100;
        return out;
    }

    static kit::Json sale(int id, double total, const char *date = "2026-01-01 08:00:00")
    {
        return {{"id", id}, {"type", "sell"}, {"final_total", total}, {"transaction_date", date}};
    }
};

TEST_F(InvoiceControllerTest, AnInvoiceWhoseAnswerIsLostIsLookedForAmongTheSalesBeforeItIsSentAgain)
{
    test::VirtualTime time;
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::doubtRoadName(road));
            ServedSales sales(server);
            openFromHome();
            controller->selectProduct(0, 0);
            const qsizetype sentBefore = invoiceDates().size();

            notices.clear();
            sales.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveInvoice());
            EXPECT_TRUE(toldMayHaveBeenSaved());
            EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
            EXPECT_EQ(controller->saveStatus(), StatusRequest::none);
            // Pressed again two minutes on: the same invoice, made when it was first sent.
            time.advance(2 * 60 * 1000);

            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, controller, [this] { open(QStringLiteral("/home_view")); }));
                openFromHome();
                controller->selectProduct(0, 0);
            }
            notices.clear();
            test::run(controller->saveInvoice());
            if (lost.made)
                sayTheLikeSaleIsMine();
            EXPECT_EQ(sales.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(sales.totals(), QList<double>({23, 99, 99, 23}));
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
            const QStringList sent = invoiceDates().mid(sentBefore);
            ASSERT_EQ(sent.size(), lost.made ? 1 : 2);
            EXPECT_EQ(sent.constLast(), sent.constFirst());
        }
    }
}

// Whatever order the server lists its sales in, the next save reads every page before it sends
// anything: the invoice (09:00) comes after three sales rung up later that day (the newest date
// first), after three dated the day before by other tills (the oldest date first), or last (the
// oldest id first), more than a page from the start each time, and a like sale is held before.
TEST_F(InvoiceControllerTest, AnInvoiceWhoseAnswerIsLostIsFoundWhereverTheSalesListOrdersIt)
{
    test::VirtualTime time;
    for (const test::ListOrder order : test::otherListOrders()) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::listOrderName(order));
            ServedSales sales(server, order);
            sales.alter([](kit::Json &held) {
                int id = 42;
                for (const char *date : {"2026-01-01 10:00:00", "2026-01-01 10:05:00", "2026-01-01 10:10:00", "2025-12-31 17:00:00",
                                         "2025-12-31 17:05:00", "2025-12-31 17:10:00"})
                    held.push_back(ServedSales::sale(id++, 61, date));
            });
            openFromHome();
            controller->selectProduct(0, 0);
            sales.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveInvoice());
            ASSERT_TRUE(toldMayHaveBeenSaved());

            notices.clear();
            test::run(controller->saveInvoice());
            if (lost.made)
                sayTheLikeSaleIsMine(); // found wherever it is listed
            EXPECT_EQ(sales.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(sales.totals().count(23), 2) << "the one held before and this one";
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
        }
    }
}

// An invoice of one Fresh Milk 1L in doubt, its quantity corrected to 2 the next day: the first
// made, nothing is sent and the editor keeps 2 for a press of its own; not made, the corrected
// one goes out. Either way it is dated when it goes out, not when the one in doubt was.
TEST_F(InvoiceControllerTest, ACorrectedInvoiceIsNeverTakenForTheOneInDoubt)
{
    test::VirtualTime time;
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        ServedSales sales(server);
        openFromHome();
        controller->setInvoiceNumber(QStringLiteral("INV-9"));
        controller->selectProduct(0, 0);
        sales.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->saveInvoice());
        ASSERT_TRUE(toldMayHaveBeenSaved());

        // The next day the quantity is corrected: the corrected invoice is dated when it goes out.
        time.advance(27 * 3600 * 1000);
        line(0)->setQuantity(QStringLiteral("2"));
        notices.clear();
        test::run(controller->saveInvoice());
        EXPECT_FALSE(test::toldFailure(notices));
        if (lost.made) {
            // The sale found may be another device's: nothing is sent until the user says.
            EXPECT_EQ(sales.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_still_in_doubt"));
            notices.clear();
            test::run(controller->saveNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(sales.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
            EXPECT_EQ(line(0)->quantity(), QStringLiteral("2"));

            notices.clear();
            test::run(controller->saveInvoice());
        } else {
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"));
        }
        EXPECT_EQ(sales.changesReceived(), 2);
        EXPECT_EQ(sales.totals(), lost.made ? QList<double>({23, 99, 99, 23, 46}) : QList<double>({23, 99, 99, 46}));
        EXPECT_EQ(invoiceDates().constLast(), now());
        EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
    }
}

} // namespace
