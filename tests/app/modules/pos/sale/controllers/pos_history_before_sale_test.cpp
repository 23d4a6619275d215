// What the history listed before the sale left, and how the register reads it: a like sale
// listed before is never taken for the one sent, a history it could not read is read before the
// sale leaves, and a busy location is read back page after page.
#include "pos_sale_history_check.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using feedback::Kind;
using test::PosSaleHistoryCheckTest;

// Before the cart is sold the history already lists a sale like it, by the same user at the
// same location a few minutes earlier, that this register did not complete (it was made before
// the register restarted). The cart's sale then leaves, is not recorded and its answer is lost:
// the earlier sale was there before it was sent, so it is never taken for it.
class PosSaleWithALikeSaleBeforeTest : public PosSaleHistoryCheckTest
{
protected:
    PosSaleWithALikeSaleBeforeTest() : PosSaleHistoryCheckTest(withEarlierLikeSale()) {}

public:
    static Start withEarlierLikeSale()
    {
        kit::Json sale = listed(76, cartBody());
        sale["transaction_date"] = "2026-01-01 08:56:00";
        Start start;
        start.listed = {sale};
        return start;
    }
};

TEST_F(PosSaleWithALikeSaleBeforeTest, ALikeSaleListedBeforeSendingIsNeverTakenForIt)
{
    script({{false, false}});
    fillCart();
    EXPECT_FALSE(complete().has_value()) << "the earlier sale was taken for the one sent";
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "the cart is kept";
    EXPECT_NE(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
    EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
}

// The same, but the register could not read the history, neither when it started nor when the
// cart was sold (a server error, a dropped connection, a proxy's page): it knows nothing of what
// was there before, so the like sale listed cannot be told apart from the one sent. Nothing goes
// out twice and nothing is taken: the cart stays in doubt.
struct FailedRead {
    const char *name;
    test::ScriptedReply failure;
};
void PrintTo(const FailedRead &c, std::ostream *out) { *out << c.name; }
const auto kFailedReads =
    ::testing::Values(FailedRead{"server error", {500, "{\"message\":\"down\"}"}}, FailedRead{"dropped", {.drop = true}},
                      FailedRead{"a proxy's page", {.status = 200, .body = "<html><body>Please wait</body></html>", .contentType = "text/html"}});
const auto kFailedReadName = [](const ::testing::TestParamInfo<FailedRead> &info) { return std::to_string(info.index); };

class PosSaleWithALikeSaleBeforeUnreadHistoryTest : public PosSaleHistoryCheckTest, public ::testing::WithParamInterface<FailedRead>
{
protected:
    PosSaleWithALikeSaleBeforeUnreadHistoryTest() : PosSaleHistoryCheckTest(unreadUntilTheSale(GetParam().failure)) {}
    static Start unreadUntilTheSale(const test::ScriptedReply &failure)
    {
        Start start = PosSaleWithALikeSaleBeforeTest::withEarlierLikeSale();
        start.unreadable = true;
        start.downUntilTheSale = true;
        start.failure = failure;
        return start;
    }
};

TEST_P(PosSaleWithALikeSaleBeforeUnreadHistoryTest, ALikeSaleListedBeforeAnUnreadHistoryIsNeverTakenForIt)
{
    script({{false, false}});
    fillCart();
    for (const char *press : {"the sale", "F9 again"}) {
        SCOPED_TRACE(press);
        EXPECT_FALSE(complete().has_value()) << "the earlier sale was taken for the one sent";
        EXPECT_EQ(posts(), 1);
        EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "the cart is kept";
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
        EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, PosSaleWithALikeSaleBeforeUnreadHistoryTest, kFailedReads, kFailedReadName);

// The register has read no sale of its location when the cart is sold: it reads them before the
// sale leaves, so that the sale recorded after them can be told apart.
class PosSaleHistoryUnreadableAtStartTest : public PosSaleHistoryCheckTest
{
protected:
    PosSaleHistoryUnreadableAtStartTest() : PosSaleHistoryCheckTest(unreadableAtStart()) {}
    static Start unreadableAtStart()
    {
        Start start;
        start.unreadable = true;
        return start;
    }
};

TEST_F(PosSaleHistoryUnreadableAtStartTest, TheSalesBeforeTheFirstSaleAreReadBeforeItLeaves)
{
    script({{true, false}});
    fillCart();
    const std::optional<PosSaleModel> first = complete();
    ASSERT_TRUE(first.has_value()) << "the recorded sale was not taken";
    EXPECT_EQ(first->id, 77);
    const QList<test::RecordedRequest> all = server.requests();
    const auto firstOf = [&all](const QString &method) {
        return std::find_if(all.cbegin(), all.cend(), [&method](const test::RecordedRequest &r) {
            return r.method == method && r.path == QLatin1String("/api/pos/v1/sales");
        });
    };
    EXPECT_LT(firstOf(QStringLiteral("GET")), firstOf(QStringLiteral("POST"))) << "the history was not read before the sale left";
    EXPECT_EQ(posts(), 1);
}

// The history could not be read when the register started nor when the first cart was sold
// (a server error, a dropped connection, a proxy's page); it reads again at once. The sale
// leaves, is recorded and its answer is lost: the history read once more before it left tells
// what was there before, and the recorded sale is found.
class PosSaleHistoryUnreadableBeforeSaleTest : public PosSaleHistoryCheckTest, public ::testing::WithParamInterface<FailedRead>
{
protected:
    PosSaleHistoryUnreadableBeforeSaleTest() : PosSaleHistoryCheckTest(failingUntilTheSale(GetParam().failure)) {}
    static Start failingUntilTheSale(const test::ScriptedReply &failure)
    {
        Start start;
        start.unreadable = true;
        start.failingReads = 1; // the read when the cart is sold
        start.failure = failure;
        return start;
    }
};

TEST_P(PosSaleHistoryUnreadableBeforeSaleTest, ARecordedSaleIsFoundOnceTheHistoryReads)
{
    script({{true, false}});
    fillCart();
    expectFoundOnce(complete(), 77);
}

INSTANTIATE_TEST_SUITE_P(Failures, PosSaleHistoryUnreadableBeforeSaleTest, kFailedReads, kFailedReadName);

// The location is busy: by the time the register looks for its sale whose answer was lost,
// twenty sales of other tills are listed after it, a whole page. The register reads back, page
// after page, to the sales it saw before sending, and finds it.
class PosBusyShopTest : public PosSaleHistoryCheckTest
{
protected:
    PosBusyShopTest() : PosSaleHistoryCheckTest(withEarlierSales()) {}
    static Start withEarlierSales()
    {
        Start start;
        for (int id = 64; id >= 40; --id)
            start.listed.push_back(otherTillsSale(id));
        return start;
    }
};

TEST_F(PosBusyShopTest, ARecordedSaleIsFoundBehindAPageOfOtherTillsSales)
{
    {
        const std::lock_guard lock(shop->guard);
        shop->othersAfterNext = PosHistoryLogic::kSalesPerPage;
    }
    script({{true, false}});
    fillCart();
    expectFoundOnce(complete(), 77);
}

} // namespace
