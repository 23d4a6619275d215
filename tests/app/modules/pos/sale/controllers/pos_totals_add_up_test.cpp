// The figures of a sale against the loopback business server: the lines sent add up to the
// totals sent and shown, in cents; add-ons share a line discount to the cent; the cart's totals
// block adds up as shown; and the receipts of the sale recorded add up as printed.
#include "app/core/localization/my_translation.h"
#include "app/core/printing/print_lines_support.h"
#include "app/core/printing/templates/cashier_receipt_template.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "kit/decimal.h"
#include "pos_typed_amounts_fixture.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

using test::makeProduct;
using test::PosTypedAmountsTest;

// A product of 0.75 with three add-ons of 1.00, less 1.25 on the line: 0.50 is left to the
// product and 2.00 to the add-ons, whose shares (0.6666...) each round. The add-ons sent take
// exactly the 2.00, and the line's unit price with them is what the line charges.
TEST_F(PosTypedAmountsTest, AddOnsSharingALineDiscountAddUpToWhatIsLeftToThem)
{
    start();
    PosProductModel product = makeProduct(1, 0.75);
    product.modifiers = {test::makeModifierSet(50, {{501, 1}, {502, 1}, {503, 1}})};
    test::run(sale->cart()->addProductToCart(product));
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    ASSERT_EQ(sale->cart()->cartLines().at(0)->modifiers().size(), 3);
    sale->cart()->updateProductQuantity(0, 3);
    ASSERT_TRUE(sale->submitLineDiscountDialog(0, QStringLiteral("1.25")));
    const double lineTotal = sale->cart()->cartLines().at(0)->lineTotal();
    ASSERT_EQ(lineTotal, 7.5);

    test::run(bar()->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(salePosts().size(), 1);
    const kit::Json body = bodyOf(salePosts().first());
    const kit::Json &item = body["products"][0];
    const auto exact = [](const kit::Json &number) { return kit::Decimal::fromJson(number).value(); };
    kit::Decimal addOns;
    for (const kit::Json &price : item["modifier_price"])
        addOns += exact(price);
    EXPECT_EQ(addOns, kit::Decimal::fromInt(2)) << item["modifier_price"].dump();
    EXPECT_EQ(exact(item["unit_price"]), kit::Decimal::fromText(QStringLiteral("0.5")).value());
    const kit::Decimal unitWithAddOns = exact(item["unit_price"]) + addOns;
    EXPECT_EQ(unitWithAddOns + unitWithAddOns + unitWithAddOns, exact(body["total_before_tax"])) << "quantity x (unit price + add-ons)";
    EXPECT_EQ(exact(body["total_before_tax"]), exact(kit::Json(lineTotal)));
}

// The cart's totals block as the screen shows it: subtotal - discount + tax = total, every row
// without tax but the total, and the total is the rows' totals with tax less the invoice
// discount taken. Two carts the cashier priced by hand, then 150 of a fixed seed.
TEST_F(PosTypedAmountsTest, TheTotalsBlockAddsUpAsTheCartShowsIt)
{
    start();
    PosCartLogic *cart = sale->cart();
    const auto shown = [this](double amount) { return kit::Decimal::fromText(sale->formatAmount(amount)).value(); };
    const auto block = [&] {
        return QStringList{sale->formatAmount(cart->subtotal()), sale->formatAmount(cart->discountBeforeTax()), sale->formatAmount(cart->taxAmount()),
                           sale->formatAmount(cart->finalTotal())};
    };
    // 10.00 at 15 % less 10 %: the discount of 1.15 with tax is 1.00 without it.
    test::run(cart->addProductToCart(makeProduct(1, 10, 15)));
    ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("percentage"), QStringLiteral("10")));
    EXPECT_EQ(block(), (QStringList{"10.00", "1.00", "1.35", "10.35"}));
    // 50.00 and 23.00 at 15 % less 5.00 with tax: 4.35 of it without tax, 0.65 of the tax.
    sale->clearCartForShortcut();
    test::run(cart->addProductToCart(makeProduct(2, 50, 15)));
    test::run(cart->addProductToCart(makeProduct(3, 23, 15)));
    ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("fixed"), QStringLiteral("5")));
    EXPECT_EQ(block(), (QStringList{"73.00", "4.35", "10.30", "78.95"}));
    EXPECT_EQ(sale->formatAmount(cart->invoiceDiscountAmount()), QStringLiteral("5.00"));
    test::run(bar()->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(salePosts().size(), 1);
    const kit::Json body = bodyOf(salePosts().first());
    EXPECT_EQ(body["tax_amount"], 10.3);
    EXPECT_EQ(body["total_before_tax"], 73.0) << "the subtotal, before the invoice discount";
    EXPECT_EQ(body["final_total"], 78.95);
    EXPECT_EQ(body["discount_amount"], 5.0);

    std::mt19937 random(150);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int n = 0; n < 150; ++n) {
        SCOPED_TRACE("cart " + std::to_string(n));
        sale->clearCartForShortcut();
        const int count = pick(1, 5);
        for (int i = 0; i < count; ++i) {
            PosProductModel product = makeProduct(1000 * n + i + 1, pick(1, 800000) / 10000.0, std::array{0.0, 5.0, 15.0}[pick(0, 2)]);
            if (pick(0, 4) == 0)
                product.modifiers = {test::makeModifierSet(7, {{qint64(10 * i + 1), pick(0, 500) / 100.0}})};
            test::run(cart->addProductToCart(product));
            ASSERT_EQ(cart->cartLines().size(), i + 1);
            cart->updateProductQuantity(i, pick(0, 1) ? pick(1, 6) : pick(1, 3000) / 1000.0);
            if (pick(0, 1)) {
                ASSERT_TRUE(sale->submitLineDiscountDialog(i, kit::formatFixed(cart->cartLines().at(i)->priceBeforeDiscount() * pick(0, 60) / 100, 2)));
            }
        }
        if (pick(0, 1))
            ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("percentage"), QString::number(pick(0, 100))));
        else
            ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("fixed"), kit::formatFixed(std::floor(cart->finalTotal() * pick(0, 50)) / 100, 2)));
        const QStringList rows = block();
        EXPECT_EQ(shown(cart->subtotal()) - shown(cart->discountBeforeTax()) + shown(cart->taxAmount()), shown(cart->finalTotal()))
            << rows.join(QStringLiteral(" | ")).toStdString();
        kit::Decimal lines;
        for (const PosCartLine &line : cart->cartLines())
            lines += shown(line->lineTotalIncTax());
        EXPECT_EQ(lines - shown(cart->invoiceDiscountAmount()), shown(cart->finalTotal())) << "the rows with tax less the discount";
        EXPECT_EQ(PosMoney::exact(cart->finalTotal()), shown(cart->finalTotal())) << "the total is the one shown";
    }
}

// Random carts with a fixed seed: add-ons, line discounts up to the whole price, invoice
// discounts, VAT of 0, 5 and 15 %, weighed quantities. Every amount sent is a whole cent and
// the one shown; the total before tax is the lines' totals without tax (the subtotal shown,
// before the invoice discount), and the lines, taxed and discounted, add up to the total.
TEST_F(PosTypedAmountsTest, TheLinesSentAddUpToTheTotalsSentAndShown)
{
    start();
    const auto exact = [](const kit::Json &number) { return kit::Decimal::fromJson(number).value(); };
    const auto whole = [](kit::Decimal amount) { return amount == amount.rounded(2); };
    std::mt19937 random(34);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int cart = 0; cart < 60; ++cart) {
        SCOPED_TRACE("cart " + std::to_string(cart));
        const int count = pick(1, 4);
        for (int i = 0; i < count; ++i) {
            const double vat = std::array{0.0, 5.0, 15.0}[pick(0, 2)];
            PosProductModel product = makeProduct(100 * cart + i + 1, pick(1, 500000) / 10000.0, vat);
            QList<QPair<qint64, double>> addOns;
            for (int k = pick(0, 2); k > 0; --k)
                addOns << qMakePair(qint64(10 * i + k), pick(0, 900) / 100.0);
            if (!addOns.isEmpty())
                product.modifiers = {test::makeModifierSet(7, addOns)};
            test::run(sale->cart()->addProductToCart(product));
            ASSERT_EQ(sale->cart()->cartLines().size(), i + 1);
            // Whole or weighed.
            sale->cart()->updateProductQuantity(i, pick(0, 1) ? pick(1, 5) : pick(1, 3500) / 1000.0);
        }
        // Line discounts up to the whole price with the add-ons: beyond the product's own price too.
        for (int i = 0; i < count; ++i) {
            const double price = sale->cart()->cartLines().at(i)->priceBeforeDiscount();
            const int choice = pick(0, 3);
            const QString typed = choice == 0 ? QStringLiteral("0")
                                  : choice == 1 ? kit::formatFixed(price, 2)
                                                : kit::formatFixed(price * pick(0, 100) / 100.0, 2);
            EXPECT_TRUE(sale->submitLineDiscountDialog(i, typed)) << typed.toStdString();
        }
        const double before = sale->cart()->finalTotal();
        if (pick(0, 1))
            ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("percentage"), QString::number(pick(0, 100))));
        else
            ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("fixed"), QString::number(std::floor(before * pick(0, 100)) / 100, 'f', 2)));

        const kit::Decimal shownSubtotal = PosMoney::exact(sale->cart()->subtotal());
        const kit::Decimal shownTax = PosMoney::exact(sale->cart()->taxAmount());
        const kit::Decimal shownTotal = PosMoney::exact(sale->cart()->finalTotal());
        const kit::Decimal discountTaken = PosMoney::exact(sale->cart()->invoiceDiscountAmount());
        const kit::Decimal shownDiscount = PosMoney::exact(sale->cart()->discountBeforeTax());
        server.clearRequests();
        test::run(bar()->payAndComplete(QStringLiteral("cash")));
        ASSERT_EQ(salePosts().size(), 1);
        const kit::Json body = bodyOf(salePosts().first());

        kit::Decimal net;
        kit::Decimal gross;
        kit::Decimal linesWithoutTax;
        for (const kit::Json &item : body["products"]) {
            const kit::Decimal quantity = exact(item["quantity"]);
            kit::Decimal addOns;
            if (item.contains("modifier_price"))
                for (const kit::Json &price : item["modifier_price"]) {
                    EXPECT_GE(price.get<double>(), 0);
                    EXPECT_TRUE(whole(exact(price))) << price.dump();
                    addOns += exact(price);
                }
            for (const char *key : {"unit_price_before_discount", "unit_price", "unit_price_inc_tax", "item_tax", "line_discount_amount", "line_total"}) {
                EXPECT_TRUE(whole(exact(item[key]))) << key << " " << item[key].dump();
            }
            EXPECT_GE(item["unit_price"].get<double>(), 0);
            EXPECT_EQ(exact(item["unit_price"]) + exact(item["item_tax"]), exact(item["unit_price_inc_tax"]));
            EXPECT_EQ(exact(item["line_total"]), quantity.times(exact(item["unit_price"])).rounded(2));
            // The line's total without tax: its quantity at the unit price with the add-ons.
            linesWithoutTax += (exact(item["unit_price"]) + addOns).timesToCents(quantity.toDouble());
            if (quantity == quantity.rounded(0)) { // whole units: the add-ons are whole cents a line too
                net += exact(item["line_total"]) + quantity.times(addOns);
                gross += quantity.times(exact(item["unit_price_inc_tax"]) + addOns);
            }
        }
        for (const char *key : {"final_total", "total_before_tax", "tax_amount", "discount_amount", "change_return"}) {
            EXPECT_TRUE(whole(exact(body[key]))) << key << " " << body[key].dump();
        }
        EXPECT_EQ(exact(body["total_before_tax"]), linesWithoutTax) << "the lines' totals without tax";
        EXPECT_EQ(exact(body["total_before_tax"]), shownSubtotal) << "the subtotal shown, before the invoice discount";
        EXPECT_EQ(exact(body["total_before_tax"]) - shownDiscount + exact(body["tax_amount"]),
                  exact(body["final_total"]))
            << "less the discount's part without tax, with the tax, the total";
        EXPECT_EQ(exact(body["final_total"]), shownTotal) << "the totals sent are those shown";
        EXPECT_EQ(exact(body["tax_amount"]), shownTax);
        EXPECT_EQ(exact(body["payment"][0]["amount"]), shownTotal);
        bool allWhole = true;
        for (const kit::Json &item : body["products"])
            allWhole = allWhole && exact(item["quantity"]) == exact(item["quantity"]).rounded(0);
        if (allWhole) {
            EXPECT_EQ(net, shownSubtotal) << "the lines add up to the subtotal";
            EXPECT_EQ(gross - discountTaken, shownTotal) << "and, taxed and discounted, to the total";
        }
        if (body["discount_type"] == "fixed") {
            EXPECT_EQ(exact(body["discount_amount"]), discountTaken);
        } else {
            EXPECT_LE(body["discount_amount"].get<double>(), 100);
        }
        ASSERT_TRUE(sale->cart()->cartLines().isEmpty()) << "sold";
    }
}

// The amount printed after `label` on the first line that starts with it (or, for a row of the
// bilingual receipt, on the line after the label); none when no line has it.
std::optional<kit::Decimal> printedAfter(const QStringList &lines, const QString &label, bool nextLine = false)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(label) || (nextLine && (lines[i] != label || i + 1 == lines.size())))
            continue;
        QString figure = nextLine ? lines[i + 1] : lines[i].mid(label.size());
        figure.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        return kit::Decimal::fromText(figure);
    }
    return std::nullopt;
}

// A server that records the sale as it was sent: the totals, the discount and the lines
// (each unit with its add-ons) are the request's own.
test::ScriptedReply recordedAsSent(const test::RecordedRequest &request)
{
    const kit::Json body = kit::Json::parse(request.body.toStdString());
    kit::Json lines = kit::Json::array();
    for (const kit::Json &item : body["products"]) {
        double addOns = 0;
        if (item.contains("modifier_price"))
            for (const kit::Json &price : item["modifier_price"])
                addOns += price.get<double>();
        lines.push_back({{"quantity", item["quantity"]},
                         {"unit_price", item["unit_price"]},
                         {"unit_price_inc_tax", kit::Decimal::fromJson(item["unit_price_inc_tax"]).value().toDouble() + addOns},
                         {"line_total", item["line_total"]},
                         {"product", {{"id", item["product_id"]}, {"name", "P"}}}});
    }
    kit::Json payments = kit::Json::array();
    for (const kit::Json &payment : body["payment"])
        payments.push_back({{"method", payment["method"]}, {"amount", payment["amount"]}});
    const kit::Json sale = {{"success", true},
                            {"data",
                             {{"id", 77}, {"invoice_no", "INV-77"}, {"status", "final"}, {"transaction_date", "2026-01-01 09:00:00"},
                              {"final_total", body["final_total"]}, {"total_before_tax", body["total_before_tax"]},
                              {"tax_amount", body["tax_amount"]}, {"discount_type", body["discount_type"]},
                              {"discount_amount", body["discount_amount"]}, {"sell_lines", lines}, {"payment_lines", payments}}}};
    return test::ScriptedReply{200, kit::dumpJson(sale)};
}

// Carts with fixed and percentage invoice discounts, VAT of 0, 5 and 15 %, line discounts and a
// weighed quantity, sold to a server that records what it was sent. The request's total before
// tax is the sum of its lines' totals without tax, before the invoice discount; its final total
// is the one the cart shows. The sale the server recorded prints on the compact receipt (from the
// cart) and on the full receipt in both layouts a block that adds up as printed: before tax -
// the discount's part without tax + tax = the cart's total, each row the cart's own.
TEST_F(PosTypedAmountsTest, TheSaleSendsItsSubtotalAndItsReceiptsAddUpAsPrinted)
{
    start();
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), recordedAsSent);
    const auto exact = [](const kit::Json &number) { return kit::Decimal::fromJson(number).value(); };
    const auto cents = [](const char *text) { return kit::Decimal::fromText(QString::fromLatin1(text)).value(); };
    struct Line {
        double base; // without tax
        std::optional<double> rate;
        double quantity;
        const char *lineDiscount; // per unit, typed
    };
    struct Cart {
        const char *name;
        QList<Line> lines;
        const char *discountType;
        const char *discount;
        const char *total; // the lines with tax less the invoice discount
    };
    const Cart carts[] = {
        {"fixed, 15 %", {{50, 15, 1, "0"}, {23, 15, 1, "0"}}, "fixed", "5", "78.95"},
        {"percentage, 15 %", {{10, 15, 1, "0"}}, "percentage", "10", "10.35"},
        {"percentage, no tax", {{12, 0, 3, "0"}}, "percentage", "25", "27.00"},
        {"fixed, 5 %, a line discount", {{20, 5, 2, "1.00"}}, "fixed", "4", "36.00"},
        // 3 x (11.50 - 0.50) + 0.125 x 21.00 (2.63) + 2 x 7.25 = 50.13, less 7.5 % (3.76).
        {"percentage, 15, 5 and 0 %, weighed", {{10, 15, 3, "0.50"}, {20, 5, 0.125, "0"}, {7.25, 0, 2, "0"}}, "percentage", "7.5", "46.37"},
        // 3 x 11.50 + 0.125 x 5.75 (0.72) = 35.22, less 0.22.
        {"fixed, 15 %, weighed", {{10, 15, 3, "0"}, {5, 15, 0.125, "0"}}, "fixed", "0.22", "35.00"},
        {"no invoice discount, 5 %", {{3.33, 5, 3, "0.33"}}, "fixed", "0", "9.51"},
    };
    int id = 0;
    for (const Cart &c : carts) {
        SCOPED_TRACE(c.name);
        PosCartLogic *cart = sale->cart();
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            const Line &l = c.lines[i];
            test::run(cart->addProductToCart(makeProduct(++id, l.base, l.rate)));
            ASSERT_EQ(cart->cartLines().size(), i + 1);
            cart->updateProductQuantity(int(i), l.quantity);
            ASSERT_TRUE(sale->submitLineDiscountDialog(int(i), QString::fromLatin1(l.lineDiscount)));
        }
        ASSERT_TRUE(bar()->applyInvoiceDiscount(QString::fromLatin1(c.discountType), QString::fromLatin1(c.discount)));
        const kit::Decimal subtotal = PosMoney::exact(cart->subtotal()), discount = PosMoney::exact(cart->discountBeforeTax()),
                           tax = PosMoney::exact(cart->taxAmount()), total = PosMoney::exact(cart->finalTotal()),
                           taken = PosMoney::exact(cart->invoiceDiscountAmount());
        ASSERT_EQ(total, cents(c.total));
        ASSERT_EQ(subtotal - discount + tax, total) << "the cart's block";

        server.clearRequests();
        test::run(bar()->payAndComplete(QStringLiteral("cash")));
        ASSERT_EQ(salePosts().size(), 1);
        const kit::Json body = bodyOf(salePosts().first());
        kit::Decimal lines;
        for (const kit::Json &item : body["products"]) {
            kit::Decimal unit = exact(item["unit_price"]);
            if (item.contains("modifier_price"))
                for (const kit::Json &price : item["modifier_price"])
                    unit += exact(price);
            lines += unit.timesToCents(item["quantity"].get<double>());
        }
        EXPECT_EQ(exact(body["total_before_tax"]), lines) << "the sum of the lines' totals without tax";
        EXPECT_EQ(exact(body["total_before_tax"]), subtotal);
        EXPECT_EQ(exact(body["final_total"]), total) << "the total the cart shows";
        EXPECT_EQ(exact(body["tax_amount"]), tax);

        // The sale as the server recorded it: its block, and the full receipt in both layouts.
        ASSERT_TRUE(sale->history()->selectedSale());
        const PosSaleModel recorded = *sale->history()->selectedSale();
        ASSERT_EQ(recorded.id, 77);
        const PosSaleModel::TotalsBlock block = recorded.totalsBlock();
        EXPECT_EQ(PosMoney::exact(block.beforeTax), subtotal);
        EXPECT_EQ(PosMoney::exact(block.discount), discount);
        EXPECT_EQ(PosMoney::exact(block.tax), tax);
        EXPECT_EQ(PosMoney::exact(block.total), total);
        for (const bool bilingual : {false, true}) {
            SCOPED_TRACE(bilingual ? "full receipt, bilingual" : "full receipt, Arabic");
            HighFidelityReceiptParams params;
            params.sale = recorded;
            params.templateMode = bilingual ? QStringLiteral("arabic_english") : QStringLiteral("arabic");
            const QStringList printed = printtest::texts(HighFidelityReceiptTemplate::build(params, 80));
            const auto row = [&](const char *key, const char *arabic) {
                return bilingual ? printedAfter(printed, QString::fromUtf8(arabic), true)
                                 : printedAfter(printed, MyTranslation::tr(QString::fromLatin1(key)) + QStringLiteral(":"));
            };
            const std::optional<kit::Decimal> first = row("total_before_tax", "المجموع بدون الضريبة");
            const std::optional<kit::Decimal> off = row("total_discount", "الخصم");
            const std::optional<kit::Decimal> taxed = row("vat_tax", "الضريبة");
            const std::optional<kit::Decimal> last = row("grand_total_inc_tax", "الإجمالي شامل الضريبة");
            ASSERT_TRUE(first && last);
            EXPECT_EQ(*first, subtotal);
            EXPECT_EQ(off.value_or(kit::Decimal()), discount);
            EXPECT_EQ(taxed.value_or(kit::Decimal()), tax);
            EXPECT_EQ(*first - off.value_or(kit::Decimal()) + taxed.value_or(kit::Decimal()), *last) << printed.join('\n').toStdString();
            EXPECT_EQ(*last, total);
        }

        // The compact receipt: each line at its price with tax, less the discount with tax, is the
        // total, and its block adds up to it.
        ASSERT_TRUE(sale->printing()->lastPrintSnapshot());
        const QStringList compact =
            printtest::texts(CashierReceiptTemplate::build(pos_print::cashierReceiptDocument(*sale->printing()->lastPrintSnapshot()), 80));
        kit::Decimal rows;
        for (const QString &text : compact) {
            const QStringList figures = QString(text).remove(QChar(0x200E)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (figures.size() == 3 && kit::Decimal::fromText(figures[0]) && kit::Decimal::fromText(figures[2]))
                rows += kit::Decimal::fromText(figures[2]).value();
        }
        EXPECT_EQ(rows - taken, total) << "the lines with tax less the discount";
        const std::optional<kit::Decimal> before = printedAfter(compact, QStringLiteral("الإجمالي قبل الضريبة:"));
        const std::optional<kit::Decimal> off = printedAfter(compact, QStringLiteral("الخصم:"));
        const std::optional<kit::Decimal> taxed = printedAfter(compact, QStringLiteral("ضريبة القيمة المضافة 15%:"));
        const std::optional<kit::Decimal> net = printedAfter(compact, QStringLiteral("صافي الفاتورة:"));
        ASSERT_TRUE(before && taxed && net);
        EXPECT_EQ(*before - off.value_or(kit::Decimal()) + *taxed, *net);
        EXPECT_EQ(*net, total);
        ASSERT_TRUE(cart->cartLines().isEmpty()) << "sold";
    }
}

} // namespace
