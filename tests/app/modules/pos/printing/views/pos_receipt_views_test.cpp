// The receipt screens on the real window against the loopback server, in Arabic and English
// without a QML warning: the server's HTML receipt (shown, and its error panel), the design
// picker and the on-screen receipt. With QALVORIN_SCREENSHOTS set to a folder, each is also
// saved there as a picture.
#include "app/modules/pos/printing/controllers/pos_receipt_html_controller.h"
#include "app/modules/pos/printing/controllers/pos_receipt_templates_controller.h"
#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// The amounts agree with each other. The lines with tax are 2 × 11.5 = 23, the add-on 2 × 1 = 2
// and 2.5 × 15 = 37.5, together 62.5, which is 55 before tax plus 7.5 of tax. The second line has
// a variation but no sku or unit, and the second payment is marked as a return. Change one figure
// and the totals checked on the receipt must change with it.
const kit::Json kSale = {
    {"id", 11},
    {"invoice_no", "INV-0011"},
    {"status", "final"},
    {"payment_status", "paid"},
    {"transaction_date", "2026-03-05 18:40:00"},
    {"final_total", 63.5},
    {"total_before_tax", 55},
    {"shipping_charges", 3},
    {"tax_amount", 7.5},
    {"discount_amount", 2},
    {"business", {{"name", "مطعم النخيل"}, {"tax_number_1", "300012345600003"}}},
    {"location", {{"id", 1}, {"name", "الفرع الرئيسي"}, {"city", "الرياض"}, {"landmark", "شارع العليا"}, {"mobile", "0550000000"}}},
    {"contact", {{"id", 2}, {"name", "Sara"}, {"mobile", "0551112222"}}},
    {"created_by", {{"id", 1}, {"name", "Omar"}}},
    {"invoice_note", "بدون بصل"},
    {"sell_lines",
     {{{"product", {{"name", "قهوة عربية"}, {"sku", "C-1"}, {"unit", "كوب"}}}, {"quantity", 2}, {"unit_price_inc_tax", 11.5}, {"line_total", 23},
       {"modifiers", {{{"name", "هيل"}, {"quantity", 2}, {"unit_price_inc_tax", 1}, {"line_total", 2}}}}},
      {{"product", {{"name", "Chocolate cake"}}}, {"variation", {{"name", "Large"}}}, {"quantity", 2.5}, {"unit_price_inc_tax", 15}, {"line_total", 37.5}}}},
    {"payment_lines", {{{"amount", 63.5}, {"method", "cash"}}, {{"amount", 5}, {"method", "card"}, {"is_return", 1}}}},
};

// The last block holds the same text as qr_code in the reply. The test expects the controller to
// replace that text with a picture, so the two must stay equal.
const char *kReceiptHtml = R"(<div dir="rtl" style="font-family: sans-serif; padding: 16px">
<h2 style="text-align:center">مطعم النخيل</h2><p>فاتورة ضريبية مبسطة INV-0011</p>
<table style="width:100%"><tr><td>قهوة عربية</td><td>2</td><td>23.00</td></tr></table>
<p style="text-align:center"><b>الإجمالي 63.50</b></p><p>التاريخ: 2026-03-05 18:40:00</p>
<div style="text-align:center">AQVTYXJhaA==</div></div>)";

// Starts the whole application for each test, once in each language. The constructor registers the
// replies, start() builds the app and opens the route, and the test then looks items up by name in
// the window.
class ReceiptViewsTest : public ::testing::TestWithParam<const char *>
{
protected:
    ReceiptViewsTest() : env(server.baseUrl())
    {
        // Sale 11 stands between 12 and 10, so it has a neighbour on both sides and both the
        // previous and the next button must be enabled.
        pos("/sales", {{"success", true}, {"data", {{{"id", 12}}, {{"id", 11}}, {{"id", 10}}}}});
        pos("/sales/11", {{"success", true}, {"data", kSale}});
        pos("/sales/11/receipt", {{"success", true}, {"data", {{"id", 11}, {"zatca_qr", "AQVTYXJhaA=="}}}});
        pos("/sales/11/receipt-html",
            {{"success", true}, {"data", {{"html_content", kReceiptHtml}, {"invoice_no", "INV-0011"}, {"qr_code", "AQVTYXJhaA=="}}}});
        pos("/invoice-layout", {{"success", true}, {"data", {{"show_qr", 1}}}});
    }
    // Registering a path again takes the place of its earlier reply. The error panel test relies
    // on this to turn a working receipt into a failing one between two refreshes.
    void pos(const char *path, const kit::Json &body, int status = 200)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1") + QLatin1String(path), status, kit::dumpJson(body));
    }
    void start(const QString &route, const QVariant &arguments = {})
    {
        // The language is stored before the application is built, so that the first screen already
        // comes up in it.
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
        // The app opens on the design picker whatever the test wants, and the router then replaces
        // that screen with the requested route, which is how arguments can be passed along.
        app = std::make_unique<MyApp>(QStringLiteral("/pos/receipt-templates"));
        ASSERT_TRUE(app->build());
        // Warnings are collected from here on, before the window is shown and the tested route is
        // opened, so those of the tested screen are caught.
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->resize(1280, 800);
        app->window()->show();
        ASSERT_TRUE(kit::Container::instance().find<kit::Router>()->offAllNamed(route, arguments));
        test::processEvents(300);
    }
    QQuickItem *item(const QString &name) const { return test::visibleItem(app->window()->contentItem(), name); }
    void shoot(const QString &name, int settleMs = 200)
    {
        test::processEvents(settleMs);
        test::saveScreenshot(app->window(), name + QLatin1Char('_') + QLatin1String(GetParam()));
    }

    // Members are built in this order and destroyed in reverse: env needs the server's address,
    // and the app goes before the environment and the server it talks to.
    test::LoopbackServer server;
    test::AppEnvironment env;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(ReceiptViewsTest, TheServersHtmlReceiptAndItsErrorPanel)
{
    start(QStringLiteral("/pos/sales/11/receipt-html"), QVariantMap{{QStringLiteral("sale_id"), 11}, {QStringLiteral("location_id"), 1}});
    auto *controller = kit::Container::instance().find<PosReceiptHtmlController>();
    ASSERT_TRUE(controller);
    // The receipt is fetched after the screen opens, so its status has to be waited for before the
    // items can be judged.
    ASSERT_TRUE(test::waitUntil([&] { return controller->status() == StatusRequest::success; }));
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("receiptWebView")));
    // The code the server left to a script is drawn, not its payload written out.
    EXPECT_FALSE(controller->htmlContent().contains(QStringLiteral("AQVTYXJhaA==")));
    // The picture is embedded in the page as a data URI, so showing it takes no further request.
    EXPECT_TRUE(controller->htmlContent().contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_TRUE(item(QStringLiteral("printReceipt")));
    EXPECT_TRUE(item(QStringLiteral("previousInvoice"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("nextInvoice"))->isEnabled());
    // The print button's tooltip says what it does in the user's language.
    QQuickItem *print = item(QStringLiteral("printReceipt"));
    // The tooltip is an attached property, which can be resolved by name only with the item's QML
    // context; a plain property() call would not find it. The parameter is a C string, so it is
    // compared through std::string to compare the text and not the pointers.
    EXPECT_EQ(QQmlProperty(print, QStringLiteral("ToolTip.text"), qmlContext(print)).read().toString(),
              GetParam() == std::string("ar") ? QStringLiteral("طباعة") : QStringLiteral("Print"));
    // The web view gets 1500 ms to draw the page in place of the usual 200.
    shoot(QStringLiteral("receipt_html"), 1500);

    // First kind of failure: the server answers 500. The status becomes serverfailure and the old
    // receipt must no longer be on screen.
    pos("/sales/11/receipt-html", {}, 500);
    controller->refreshReceipt();
    ASSERT_TRUE(test::waitUntil([&] { return controller->status() == StatusRequest::serverfailure; }));
    test::processEvents(100);
    EXPECT_FALSE(item(QStringLiteral("receiptWebView")));
    shoot(QStringLiteral("receipt_html_server_failure"));

    // Second kind: the reply is a 200 that reports success, but its data is text where an object
    // is needed. That ends in serverException, with a message and a retry button.
    pos("/sales/11/receipt-html", {{"success", true}, {"data", "broken"}});
    controller->refreshReceipt();
    ASSERT_TRUE(test::waitUntil([&] { return controller->status() == StatusRequest::serverException; }));
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("retry")));
    EXPECT_TRUE(item(QStringLiteral("errorMessage")));
    shoot(QStringLiteral("receipt_html_error"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReceiptViewsTest, TheDesignPicker)
{
    // The choice is stored before start(), so the picker finds it when it opens and can mark the
    // modern design as selected.
    env.prefs().setString(PosReceiptTemplatesController::kPreferenceKey, QStringLiteral("modern"));
    start(QStringLiteral("/pos/receipt-templates"));
    ASSERT_TRUE(item(QStringLiteral("template_modern")));
    EXPECT_TRUE(item(QStringLiteral("selectedMark")));
    shoot(QStringLiteral("receipt_templates"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReceiptViewsTest, TheOnScreenReceipt)
{
    start(QStringLiteral("/pos/sales/11/receipt"));
    auto *state = kit::Container::instance().find<PosReceiptViewState>();
    ASSERT_TRUE(state);
    // Loading goes on after the screen opens. The wait asks for the sale, an empty qrCaption and
    // the visible card together, because the QR picture is checked next. A missing caption also
    // reads as empty, so hasSale() has to be part of the condition.
    ASSERT_TRUE(test::waitUntil([&] { return state->hasSale() && state->content().value(QStringLiteral("qrCaption")).toString().isEmpty()
                                             && item(QStringLiteral("receiptCard")); }));
    test::processEvents(300);
    EXPECT_TRUE(item(QStringLiteral("receiptQr")));
    EXPECT_TRUE(item(QStringLiteral("grandTotal")));
    EXPECT_TRUE(item(QStringLiteral("receiptAddOn"))) << "the coffee's add-on is not under its line";
    // 55.00 - 2.00 + 7.50 + 3.00 of shipping = 63.50; 2 cups and 2.5 cakes are 4.50, as on paper.
    ASSERT_TRUE(item(QStringLiteral("shippingLine")));
    const QQuickItem *counts = item(QStringLiteral("countsLine"));
    ASSERT_TRUE(counts);
    // Only the end of the text is compared, since the label before the colon depends on the
    // language. The add-on's quantity of 2 is not counted; with it the sum would be 6.50.
    EXPECT_TRUE(counts->property("text").toString().endsWith(QStringLiteral(": 4.50"))) << counts->property("text").toString().toStdString();
    shoot(QStringLiteral("receipt_on_screen"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReceiptViewsTest, ::testing::Values("ar", "en"));

} // namespace
