// A sale whose answer was lost outlives the till: the application's container rebuilt on the same
// folders (a restart), or another user signed in and out, brings its cart back in doubt for its
// owner, and F9 reads the history first as it did before, against the loopback business server.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/business_server.h"
#include "support/pos_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using feedback::Kind;
using test::makeProduct;

QString recordPath() { return ChangeRecord::defaultFile(); }

kit::Json readRecord()
{
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return kit::Json::object();
    return kit::parseJson(file.readAll()).value_or(kit::Json::object());
}

// The till's sales the record holds.
std::vector<kit::Json> keptSales(const kit::Json &record = readRecord())
{
    std::vector<kit::Json> sales;
    for (const kit::Json &entry : record.value("changes", kit::Json::array()))
        if (entry.value("guard", "") == "posSales")
            sales.push_back(entry);
    return sales;
}

// A server that keeps the sales it records and lists them newest first. The first sale's answer
// is lost (the sale recorded or not, as the test says) and its history cannot be read from then
// until the test says; every later sale is recorded and answered.
class PosSaleInDoubtRestartTest : public test::PosFixture
{
protected:
    struct Shop {
        std::mutex guard;
        std::vector<kit::Json> recorded;
        int posts = 0;
        bool recordFirst = true;
        bool historyDown = false;
        // The record held the sale, as it was sent, when its request came in.
        bool keptBeforeSent = false;
        QString recordPath;
    };

    PosSaleInDoubtRestartTest()
    {
        // A sign-in: its token must never reach the record.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("till-secret-token"));
        shop->recordPath = recordPath();
        serveOpenRegister();
        server.on("POST", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &request) {
            const kit::Json body = bodyOf(request);
            const std::lock_guard lock(shop->guard);
            const int n = ++shop->posts;
            QFile kept(shop->recordPath);
            const kit::Json record = kept.open(QIODevice::ReadOnly) ? kit::parseJson(kept.readAll()).value_or(kit::Json()) : kit::Json();
            for (const kit::Json &entry : keptSales(record.is_object() ? record : kit::Json::object()))
                shop->keptBeforeSent = shop->keptBeforeSent || entry["look"].value("request", kit::Json()) == body;
            const int id = 76 + n;
            const kit::Json sale = listed(id, body);
            if (n > 1 || shop->recordFirst)
                shop->recorded.insert(shop->recorded.begin(), sale);
            if (n == 1) {
                shop->historyDown = true;
                return test::ScriptedReply{.closeUnanswered = true};
            }
            return test::ScriptedReply{200, kit::dumpJson(envelope(sale))};
        });
        server.on("GET", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &) {
            const std::lock_guard lock(shop->guard);
            if (shop->historyDown)
                return test::ScriptedReply{500, R"({"message":"down"})"};
            return test::ScriptedReply{200, kit::dumpJson(envelope(shop->recorded))};
        });
        startTill();
    }

    static kit::Json listed(int id, const kit::Json &body)
    {
        return {{"id", id},
                {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()},
                {"final_total", body["final_total"]},
                {"transaction_date", "2026-01-01 09:00:04"},
                {"location", {{"id", 1}, {"name", "Main Branch"}}},
                {"created_by", {{"id", test::kCashierUserId}, {"name", "Ali"}}},
                {"sell_lines", test::listedSaleLines(body)}};
    }

    void startTill()
    {
        startEngine();
        test::run(sale->payments()->loadPaymentOptions(1));
        server.clearRequests();
        notices.clear();
    }
    // The application started again on the same folders, `user` signed in.
    void restart(qint64 user = test::kCashierUserId)
    {
        env.restart();
        env.prefs().setInt(QStringLiteral("employee_id"), user);
        startTill();
    }
    void setHistoryDown(bool down)
    {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
    }
    int recorded() const
    {
        const std::lock_guard lock(shop->guard);
        return int(shop->recorded.size());
    }
    int posts() const { return int(requestsTo("POST", "/sales").size()); }
    // Two items at 23.00 with tax, paid in cash; F9: the answer is lost and the history cannot tell.
    void loseTheSale()
    {
        test::run(sale->cart()->addProductToCart(makeProduct(1, 20, 15)));
        test::run(sale->cart()->addProductToCart(makeProduct(1, 20, 15)));
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 46)});
        EXPECT_FALSE(test::run(sale->createSale()).has_value());
        ASSERT_EQ(posts(), 1);
        ASSERT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
    }
    // The cart on screen is the one sold, back in doubt and closed to changes.
    void expectTheCartInDoubt()
    {
        ASSERT_EQ(sale->cashierSessions().size(), 1);
        EXPECT_TRUE(sale->outcome()->inDoubt(sale->currentSessionId()));
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        const PosCartLine line = sale->cart()->cartLines().first();
        EXPECT_EQ(line->product().variationId, 1);
        EXPECT_EQ(line->quantity(), 2);
        EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 46);
        sale->cart()->updateProductQuantity(0, 5);
        EXPECT_EQ(line->quantity(), 2) << "the cart in doubt took a change";
    }

    test::VirtualTime time; // 2026-01-01 09:00 local
    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// The sale is kept, as it was sent and with nothing secret, before its request goes out; the
// till started again has its cart back in doubt, and F9 reads the history first: a sale recorded
// is found (nothing sent again), one not recorded goes out once, as it was sent the first time.
// Either way the record is empty once the outcome is known.
TEST_F(PosSaleInDoubtRestartTest, TheCartInDoubtComesBackAfterARestartAndF9LooksFirst)
{
    for (const bool recordedFirst : {true, false}) {
        SCOPED_TRACE(recordedFirst ? "the sale recorded" : "the sale not recorded");
        {
            const std::lock_guard lock(shop->guard);
            shop->recordFirst = recordedFirst;
            shop->posts = 0;
            shop->recorded.clear();
            shop->keptBeforeSent = false;
        }
        loseTheSale();
        EXPECT_TRUE(shop->keptBeforeSent) << "the sale went out before it was kept";
        EXPECT_EQ(keptSales().size(), 1u);
        constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(recordPath()).permissions() & kModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner) << "others may read the record";
        QFile file(recordPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("till-secret-token")) << "the record holds the token";
        const QByteArray first = requestsTo("POST", "/sales").first().body;

        restart();
        expectTheCartInDoubt();
        setHistoryDown(false);
        const std::optional<PosSaleModel> completed = test::run(sale->createSale());
        ASSERT_TRUE(completed.has_value());
        const QList<test::RecordedRequest> all = server.requests();
        const auto firstOf = [&all](const char *method) {
            return std::find_if(all.cbegin(), all.cend(), [method](const test::RecordedRequest &r) {
                return r.method == QLatin1String(method) && r.path == QLatin1String("/api/pos/v1/sales");
            });
        };
        EXPECT_LT(firstOf("GET"), firstOf("POST")) << "F9 did not read the history first";
        EXPECT_EQ(posts(), recordedFirst ? 0 : 1);
        if (!recordedFirst) {
            EXPECT_EQ(requestsTo("POST", "/sales").first().body, first) << "the sale sent again is not the one sent";
        }
        EXPECT_EQ(completed->id, recordedFirst ? 77 : 78);
        EXPECT_EQ(recorded(), 1) << "the server holds the sale twice";
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
        EXPECT_EQ(keptSales().size(), 0u) << "the sale stays in the record once its outcome is known";
        restart();
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty()) << "a settled sale came back";
        EXPECT_FALSE(sale->outcome()->inDoubt(sale->currentSessionId()));
    }
}

// The cart in doubt is its user's: another user signed in at the till sees an empty till with
// nothing in doubt, and its owner signed in again has it back. Settled by hand (the cashier picks
// the sale recorded since it was sent), it leaves the record.
TEST_F(PosSaleInDoubtRestartTest, TheCartInDoubtComesBackToItsOwnerAlone)
{
    loseTheSale();
    restart(test::kManagerUserId);
    ASSERT_EQ(sale->cashierSessions().size(), 1);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty()) << "another user's cart in doubt was shown";
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
    EXPECT_FALSE(test::run(sale->createSale()).has_value());
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(keptSales().size(), 1u) << "another user's sign-in dropped the doubt";

    restart(test::kCashierUserId);
    expectTheCartInDoubt();
    // Scanned meanwhile: a fresh cart, the one in doubt kept as it is.
    const QString inDoubt = sale->currentSessionId();
    test::run(sale->cart()->addProductToCart(makeProduct(2, 10)));
    EXPECT_NE(sale->currentSessionId(), inDoubt);
    EXPECT_EQ(sale->cashierSessions().size(), 2);
    sale->switchSession(inDoubt);
    setHistoryDown(false);
    sale->outcome()->listRecordedSales();
    ASSERT_TRUE(waitUntil([this] { return sale->outcome()->recordedSalesStatus() == StatusRequest::success; }));
    sale->takeRecordedSale(77);
    EXPECT_FALSE(sale->outcome()->inDoubt(inDoubt));
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(keptSales().size(), 0u) << "a doubt settled by hand stays in the record";
}

// A record that cannot be read is told and set aside as it is, never emptied; a sale whose data
// cannot be read is told and stays in the record while the till goes on selling.
TEST_F(PosSaleInDoubtRestartTest, ADamagedRecordIsToldAndKeptAside)
{
    // The till's start forgets the notices of getting there: these are caught on their own.
    auto caught = std::make_unique<test::NoticeCapture>();
    {
        QFile file(recordPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"changes\": [");
    }
    restart();
    EXPECT_TRUE(std::any_of(caught->notices().cbegin(), caught->notices().cend(),
                            [](const feedback::Notice &notice) { return notice.kind == Kind::lastingNotice; }))
        << "the damaged record was not told";
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    const QStringList aside = QDir(QFileInfo(recordPath()).absolutePath()).entryList({QFileInfo(recordPath()).fileName() + QStringLiteral(".corrupt-*")});
    ASSERT_EQ(aside.size(), 1) << "the damaged record was not set aside";
    QFile setAside(QFileInfo(recordPath()).absolutePath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    EXPECT_EQ(setAside.readAll(), QByteArray("{\"changes\": [")) << "the record set aside is not the one found";

    // A sale whose data cannot be read: told at the start, and left as it is while the till sells.
    RecordedChange broken;
    broken.owner = SessionService::signedInOwner();
    broken.guard = QStringLiteral("posSales");
    broken.area = QStringLiteral("broken");
    broken.look = {{"lines", 5}};
    ChangeRecord::instance().keep(broken);
    caught->clear();
    restart();
    EXPECT_TRUE(caught->has(Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sales_in_doubt_record_damaged")))
        << "the unreadable sale was not told";
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    setHistoryDown(false);
    {
        const std::lock_guard lock(shop->guard);
        shop->posts = 1; // every sale from now on is answered
    }
    test::run(sale->cart()->addProductToCart(makeProduct(1, 20, 15)));
    sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 23)});
    ASSERT_TRUE(test::run(sale->createSale()).has_value());
    const std::vector<kit::Json> kept = keptSales();
    ASSERT_EQ(kept.size(), 1u) << "the unreadable sale did not stay in the record";
    EXPECT_EQ(kept.front()["area"], "broken");
    EXPECT_EQ(kept.front()["look"], kit::Json({{"lines", 5}}));
}

// Sent while the stores did not know the business (as an earlier version's sign-in left them),
// the sale stays the cashier's once a password sign-in names the business: after the sign-out and
// that sign-in, and after a restart, its cart is back in doubt; F9 finds it recorded, held once.
TEST_F(PosSaleInDoubtRestartTest, TheCartInDoubtComesBackWhenASignInNamesTheBusiness)
{
    env.prefs().setString(QStringLiteral("user_type"), QStringLiteral("employee"));
    loseTheSale();
    env.restart();
    test::run(SessionService::clearStaffSession());
    ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("till-secret-token"), QStringLiteral("ali"), test::kCashierUserId, 5)));
    startTill();
    expectTheCartInDoubt();
    ASSERT_EQ(keptSales().size(), 1u);
    EXPECT_EQ(kit::fromStd(keptSales().front()["owner"].get<std::string>()), SessionService::signedInOwner())
        << "not written under the business the sign-in named";

    restart();
    expectTheCartInDoubt();
    setHistoryDown(false);
    ASSERT_TRUE(test::run(sale->createSale()).has_value());
    EXPECT_EQ(posts(), 0) << "the sale recorded was sent again";
    EXPECT_EQ(recorded(), 1);
    EXPECT_EQ(keptSales().size(), 0u);
}

} // namespace
