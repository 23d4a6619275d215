// Sales and payments: what each reply folds into.
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "app/data/repositories/pos/pos_payment_repository.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// Sales, payments and the opening of the cash register run through their repositories against the
// loopback server, each test setting replies with answer() and then checking what the call
// returns. Two kinds of failure appear: creating a sale or opening the register gives a text for
// the cashier, while the other calls checked for failure give a status, which a deletion
// accompanies with a message. Most calls are awaited to their end with test::run; the timeout test
// leaves its requests running and moves a virtual clock instead.
class PosSaleDataTest : public PosRemoteTest
{
protected:
    PosSaleRepository sales;
    PosPaymentRepository payments;
};

TEST_F(PosSaleDataTest, CreateSaleGivesTheSaleOrATextForTheCashier)
{
    // A present saleId means success, and message is compared only without one. Replies with 400
    // and 422 are still searched for a text, in the order message, msg, error. A 500, a 404 and a
    // body that is not JSON all give the connection text, so the "boom" sent with the 500 does not
    // reach the cashier.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        std::optional<qint64> saleId;
        QString message;
    } cases[] = {
        {"created", 201, R"({"success":true,"data":{"id":77,"invoice_no":"INV-77"}})", 77, {}},
        {"created by status", 200, R"({"status":"success","data":{"id":78}})", 78, {}},
        {"422 with msg and error", 422, R"({"msg":"Register closed","error":"x"})", {}, QStringLiteral("Register closed")},
        {"message wins", 400, R"({"error":"e","msg":"m","message":"Out of stock"})", {}, QStringLiteral("Out of stock")},
        {"success without data", 200, R"({"success":true})", {}, QStringLiteral("Unknown error from server")},
        {"message as a list", 200, R"({"success":false,"message":["a","b"]})", {}, QStringLiteral("[\"a\",\"b\"]")},
        {"message as an object", 422, R"({"message":{"qty":1}})", {}, QStringLiteral("{\"qty\":1}")},
        {"server error", 500, R"({"message":"boom"})", {}, QStringLiteral("Failed to connect to server")},
        {"not found", 404, "{}", {}, QStringLiteral("Failed to connect to server")},
        {"undecodable", 200, "<html>", {}, QStringLiteral("Failed to connect to server")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", "/api/pos/v1/sales", c.status, c.body);
        const auto result = test::run(sales.createSale(Json{{"location_id", 1}}));
        if (c.saleId) {
            // The message is read only when the assertion fails, since the streamed part is not
            // evaluated otherwise.
            ASSERT_TRUE(result.isSuccess()) << result.message().toStdString();
            EXPECT_EQ(result.value().id, *c.saleId);
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.message(), c.message);
        }
    }

    // A sale the reader refuses gives the reader's own description, not a server text.
    answer("POST", "/api/pos/v1/sales", R"({"success":true,"data":"not a sale"})");
    const auto unreadable = test::run(sales.createSale(Json::object()));
    ASSERT_TRUE(unreadable.isFailure());
    EXPECT_EQ(unreadable.message(), QStringLiteral("expected a map for data but got string"));
}

// The two operations whose failure is a text for the cashier.
class PosCashierTextTest : public PosRemoteTest
{
public:
    // These members are public because the lambdas in the test reach them through a reference to
    // this class. The class that TEST_F derives from it could not use protected members that way.
    PosSaleRepository sales;
    PosCashRegisterRepository registers;
};

// The failure text of a request, or "(succeeded)"; kept where the test can look while the
// request still runs.
template <class T>
QCoro::Task<void> keepFailureText(QCoro::Task<PosEnvelope::MessageResult<T>> request, std::shared_ptr<QString> text)
{
    // The task and the shared pointer are parameters by value, so both live in the coroutine's
    // frame. The text can therefore still be written safely if the test has already left its
    // scope. Nothing is written before the request ends, so an empty text means it is still
    // running.
    const PosEnvelope::MessageResult<T> result = co_await std::move(request);
    *text = result.isFailure() ? result.message() : QStringLiteral("(succeeded)");
}

TEST_F(PosCashierTextTest, WithoutAnAnswerEachFailsToConnectAfterThirtySeconds)
{
    using Start = std::function<void(PosCashierTextTest &, std::shared_ptr<QString>)>;
    // Each entry starts a request without waiting for it. A QCoro task begins running when it is
    // called and carries on after its returned object is dropped, which is why the lambdas can
    // discard it.
    const QList<std::tuple<const char *, const char *, Start>> cases{
        {"create a sale", "/api/pos/v1/sales",
         [](PosCashierTextTest &t, std::shared_ptr<QString> text) { keepFailureText(t.sales.createSale(Json::object()), text); }},
        {"open the register", "/api/pos/v1/cash-register/open",
         [](PosCashierTextTest &t, std::shared_ptr<QString> text) { keepFailureText(t.registers.openCashRegister(Json::object()), text); }},
    };
    for (const auto &[name, path, start] : cases) {
        SCOPED_TRACE(name);
        test::VirtualTime time;
        // Forgetting the requests of the previous case makes the wait for one request below count
        // only the one started here.
        server.clearRequests();
        // The server takes the request but sends no reply, so only the timeout can end it.
        server.on(QStringLiteral("POST"), QString::fromLatin1(path), hanging());
        const auto text = std::make_shared<QString>();
        start(*this, text);
        // The clock may move only once the request has reached the server; moved earlier, it could
        // pass before there is a request to time out.
        ASSERT_TRUE(server.waitForRequests(1));
        // The limit is checked from both sides: at 29999 ms the request must still be open, and
        // one more millisecond makes 30000 and must end it. Events are processed after each step
        // so that the waiting coroutine gets the chance to resume.
        time.advance(29999);
        test::processEvents(50);
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
        time.advance(1);
        test::processEvents(50);
        EXPECT_EQ(*text, QStringLiteral("Failed to connect to server"));
    }
}

TEST_F(PosSaleDataTest, SalesListReadsPlainAndPagedListsStrictly)
{
    // The line is used only for failures and tells two stages apart. Null data or success 1 is
    // refused as an invalid structure before any reading; {"items":[]} and a list containing 7
    // pass that stage and fail while being parsed. One bad entry fails the whole list, even though
    // the sale before it is readable.
    struct Case {
        const char *reply;
        std::optional<QList<qint64>> ids;
        const char *line;
    } cases[] = {
        {R"({"success":true,"data":[{"id":1},{"id":2}]})", QList<qint64>{1, 2}, nullptr},
        {R"({"status":"success","data":{"data":[{"id":3}],"meta":{"total":1}}})", QList<qint64>{3}, nullptr},
        {R"({"status":"success","data":[]})", QList<qint64>{}, nullptr},
        {R"({"success":true,"data":{"items":[]}})", std::nullopt, "qalvorin.pos.sale_remote: Error parsing sales: "},
        {R"({"success":true,"data":[{"id":1},7]})", std::nullopt, "qalvorin.pos.sale_remote: Error parsing sales: "},
        {R"({"success":true,"data":null})", std::nullopt, "qalvorin.pos.sale_remote: Invalid response structure: "},
        {R"({"success":1,"data":[]})", std::nullopt, "qalvorin.pos.sale_remote: Invalid response structure: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        test::LogCapture log;
        answer("GET", "/api/pos/v1/sales", c.reply);
        const auto result = test::run(sales.getSalesList(2, 1, 20));
        if (c.ids) {
            ASSERT_TRUE(result.isSuccess());
            QList<qint64> ids;
            for (const PosSaleModel &sale : result.value())
                ids << sale.id;
            EXPECT_EQ(ids, *c.ids);
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), StatusRequest::failure);
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
        }
    }
    // The arguments are location, page and page size: (2, 1, 20) gives location_id=2, page=1 and
    // per_page=20.
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("page=1&location_id=2&per_page=20"));
}

TEST_F(PosSaleDataTest, OneSaleDeletionAndReceipt)
{
    answer("GET", "/api/pos/v1/sales/9", R"({"success":true,"data":{"id":9,"invoice_no":"A-9"}})");
    const auto sale = test::run(sales.getSaleDetails(9));
    ASSERT_TRUE(sale.isSuccess());
    EXPECT_EQ(sale.value().invoiceNo, QStringLiteral("A-9"));

    // The flags are good and data is present, but a list cannot be read as one sale, so the call
    // still fails.
    answer("GET", "/api/pos/v1/sales/9", R"({"success":true,"data":[1]})");
    EXPECT_EQ(test::run(sales.getSaleDetails(9)).failure(), StatusRequest::failure);

    // Only an explicit success deletes: a 400 or 422 refusal carries the server's message.
    struct Deletion {
        // Status and message are checked separately. A reply without a message falls back to
        // "failed_to_delete_sale", even a 200 with an empty map. A 403 keeps its own forbidden
        // status, while 400 and 422 become a plain failure.
        int status;
        const char *reply;
        StatusRequest outcome;
        const char *message;
    } deletions[] = {
        {200, R"({"success":true})", StatusRequest::success, ""},
        {200, R"({"status":"success","message":"gone"})", StatusRequest::success, ""},
        {422, R"({"success":false,"message":"paid"})", StatusRequest::failure, "paid"},
        {400, R"({"status":"error"})", StatusRequest::failure, "failed_to_delete_sale"},
        {200, R"({})", StatusRequest::failure, "failed_to_delete_sale"},
        {403, R"({})", StatusRequest::forbidden, "failed_to_delete_sale"},
    };
    for (const Deletion &d : deletions) {
        answer("DELETE", "/api/pos/v1/sales/9", d.status, d.reply);
        const SaleDeletion deleted = test::run(sales.deleteSale(9));
        EXPECT_EQ(deleted.status, d.outcome) << d.reply;
        // A completed deletion has its message left unchecked, so the "gone" sent by the server is
        // not compared.
        if (!deleted.done()) {
            EXPECT_EQ(deleted.message, QString::fromUtf8(d.message)) << d.reply;
        }
    }

    // The receipt is data if that is a map, otherwise the receipt key if that is a map, otherwise
    // the entire reply. With data [1] and a receipt that is text, neither fits and the reply comes
    // back whole. The success flag plays no part: {"success":false} is returned as it is.
    struct Case {
        const char *reply;
        const char *expected;
    } receipts[] = {
        {R"({"data":{"lines":1},"receipt":{"lines":2}})", R"({"lines":1})"},
        {R"({"data":null,"receipt":{"lines":2}})", R"({"lines":2})"},
        {R"({"data":[1],"receipt":"text"})", R"({"data":[1],"receipt":"text"})"},
        {R"({"success":false})", R"({"success":false})"},
    };
    for (const Case &c : receipts) {
        answer("GET", "/api/pos/v1/sales/9/receipt", c.reply);
        const auto receipt = test::run(sales.getReceipt(9));
        ASSERT_TRUE(receipt.isSuccess()) << c.reply;
        EXPECT_EQ(receipt.value(), Json::parse(c.expected)) << c.reply;
    }
}

TEST_F(PosSaleDataTest, PaymentOptionsAndPayments)
{
    answer("GET", "/api/pos/v1/payments/options", R"({"success":true,"data":{"payment_types":[{"value":"cash"}]}})");
    const auto options = test::run(payments.getPaymentOptions(3));
    ASSERT_TRUE(options.isSuccess());
    // The options are handed on as the JSON found under data, not converted to a model.
    EXPECT_EQ(options.value(), Json::parse(R"({"payment_types":[{"value":"cash"}]})"));

    test::LogCapture log;
    // The server's message does not become part of the result here: the caller gets a status, and
    // the log records the refused structure.
    answer("GET", "/api/pos/v1/payments/options", R"({"success":false,"message":"no"})");
    EXPECT_EQ(test::run(payments.getPaymentOptions(3)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.payment_remote: Invalid payment options response structure: ")));
    // This reply passes the flag test, and the list in place of a map fails one stage later, with
    // a different line in the log.
    answer("GET", "/api/pos/v1/payments/options", R"({"success":true,"data":[1]})");
    EXPECT_EQ(test::run(payments.getPaymentOptions(3)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.payment_remote: Error parsing payment options: ")));

    // The payment's data goes in first and the sale's id second; the id ends up in the path. An
    // amount sent back as text does not stop the payment from being read.
    answer("POST", "/api/pos/v1/sales/9/payments", R"({"status":"success","data":{"id":31,"amount":"12.50","method":"cash"}})");
    const auto payment = test::run(payments.createPayment(Json{{"amount", 12.5}, {"method", "cash"}}, 9));
    ASSERT_TRUE(payment.isSuccess());
    EXPECT_EQ(payment.value().id, 31);
    // A 422 gives only the failure status here, whereas creating a sale would pass its message on
    // as a text.
    answer("POST", "/api/pos/v1/sales/9/payments", 422, R"({"message":"too much"})");
    EXPECT_EQ(test::run(payments.createPayment(Json::object(), 9)).failure(), StatusRequest::failure);
}

} // namespace
