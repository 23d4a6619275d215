#pragma once
// What the cashier's roads share: the real window on the business server, the road from
// start-up to the cashier screen, the scanner, F9 and the receipt on the counter's printer, and
// the sale the server records for a sale sent to it.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QDateTime>
#include <QQuickWindow>

namespace test {

class CashierRoad : public RoadFixture
{
protected:
    // How long a road waits for a printed job (rendering a receipt is slow in sanitizer builds);
    // anything else the window or the server has to do is given the fixture's kWaitMs.
    static constexpr int kPrintWaitMs = 30000;

    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The cashier screen with the catalogue drawn and the keyboard resting on the scanner.
    void reachTheCashierScreen()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(test::waitUntil([this] {
            QQuickItem *focused = window()->activeFocusItem();
            return sale() && sale()->selectedCustomer() && focused
                   && (focused->objectName() == QLatin1String("barcodeKeyListener")
                       || focused->objectName() == QLatin1String("productSearchField"));
        }, kWaitMs)) << "customer: " << (sale() && sale()->selectedCustomer() ? "chosen" : "none") << ", keyboard at: " << focusedName();
    }

    // The header names the branch the server gave and the app bar offers to change it.
    void expectTheBranch()
    {
        EXPECT_TRUE(waitFor([this] {
            QQuickItem *line = item(QStringLiteral("locationLine"));
            return line && line->property("text").toString() == QStringLiteral("الفرع الرئيسي");
        })) << "the header reads: "
            << (item(QStringLiteral("locationLine")) ? qPrintable(item(QStringLiteral("locationLine"))->property("text").toString()) : "nothing");
        EXPECT_NE(waitForItem(QStringLiteral("locationButton")), nullptr) << "no location button in the app bar";
    }

    // A scanner types fast and ends with Enter; the line it makes is the cart's `lines`-th.
    void scan(const QString &code, int lines)
    {
        scanKeys(code);
        ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().size() == lines; }, kWaitMs)) << code.toStdString();
        // The scan is over for the cashier when the search is empty again and the keyboard rests
        // where the next code lands (the search, or the till's own key listener that read this
        // one); a click before that may land on the search's closing list.
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem *search = item(QStringLiteral("productSearchField"));
            QQuickItem *focused = window()->activeFocusItem();
            return search && search->property("text").toString().isEmpty() && focused
                   && (focused == search || focused->objectName() == QLatin1String("barcodeKeyListener"));
        }, kWaitMs)) << code.toStdString() << ": the keyboard is at " << focusedName();
    }

    // F9 pays in cash; the print preview, when the machine asks for one, is confirmed.
    kit::Json payWithF9(int sales)
    {
        key(Qt::Key_F9);
        const bool sent = test::waitUntil([&] { return business.posRequests("POST", "/sales").size() == sales; }, kWaitMs);
        EXPECT_TRUE(sent) << "F9 sent no sale";
        if (!sent)
            return {};
        return business.bodyOf(business.posRequests("POST", "/sales").last());
    }

    // The bar that shows the cart's sale in doubt reads the text of `key`.
    bool bannerSays(const char *key) const
    {
        const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
        QQuickItem *text = item(QStringLiteral("saleCheckText"));
        return tr && text && text->property("text").toString() == tr->tr(QString::fromLatin1(key));
    }

    bool printIfAsked(int jobs)
    {
        const bool done = test::waitUntil(
            [&] {
                if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
                    click(confirm);
                return printer.jobs().size() >= jobs;
            },
            kPrintWaitMs);
        EXPECT_TRUE(done) << "the receipt did not reach the printer";
        return done;
    }
};

// The sale the server records for POST /sales: sale 90 of the register's cashier at location 1,
// dated now, with the lines sent.
inline kit::Json recordedSale(const RecordedRequest &request)
{
    const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
    kit::Json lines = kit::Json::array();
    for (const kit::Json &product : body.value("products", kit::Json::array()))
        lines.push_back({{"product", {{"id", product["product_id"]}, {"name", "P"}}},
                         {"variation", {{"id", product["variation_id"]}}},
                         {"quantity", product["quantity"]}});
    return {{"id", 90}, {"invoice_no", "INV-90"}, {"final_total", body["final_total"]},
            {"transaction_date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
            {"location", {{"id", 1}, {"name", "Main"}}}, {"created_by", {{"id", test::kCashierUserId}, {"name", "ali"}}},
            {"sell_lines", lines}};
}

} // namespace test
