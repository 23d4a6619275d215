// Throughput of the POS records: reading a catalogue reply of 5,000 products and a sales
// page of 1,000 sales (with lines and payments) from their JSON text, and writing 1,000
// sale requests to JSON text. Reports MB/s (bytes of JSON text) and records/s.
//
// The product reader's debug lines are switched off, as in a release run; what is
// measured is parsing and reading.
#include "app/data/models/pos/pos_cart_item.h"
#include "app/data/models/pos/pos_product_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/models/pos/sale_request_model.h"
#include "kit/json.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// These counts size the built texts and also serve as the expected number of records and the items
// reported, so changing one keeps data, check and rate in step.
constexpr int kProducts = 5000;
constexpr int kSales = 1000;
constexpr int kLinesPerSale = 3;
constexpr int kPaymentsPerSale = 2;
constexpr int kRequests = 1000;

// Prices and ids come as the server sends them: many numbers as text.
kit::Json product(int i)
{
    kit::Json p = kit::Json::object();
    p["id"] = 1000 + i;
    p["product_id"] = 500 + i;
    p["variation_id"] = 1000 + i;
    p["name"] = "منتج رقم " + std::to_string(i);
    p["name_en"] = "Product " + std::to_string(i);
    p["sku"] = "SKU-" + std::to_string(i);
    // The barcode has 13 digits, more than a 32-bit int holds, so the sum is made in long long: i
    // = 7 gives "6281000000007".
    p["barcode"] = std::to_string(6281000000000LL + i);
    p["sell_price"] = std::to_string(10 + i % 90) + ".0000";
    // Integer division drops the fraction and a fixed .5 is appended, so the taxed price is only
    // near 15 % over the base: a base of 10 gives 1150 / 100 = 11, written "11.5000", and a base
    // of 15 gives 17, written "17.5000".
    p["sell_price_inc_tax"] = std::to_string((10 + i % 90) * 115 / 100) + ".5000";
    // Every third product has neither tax id nor rate, which takes the reader through its null
    // case too. Both arms are wrapped in kit::Json because the conditional needs one common type.
    p["tax_id"] = i % 3 == 0 ? kit::Json(nullptr) : kit::Json(1);
    p["tax_rate"] = i % 3 == 0 ? kit::Json(nullptr) : kit::Json("15.00");
    p["qty_available"] = std::to_string(i % 40) + ".0000";
    p["enable_stock"] = i % 2;
    p["product_type"] = "single";
    p["image_url"] = "https://example.invalid/img/" + std::to_string(i) + ".png";
    p["category"] = {{"id", i % 25}, {"name", "Category " + std::to_string(i % 25)}};
    p["brand_id"] = i % 12;
    p["brand"] = "Brand " + std::to_string(i % 12);
    p["unit"] = {{"id", 1}, {"name", "Piece"}};
    p["cost_price"] = "7.2500";
    p["final_cost_price"] = "7.2500";
    p["settings"] = {{"manage_stock", i % 2}, {"allow_overselling", 0}};
    kit::Json modifiers = kit::Json::array();
    // Every fifth product carries one group of three options and the others an empty array.
    // saleRequests later takes its chosen options from this group.
    if (i % 5 == 0) {
        kit::Json variations = kit::Json::array();
        for (int v = 0; v < 3; ++v)
            variations.push_back({{"id", 90 + v}, {"name", "Option " + std::to_string(v)}, {"sell_price", "2.0000"}});
        modifiers.push_back({{"id", 7}, {"name", "Extras"}, {"variations", variations}});
    }
    p["modifiers"] = modifiers;
    // Every seventh product has a discount, the rest an explicit null. Products whose number
    // divides by 35, such as 0 and 35, have both options and a discount.
    p["discount"] = i % 7 == 0 ? kit::Json{{"id", 3}, {"name", "Promo"}, {"type", "fixed"}, {"amount", "1.5"}} : kit::Json(nullptr);
    return p;
}

// The amounts are the same in every sale and agree with each other: 100 before tax plus 15 tax is
// 115, and the two payments of 57.50 add up to it. Changing the number of lines or payments breaks
// that agreement unless the amounts follow.
kit::Json sale(int i)
{
    kit::Json s = kit::Json::object();
    s["id"] = 70000 + i;
    s["invoice_no"] = "INV-" + std::to_string(70000 + i);
    s["status"] = "final";
    s["payment_status"] = "paid";
    s["transaction_date"] = "2024-03-05 14:03:07";
    s["final_total"] = "115.0000";
    s["total_before_tax"] = "100.0000";
    s["tax_amount"] = "15.0000";
    s["discount_amount"] = "0.0000";
    s["discount_type"] = "fixed";
    s["contact"] = {{"id", 1}, {"contact_id", "CO0001"}, {"name", "Walk-In Customer"}, {"balance", "0.0000"}};
    s["location"] = {{"id", 1}, {"name", "Main branch"}, {"tax_number", "300000000000003"}};
    kit::Json lines = kit::Json::array();
    for (int l = 0; l < kLinesPerSale; ++l) {
        // Line ids leave room for ten lines a sale before they run into the next sale's: sale 4
        // uses 40, 41 and 42. Only the first line has a modifier, so filled and empty arrays both
        // get read.
        lines.push_back({{"id", i * 10 + l},
                         {"transaction_id", 70000 + i},
                         {"product", {{"id", 500 + l}, {"name", "Item " + std::to_string(l)}, {"sku", "SKU"},
                                      {"brand", {{"name", "Nova"}}}, {"unit", {{"name", "Piece"}, {"short_name", "pc"}}}}},
                         {"variation", {{"id", 1000 + l}, {"name", "DUMMY"}}},
                         {"quantity", "1.0000"},
                         {"unit_price", "33.3333"},
                         {"unit_price_inc_tax", "38.3333"},
                         {"item_tax", "5.0000"},
                         {"tax_id", 1},
                         {"line_discount_type", "fixed"},
                         {"line_discount_amount", "0.0000"},
                         {"unit_price_before_discount", "33.3333"},
                         {"modifiers", l == 0 ? kit::Json::array({{{"id", 91}, {"name", "Cheese"}, {"quantity", "1"},
                                                                    {"unit_price", "2"}, {"line_total", "2"}}})
                                              : kit::Json::array()}});
    }
    s["sell_lines"] = lines;
    kit::Json payments = kit::Json::array();
    for (int p = 0; p < kPaymentsPerSale; ++p)
        payments.push_back({{"id", i * 10 + p}, {"amount", "57.5000"}, {"method", p == 0 ? "cash" : "card"},
                            {"paid_on", "2024-03-05 14:03:07"}, {"is_return", 0}, {"account_id", p == 0 ? 3 : 4}});
    s["payment_lines"] = payments;
    s["created_by"] = {{"id", 2}, {"name", "cashier"}};
    s["created_at"] = "2024-03-05T11:03:07.000000Z";
    s["updated_at"] = "2024-03-05T11:03:07.000000Z";
    s["is_direct_sale"] = 0;
    s["is_suspend"] = 0;
    s["res_table_id"] = nullptr;
    s["res_waiter_id"] = nullptr;
    return s;
}

// The text is built on the first call and kept for the life of the program. The library may call a
// benchmark function several times while it looks for a suitable iteration count, and those calls
// share the one text instead of building 5,000 products again.
const std::string &catalogueText()
{
    static const std::string text = [] {
        kit::Json data = kit::Json::array();
        for (int i = 0; i < kProducts; ++i)
            data.push_back(product(i));
        return kit::Json{{"success", true}, {"data", data}}.dump();
    }();
    return text;
}

// Built once and shared in the same way as the catalogue text. The last_page of 9 is only
// metadata; the data array holds a single page of sales.
const std::string &salesPageText()
{
    static const std::string text = [] {
        kit::Json data = kit::Json::array();
        for (int i = 0; i < kSales; ++i)
            data.push_back(sale(i));
        return kit::Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 9}}}}.dump();
    }();
    return text;
}

// Each pass parses the whole text anew and reads every element into a record, so the reported rate
// covers both steps, along with freeing the JSON tree and the records at the end of the pass.
void BM_ReadCatalogue(benchmark::State &state)
{
    const std::string &text = catalogueText();
    for (auto _ : state) {
        const kit::Json reply = kit::Json::parse(text);
        std::vector<PosProductModel> products;
        // Reserving up front keeps the vector from growing and moving its records while the reader
        // is being timed.
        products.reserve(kProducts);
        for (const kit::Json &element : reply["data"])
            if (auto p = PosProductModel::fromJson(element))
                products.push_back(std::move(*p));
        // Elements that do not read are left out above, which would make a pass look faster than
        // it is. The count turns such a loss into a reported error.
        if (products.size() != std::size_t(kProducts))
            state.SkipWithError("a product failed to read");
        benchmark::DoNotOptimize(products.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kProducts);
}

void BM_ReadSalesPage(benchmark::State &state)
{
    const std::string &text = salesPageText();
    for (auto _ : state) {
        const kit::Json reply = kit::Json::parse(text);
        std::vector<PosSaleModel> sales;
        sales.reserve(kSales);
        for (const kit::Json &element : reply["data"])
            if (auto s = PosSaleModel::fromJson(element))
                sales.push_back(std::move(*s));
        // As with the catalogue, a short count means that less work was timed than the rate below
        // claims.
        if (sales.size() != std::size_t(kSales))
            state.SkipWithError("a sale failed to read");
        benchmark::DoNotOptimize(sales.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSales);
}

// Sale requests as the sale engine builds them: items from cart lines, two payments.
std::vector<SaleRequest> saleRequests()
{
    std::vector<SaleRequest> requests;
    requests.reserve(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        SaleRequest r;
        r.locationId = 1;
        r.contactId = 1 + i % 50;
        for (int l = 0; l < kLinesPerSale; ++l) {
            // Each line takes a product of its own: request 1 uses products 3, 4 and 5. The result
            // is dereferenced directly, so product() must keep giving JSON the reader accepts.
            const auto p = PosProductModel::fromJson(product(i * kLinesPerSale + l));
            // Only products whose number divides by 5 have options, and the first two of their
            // three are chosen; the other lines go out with none.
            QList<PosModifierVariation> options;
            if (!p->modifiers.isEmpty())
                options = p->modifiers.first().variations.mid(0, 2);
            PosCartItem line(*p, p->sellingPrice, 1 + l, l == 1 ? 1.5 : 0, options);
            r.products << SaleRequestItem::fromCartItem(line);
            r.totalBeforeTax += line.lineTotal();
            r.finalTotal += line.unitPriceIncTax() * line.quantity();
        }
        // The tax is the difference of the two sums, so total before tax plus tax comes to the
        // final total whatever the lines hold.
        r.taxAmount = r.finalTotal - r.totalBeforeTax;
        r.discountType = "fixed";
        // The payments are two halves of the final total. One has no value in its last field and
        // the other has a text, so both forms are written.
        r.payment << SaleRequestPayment{"cash", 3, r.finalTotal / 2, "2024-03-05T14:03:07.000", std::nullopt}
                  << SaleRequestPayment{"card", 4, r.finalTotal / 2, "2024-03-05T14:03:07.000", "terminal 2"};
        // A quarter of the requests carry an Arabic note, which puts text outside ASCII through
        // the writer.
        if (i % 4 == 0)
            r.additionalNotes = QStringLiteral("بدون بصل");
        requests.push_back(r);
    }
    return requests;
}

void BM_WriteSaleRequests(benchmark::State &state)
{
    // The requests are prepared outside the loop, leaving only toJson and dump in the measured
    // time.
    const std::vector<SaleRequest> requests = saleRequests();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const SaleRequest &r : requests) {
            const std::string text = r.toJson().dump();
            // The size is known only once a text is written, so the bytes add up across all
            // passes. The total is therefore reported as it stands, without the multiplication by
            // iterations that the two readers need.
            bytes += int64_t(text.size());
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRequests);
}

} // namespace

// No argument is passed to these three, since the constants at the top fix their sizes.
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSalesPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSaleRequests)->Unit(benchmark::kMillisecond);

// The default QCoreApplication is enough here, as nothing lays out text.
int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
