// The server's HTML receipt: what is asked for, and how each kind of reply reads.
#include "app/modules/pos/printing/services/receipt_html_service.h"

#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Runs ReceiptHtmlService against a loopback server and checks both directions: the request target
// it builds and the result it makes of the reply. A test sets the canned answer with reply, runs
// the call to its end, then reads the server's last request, the returned model or the captured
// log. The server is declared before the environment because its base URL is passed to the
// environment when that is constructed.
class ReceiptHtmlServiceTest : public ::testing::Test
{
protected:
    // Answers for sale 42, the id the tests ask for. The path is given without a query, and
    // calling this again replaces the earlier answer.
    void reply(const QByteArray &body, int status = 200)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/42/receipt-html"), status, body);
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    ReceiptHtmlService service;
};

TEST_F(ReceiptHtmlServiceTest, AsksForTheDesignOnlyWhenOneIsNamed)
{
    reply(R"({"success":true,"data":{"html_content":"<p>x</p>"}})");
    const struct {
        std::optional<QString> design;
        const char *target;
    } cases[] = {
        {std::nullopt, "/api/pos/v1/sales/42/receipt-html?location_id=3"},
        {QString(), "/api/pos/v1/sales/42/receipt-html?location_id=3"},
        {QStringLiteral("modern tall&x"), "/api/pos/v1/sales/42/receipt-html?location_id=3&design=modern%20tall%26x"},
    };
    // An empty design is treated like none and adds no parameter. A named one is percent-encoded:
    // the space becomes %20 and the ampersand %26, which would otherwise begin a new parameter.
    for (const auto &c : cases) {
        ASSERT_TRUE(test::run(service.getReceiptHtml(42, 3, c.design)).isSuccess());
        EXPECT_EQ(server.lastRequest().target, QString::fromUtf8(c.target));
    }
}

TEST_F(ReceiptHtmlServiceTest, ReadsTheReplyFromDataOrTheTopLevel)
{
    // Success may come as the number 1, and a numeric QR code is turned into text instead of being
    // refused.
    reply(R"({"success":1,"data":{"html_content":"<h1>فاتورة</h1>","design":"modern","zatca_qr":12345,
              "invoice_no":"INV-9","invoice_date":"2026-03-05T10:00:00"}})");
    auto result = test::run(service.getReceiptHtml(42, 3));
    ASSERT_TRUE(result.isSuccess());
    // Refers into result, which is assigned anew further down, so reads through m have to stay
    // above that assignment.
    const PosReceiptHtmlModel &m = result.value();
    EXPECT_EQ(m.htmlContent, QStringLiteral("<h1>فاتورة</h1>"));
    EXPECT_EQ(m.design, QStringLiteral("modern"));
    EXPECT_EQ(m.qrCode, QStringLiteral("12345"));
    EXPECT_EQ(m.invoiceNo, QStringLiteral("INV-9"));
    ASSERT_TRUE(m.invoiceDate.has_value());
    EXPECT_EQ(m.invoiceDate->date(), QDate(2026, 3, 5));
    // The reply carries neither id; both are taken from the arguments of the call.
    EXPECT_EQ(m.saleId, 42);
    EXPECT_EQ(m.locationId, 3);

    // No data object: the top level; the rest that is not sent reads as empty or none.
    reply(R"({"success":true,"html_content":"<p/>","zatca_document":{"qr_code":"Q1"},"invoice_date":"yesterday"})");
    result = test::run(service.getReceiptHtml(42, 3));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().htmlContent, QStringLiteral("<p/>"));
    EXPECT_EQ(result.value().invoiceNo, QString());
    EXPECT_EQ(result.value().qrCode, QStringLiteral("Q1"));
    // A date that cannot be parsed is dropped and the receipt is still accepted, whereas a date of
    // the wrong JSON type fails the whole reply in the next test.
    EXPECT_FALSE(result.value().invoiceDate.has_value());
    EXPECT_FALSE(result.value().design.has_value());
    // The dump fixes key order and the two ways of being absent: a missing design or date is
    // written as null, a missing invoice number as an empty string.
    EXPECT_EQ(result.value().toJson().dump(),
              R"({"html_content":"<p/>","design":null,"qr_code":"Q1","invoice_no":"","invoice_date":null,"sale_id":42,"location_id":3})");

    // The record itself reads a missing HTML as empty.
    QString error;
    // Parsing alone accepts a null data field; it is the service that refuses a receipt without
    // HTML, as the failure cases below show.
    const std::optional<PosReceiptHtmlModel> bare = PosReceiptHtmlModel::fromJson(kit::Json::parse(R"({"data":null})"), 42, 3, &error);
    ASSERT_TRUE(bare.has_value()) << error.toStdString();
    EXPECT_EQ(bare->htmlContent, QString());
}

TEST_F(ReceiptHtmlServiceTest, RefusalsFailuresAndUnreadableReplies)
{
    // The rows separate three outcomes. A refusal or a blank receipt is a failure, and the strings
    // "1" and "true" do not count as success; a field of the wrong type is a serverException;
    // status 500 is a serverfailure. HTML made up of nothing but white space counts as blank.
    const struct {
        int status;
        QByteArray body;
        StatusRequest expected;
        const char *line;
    } cases[] = {
        {200, R"({"success":"1","message":"no such sale"})", StatusRequest::failure,
         "❌ ReceiptHtmlService: API returned error | Message: no such sale"},
        {200, R"({"success":"true"})", StatusRequest::failure, "Message: Failed to load receipt HTML"},
        {200, R"({"success":false,"data":{"html_content":"<p/>"}})", StatusRequest::failure, "API returned error"},
        {200, R"({"success":true,"data":"<p/>"})", StatusRequest::serverException, "❌ ReceiptHtmlService: Error parsing response"},
        {200, R"({"success":true,"data":{"html_content":5}})", StatusRequest::serverException, "Error parsing response"},
        {200, R"({"success":true,"data":{"invoice_date":20260305}})", StatusRequest::serverException, "Error parsing response"},
        {500, "{}", StatusRequest::serverfailure, "❌ ReceiptHtmlService: Failed to get receipt HTML | Status: "},
        // A success that holds no receipt is not one: shown or printed it would be blank.
        {200, R"({"success":true,"data":null})", StatusRequest::failure, "❌ ReceiptHtmlService: The reply holds no receipt HTML"},
        {200, R"({"success":true,"data":{"html_content":"","invoice_no":"INV-9"}})", StatusRequest::failure,
         "The reply holds no receipt HTML | InvoiceNo: INV-9"},
        {200, R"({"success":true,"data":{"html_content":" \n\t "}})", StatusRequest::failure, "The reply holds no receipt HTML"},
        {200, R"({"success":true})", StatusRequest::failure, "The reply holds no receipt HTML"},
    };
    for (const auto &c : cases) {
        // Created anew for each row, so a line logged by an earlier row cannot satisfy the check
        // of a later one.
        test::LogCapture log;
        reply(c.body, c.status);
        const auto result = test::run(service.getReceiptHtml(42, 3));
        ASSERT_TRUE(result.isFailure()) << c.body.constData();
        EXPECT_EQ(result.failure(), c.expected) << c.body.constData();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << c.body.constData() << "\n" << log.text().toStdString();
    }
}

} // namespace
