// The converter's screen on the real window against a loopback exchange-rate service, in
// Arabic and English: what the user types and picks reaches the result, the amount field
// starts again from the amount when the base changes, and a failure replaces the body.
// With QALVORIN_SCREENSHOTS set to a folder, each state is also saved there as a picture.
#include "app/core/config/app_settings.h"
#include "app/modules/currency_converter/controllers/currency_converter_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kRatesKey = QStringLiteral("00112233445566778899aabb");

class CurrencyConverterViewTest : public ::testing::TestWithParam<const char *>
{
protected:
    CurrencyConverterViewTest()
    {
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, server.baseUrl());
        AppSettings::instance().set(AppSettings::ExchangeRateKey, kRatesKey);
        rates("SAR", 200, R"({"result":"success","conversion_rates":{"SAR":1,"YER":66.75,"USD":0.2667}})");
        rates("USD", 200, R"({"result":"success","conversion_rates":{"USD":1,"SAR":3.75,"YER":250}})");
        rates("YER", 200, R"({"result":"success","conversion_rates":{"YER":1,"SAR":0.015,"USD":0.004}})");
        rates("EUR", 500, "{}");
    }

    void rates(const QString &code, int status, const QByteArray &body)
    {
        server.on("GET", QStringLiteral("/v6/") + kRatesKey + QStringLiteral("/latest/") + code, status, body);
    }

    void start(const char *language)
    {
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
        app = std::make_unique<MyApp>(QStringLiteral("/currency-converter"));
        ASSERT_TRUE(app->build());
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->show();
        settle();
    }

    CurrencyConverterController *controller() { return kit::Container::instance().find<CurrencyConverterController>(); }

    void settle()
    {
        ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() != StatusRequest::loading; }));
        test::processEvents(30);
    }

    // The visible item of that name anywhere in the window.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // The result card's symbol and amount, as "symbol amount".
    QString result() const { return text("resultSymbol") + QLatin1Char(' ') + text("resultAmount"); }

    void shoot(const QString &name)
    {
        QTest::qWait(900); // the blocks' entrance
        test::saveScreenshot(app->window(), QStringLiteral("currency_converter_") + name);
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(CurrencyConverterViewTest, TypingPickingAndSwappingReachTheResult)
{
    const QString language = QString::fromUtf8(GetParam());
    start(GetParam());
    ASSERT_EQ(controller()->statusRequest(), StatusRequest::success);
    EXPECT_EQ(text("amountField"), "1.0");
    EXPECT_EQ(text("fromSymbol"), QStringLiteral("ر.س"));
    EXPECT_EQ(result(), QStringLiteral("ر.ي 66.75"));
    EXPECT_EQ(text("resultTitle"), language == "en" ? QStringLiteral("Converted Amount (YER)") : QStringLiteral("المبلغ المحوَّل (YER)"));
    shoot(language + QStringLiteral("-opened"));

    QQuickItem *field = item("amountField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    for (char key : {'1', '2'})
        QTest::keyClick(app->window(), key);
    EXPECT_EQ(text("amountField"), "12");
    EXPECT_EQ(result(), QStringLiteral("ر.ي 801.00"));

    QMetaObject::invokeMethod(item("fromList"), "chosen", Q_ARG(QVariant, QStringLiteral("USD")));
    settle();
    EXPECT_EQ(text("amountField"), "12.0");
    EXPECT_EQ(text("fromSymbol"), "$");
    EXPECT_EQ(result(), QStringLiteral("ر.ي 3000.00"));

    QMetaObject::invokeMethod(item("swapButton"), "clicked");
    settle();
    EXPECT_EQ(controller()->fromCurrency(), "YER");
    EXPECT_EQ(item("fromList")->property("displayText").toString(), "YER");
    EXPECT_EQ(item("toList")->property("displayText").toString(), "USD");
    EXPECT_EQ(result(), "$ 0.05");
    shoot(language + QStringLiteral("-swapped"));

    QMetaObject::invokeMethod(item("toList"), "chosen", Q_ARG(QVariant, QStringLiteral("SAR")));
    EXPECT_EQ(result(), QStringLiteral("ر.س 0.18"));
    EXPECT_EQ(server.requestCount(), 3);

    // A service error: the failure panel in place of the body.
    QMetaObject::invokeMethod(item("fromList"), "chosen", Q_ARG(QVariant, QStringLiteral("EUR")));
    settle();
    EXPECT_EQ(controller()->statusRequest(), StatusRequest::serverfailure);
    EXPECT_EQ(item("amountField"), nullptr);
    shoot(language + QStringLiteral("-failed"));

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// With the exchange-rate service's address or key not set, nothing is asked and the failure
// panel names what is missing (the key alone, the address alone or both), not only its sign.
TEST_P(CurrencyConverterViewTest, WithoutAServiceThePanelSaysWhatIsMissing)
{
    const bool english = QString::fromLatin1(GetParam()) == QLatin1String("en");
    const struct {
        bool address, key;
        const char *base; // a base asked for with these settings
        QString en, ar;
    } cases[] = {
        {true, false, "SAR", QStringLiteral("The exchange-rate service has no key: its key is missing from the settings."),
         QStringLiteral("خدمة أسعار الصرف بلا مفتاح: مفتاحها غير موجود في الإعدادات.")},
        {false, true, "USD", QStringLiteral("The exchange-rate service has no address: its address is missing from the settings."),
         QStringLiteral("خدمة أسعار الصرف بلا عنوان: عنوانها غير موجود في الإعدادات.")},
        {false, false, "YER", QStringLiteral("No exchange-rate service is set: its address and key are missing from the settings."),
         QStringLiteral("لم تُضبط خدمة أسعار الصرف: عنوانها ومفتاحها غير موجودين في الإعدادات.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("address ") + (c.address ? "set" : "missing") + ", key " + (c.key ? "set" : "missing"));
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, c.address ? server.baseUrl() : QString());
        AppSettings::instance().set(AppSettings::ExchangeRateKey, c.key ? kRatesKey : QString());
        if (!app)
            start(GetParam());
        else
            controller()->onFromCurrencyChanged(QString::fromLatin1(c.base));
        settle();
        EXPECT_EQ(controller()->statusRequest(), StatusRequest::serverfailure);
        EXPECT_EQ(item("amountField"), nullptr);
        EXPECT_EQ(text("statusMessage"), english ? c.en : c.ar);
        EXPECT_EQ(server.requestCount(), 0);
        shoot(QString::fromLatin1(GetParam()) + QStringLiteral("-no-service-") + QString::fromLatin1(c.base));
    }

    // A service that answers with an error is no missing service: the panel shows its sign alone.
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, server.baseUrl());
    AppSettings::instance().set(AppSettings::ExchangeRateKey, kRatesKey);
    controller()->onFromCurrencyChanged(QStringLiteral("EUR"));
    settle();
    EXPECT_EQ(controller()->statusRequest(), StatusRequest::serverfailure);
    EXPECT_EQ(item("statusMessage"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, CurrencyConverterViewTest, ::testing::Values("ar", "en"));

} // namespace
