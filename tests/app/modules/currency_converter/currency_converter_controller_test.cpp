// The converter against a loopback exchange-rate service: rates per base, the handlers, and
// every way a reply can fail.
#include "app/core/config/app_settings.h"
#include "app/modules/currency_converter/controllers/currency_converter_controller.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Drives the converter's controller against a loopback server that plays the exchange-rate
// service. The fixture points the settings at that server and scripts a rates table for three
// bases; open() then starts the controller and waits for its first rates. After that a test calls
// the handlers as the page would, and calls settle() after a change that sends a request. Results
// are read from the controller's texts and status, while the server's recorded requests show which
// bases were asked for and how often.
const QString kKey = QStringLiteral("00112233445566778899aabb");

class CurrencyConverterTest : public ::testing::Test
{
protected:
    CurrencyConverterTest()
    {
        // The controller is a member, so it is built before these settings are written. They must
        // therefore be in place by onInit(), not by its construction.
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, server.baseUrl());
        AppSettings::instance().set(AppSettings::ExchangeRateKey, kKey);
        rates("SAR", R"({"result":"success","base_code":"SAR","conversion_rates":{"SAR":1,"YER":66.75,"USD":0.2667}})");
        rates("YER", R"({"result":"success","base_code":"YER","conversion_rates":{"YER":1,"SAR":0.015}})");
        rates("USD", R"({"result":"success","base_code":"USD","conversion_rates":{"USD":1,"SAR":3.75,"YER":250}})");
    }

    // The key is part of the path, so a request sent with another key would miss the scripted
    // replies.
    static QString path(const QString &code) { return QStringLiteral("/v6/") + kKey + QStringLiteral("/latest/") + code; }
    // Scripting a base again replaces its reply, which the failure test relies on to change what
    // USD answers from row to row.
    void rates(const QString &code, const QByteArray &body, int status = 200) { server.on("GET", path(code), status, body); }
    // Opens the converter as its page does and waits for the first rates.
    void open()
    {
        controller.onInit();
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(test::waitUntil([this] { return controller.statusRequest() != StatusRequest::loading; }));
    }
    void settle()
    {
        ASSERT_TRUE(test::waitUntil([this] { return controller.statusRequest() != StatusRequest::loading; }));
    }
    QStringList askedBases() const
    {
        // Takes the last segment of each path, so a request ending in /latest/SAR gives "SAR".
        // Repeats are kept and the order is that of the requests.
        QStringList bases;
        for (const test::RecordedRequest &r : server.requests())
            bases << r.path.section(QLatin1Char('/'), -1);
        return bases;
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    CurrencyConverterController controller;
};

TEST_F(CurrencyConverterTest, OpensWithOneSaudiRiyalInYemeniRials)
{
    // Before onInit() the list of currencies is already there, though nothing has been asked for.
    EXPECT_EQ(controller.statusRequest(), StatusRequest::none);
    EXPECT_EQ(controller.currencies().size(), 17);
    EXPECT_EQ(controller.currencies().first(), "SAR");
    EXPECT_EQ(controller.currencies().last(), "TRY");
    open();
    EXPECT_EQ(controller.statusRequest(), StatusRequest::success);
    EXPECT_EQ(askedBases(), QStringList{"SAR"});
    EXPECT_EQ(controller.amountText(), "1.0");
    // One riyal at the scripted rate of 66.75.
    EXPECT_EQ(controller.convertedAmountText(), "66.75");
    EXPECT_EQ(CurrencyConverterController::getCurrencySymbol(controller.toCurrency()), QStringLiteral("ر.ي"));
}

TEST_F(CurrencyConverterTest, TheAmountIsReadAsTypedOrRefusedOnTheField)
{
    // The rows run in order on one controller, so a refused row shows what the row before it left.
    // For example " 2.5 " gives 2.5 x 66.75 = 166.875, shown as 166.88, and "abc" after it keeps
    // both 166.88 and the field text 2.5. Empty text counts as 0 and is not refused.
    open();
    // Text that cannot be read is refused on the field and leaves the amount as it was.
    const struct {
        const char *typed;
        const char *converted;
        const char *fieldText;
        bool refused;
    } cases[] = {
        {"12", "801.00", "12.0", false},     {" 2.5 ", "166.88", "2.5", false}, {"abc", "166.88", "2.5", true},
        {"", "0.00", "0.0", false},          {"1e2", "6675.00", "100.0", false}, {"nan", "6675.00", "100.0", true},
        {"-1", "-66.75", "-1.0", false},     {"12,5", "-66.75", "-1.0", true},   {"١٢", "801.00", "12.0", false},
        {"۲٫۵", "166.88", "2.5", false},     {"0x10", "166.88", "2.5", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        controller.onAmountChanged(QString::fromUtf8(c.typed));
        EXPECT_EQ(controller.convertedAmountText(), c.converted);
        EXPECT_EQ(controller.amountText(), c.fieldText);
        EXPECT_EQ(controller.amountError(), c.refused ? QStringLiteral("please_enter_valid_amount") : QString());
    }
}

TEST_F(CurrencyConverterTest, ChoosingTheTargetConvertsWithoutARequest)
{
    open();
    controller.onAmountChanged("10");
    controller.onToCurrencyChanged("USD");
    // 10 x 0.2667 = 2.667, shown with two decimals.
    EXPECT_EQ(controller.convertedAmountText(), "2.67");
    // The same code on both sides: the base's own rate.
    controller.onToCurrencyChanged("SAR");
    EXPECT_EQ(controller.convertedAmountText(), "10.00");
    // A code without a rate leaves the last result.
    controller.onToCurrencyChanged("TRY");
    EXPECT_EQ(controller.toCurrency(), "TRY");
    EXPECT_EQ(controller.convertedAmountText(), "10.00");
    controller.onToCurrencyChanged("");
    EXPECT_EQ(controller.toCurrency(), "TRY");
    // The only request is the one open() made: the three target changes and the refused empty code
    // used the rates already held.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CurrencyConverterTest, ANewBaseFetchesItsRatesAndKeepsTheAmount)
{
    open();
    controller.onAmountChanged("12");
    controller.onFromCurrencyChanged("USD");
    // Loading must show as soon as the handler returns; settle() would otherwise pass at once on
    // the old status.
    EXPECT_EQ(controller.statusRequest(), StatusRequest::loading);
    settle();
    EXPECT_EQ(controller.fromCurrency(), "USD");
    EXPECT_EQ(controller.amountText(), "12.0");
    // 12 x 250 from the USD table; the target is still YER.
    EXPECT_EQ(controller.convertedAmountText(), "3000.00");

    // Swapping asks for the new base's rates and shows the amount in the old one.
    controller.onToCurrencyChanged("SAR");
    controller.swapCurrencies();
    settle();
    EXPECT_EQ(controller.fromCurrency(), "SAR");
    EXPECT_EQ(controller.toCurrency(), "USD");
    // The amount of 12 stays and is read in the new base: 12 x 0.2667 = 3.2004. It is not the
    // earlier result of 45 that moves across.
    EXPECT_EQ(controller.convertedAmountText(), "3.20");
    // SAR is asked for a second time, so the rates of a base left behind are not reused. The empty
    // code below adds no request.
    EXPECT_EQ(askedBases(), (QStringList{"SAR", "USD", "SAR"}));
    controller.onFromCurrencyChanged("");
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(CurrencyConverterTest, AFailedRequestKeepsTheLastRatesAndResult)
{
    // The bodies fail at different depths: the status code, the service's own result field, a
    // missing or mistyped field, and text that is not a JSON object. The "no result" row carries a
    // SAR rate of 2 that must not be taken over.
    const struct {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest shown;
    } cases[] = {
        {"403", 403, R"({"result":"error","error-type":"invalid-key"})", StatusRequest::serverfailure},
        {"the service's own error", 200, R"({"result":"error","error-type":"unsupported-code"})", StatusRequest::serverfailure},
        {"no result", 200, R"({"conversion_rates":{"SAR":2}})", StatusRequest::serverfailure},
        {"empty body", 200, "", StatusRequest::serverfailure},
        {"rates of the wrong shape", 200, R"({"result":"success","conversion_rates":[3.75]})", StatusRequest::serverfailure},
        {"result of the wrong type", 200, R"({"result":true})", StatusRequest::serverfailure},
        {"not an object", 200, "<html>", StatusRequest::serverException},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rates("USD", c.body, c.status);
        controller.onFromCurrencyChanged("USD");
        settle();
        EXPECT_EQ(controller.statusRequest(), c.shown);
        // Still the SAR table, although USD is the chosen base: 1 x 66.75 stays on show after the
        // failure.
        EXPECT_EQ(controller.rates().value("YER"), 66.75);
        EXPECT_EQ(controller.convertedAmountText(), "66.75");
        // Going back to SAR loads good rates again, so each row starts from the same table and
        // choosing USD is a change of base once more.
        controller.onFromCurrencyChanged("SAR");
        settle();
    }
    // With the connection gone the same call must end in its own status, apart from the server
    // failures above.
    env.goOffline();
    controller.fetchRates();
    settle();
    EXPECT_EQ(controller.statusRequest(), StatusRequest::offlinefailure);
}

TEST_F(CurrencyConverterTest, WithoutAKeyItFailsWithoutAsking)
{
    // Cleared before open(), so the first request would already need the key.
    AppSettings::instance().set(AppSettings::ExchangeRateKey, QString());
    open();
    EXPECT_EQ(controller.statusRequest(), StatusRequest::serverfailure);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CurrencyConverterTest, OnlyTheLatestBasesReplyCounts)
{
    open();
    // YER answers after 400 ms while USD answers at once, so the reply to the older request is the
    // last to arrive.
    server.on("GET", path("YER"), test::ScriptedReply{.status = 200, .body = R"({"result":"success","conversion_rates":{"YER":1,"SAR":0.015}})", .delayMs = 400});
    controller.onFromCurrencyChanged("YER");
    // Waits until the YER request has reached the server, so that two requests really overlap when
    // USD is chosen.
    ASSERT_TRUE(server.waitForRequests(2));
    controller.onFromCurrencyChanged("USD");
    settle();
    ASSERT_TRUE(server.waitForRequests(3));
    // Longer than the 400 ms delay, so the late YER reply falls due before the checks.
    test::processEvents(600);
    EXPECT_EQ(controller.fromCurrency(), "USD");
    EXPECT_EQ(controller.statusRequest(), StatusRequest::success);
    // The two tables differ here: YER is 250 in the USD table and 1 in the YER table, so a late
    // reply taken over would show as 1 and 1.00.
    EXPECT_EQ(controller.rates().value("YER"), 250);
    EXPECT_EQ(controller.convertedAmountText(), "250.00");
}

TEST(CurrencyConverterLifetimeTest, AReplyAfterThePageClosedChangesNothing)
{
    // Written without the fixture so that the controller can be destroyed while the server and the
    // environment live on to deliver the reply.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, server.baseUrl());
    AppSettings::instance().set(AppSettings::ExchangeRateKey, kKey);
    server.on("GET", QStringLiteral("/v6/") + kKey + QStringLiteral("/latest/SAR"),
              test::ScriptedReply{.status = 200, .body = R"({"result":"success","conversion_rates":{"YER":66}})", .delayMs = 200});
    auto controller = std::make_unique<CurrencyConverterController>();
    controller->onInit();
    // The request has to be out before the controller goes, or no reply would come after it.
    ASSERT_TRUE(server.waitForRequests(1));
    controller.reset();
    test::processEvents(400);
    // There is no state left to check; the test passes if handling the late reply does not bring
    // the process down.
    SUCCEED();
}

} // namespace
