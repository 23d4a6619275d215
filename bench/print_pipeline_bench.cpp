// Cost of printing on the raster road, from the record to the ESC/POS bytes, without the
// transport: the full Arabic receipt of a sale at 80 mm (template, render, one-bit step,
// bands) at 10, 30 and 100 lines, and a kitchen ticket. A receipt of 30 lines is about
// 0.6 s of paper at a thermal printer's speed; the pipeline should stay under 5 % of that
// (25 ms), and grow in proportion to the lines.
#include "app/core/localization/my_translation.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

// Builds the receipt's sale by way of JSON and PosSaleModel::fromJson. The result is dereferenced
// unchecked, so the literals must stay ones that the model accepts. Only the sell lines grow with
// the argument: the totals and the two payments (1000 + 150 = 1150) stay the same at 10 and at 100
// lines.
PosSaleModel arabicSale(int lines)
{
    kit::Json sale = kit::Json::parse(R"({"id": 1, "invoice_no": "INV-2024-000123", "transaction_date": "2024-03-05 10:07:00",
        "final_total": 1150, "total_before_tax": 1000, "tax_amount": 150, "discount_amount": 10,
        "status": "final", "payment_status": "paid",
        "business": {"id": 1, "name": "مقهى", "tax_number_1": "312345678900003"},
        "location": {"id": 1, "name": "فرع العليا"},
        "contact": {"id": 1, "name": "عميل تجريبي", "mobile": "0500000000"},
        "invoice_note": "بضاعة مباعة لا ترد ولا تستبدل بعد 3 أيام",
        "payment_lines": [{"amount": 1000, "method": "cash", "note": "دفعة"}, {"amount": 150, "method": "card"}]})");
    kit::Json sellLines = kit::Json::array();
    for (int i = 0; i < lines; ++i) {
        kit::Json line = kit::Json::parse(R"({"product": {"name": "قهوة عربية بالهيل مع حليب", "sku": "C1", "unit": "كوب"},
            "variation": {"name": "كبير"}, "quantity": 2, "unit_price_inc_tax": 34.5, "line_total": 69})");
        // Each line gets a product id of its own, counted from 1; name, quantity and price (2 x
        // 34.5 = 69) are the same for all, so each line adds the same content.
        line["product"]["id"] = i + 1;
        sellLines.push_back(std::move(line));
    }
    sale["sell_lines"] = std::move(sellLines);
    return *PosSaleModel::fromJson(sale);
}

// Times the four steps from the sale to the bytes: template, render, thermal preparation and
// raster encoding. The sale, the logo, the service and the renderer are made before the loop and
// stay out of the figure.
void BM_ReceiptToEscPos(benchmark::State &state)
{
    const int lines = int(state.range(0));
    HighFidelityReceiptParams params;
    params.sale = arabicSale(lines);
    params.templateMode = QStringLiteral("arabic");
    params.address = QStringLiteral("الرياض - حي العليا");
    params.cashierName = QStringLiteral("أحمد");
    KotPrintingService service;
    // Without a logo the run goes on with a null image instead of failing.
    params.logo = service.loadAssetImage().value_or(QImage());
    const RasterReceiptRenderer renderer;
    // Declared outside the loop so that the size from the last iteration is still there for the
    // counter below.
    qint64 bytes = 0;
    for (auto _ : state) {
        const QList<PrintLine> printLines = HighFidelityReceiptTemplate::build(params, 80);
        const QImage prepared = KotPrintingService::prepareForThermal(renderer.render(printLines, 80));
        const QByteArray escpos = service.rasterBytes(prepared, 80, 2);
        bytes = escpos.size();
        benchmark::DoNotOptimize(escpos.data());
    }
    // Hands the line count to the library, which needs it for the linear fit asked for by
    // Complexity(oN) at the registration.
    state.SetComplexityN(lines);
    state.counters["escpos_kB"] = double(bytes) / 1024;
}

// The same steps for a fixed ticket of six items with quantities 1, 2, 3, 1, 2, 3. The argument
// chooses the template and not a size: 0 is Arabic alone, 1 is Arabic with English.
void BM_KitchenTicketToEscPos(benchmark::State &state)
{
    KitchenTicketDocument params;
    for (int i = 0; i < 6; ++i)
        params.items << KitchenTicketItem{QStringLiteral("برجر لحم مشوي"), QStringLiteral("Grilled beef burger"),
                                          {QStringLiteral("جبن إضافي")}, double(1 + i % 3)};
    params.title = QStringLiteral("طلب مطبخ");
    params.invoiceNo = QStringLiteral("INV-2024-000123");
    params.tableName = QStringLiteral("T4");
    params.waiterName = QStringLiteral("سالم");
    params.receiptTemplate = state.range(0) ? QStringLiteral("arabic_english") : QStringLiteral("arabic");
    KotPrintingService service;
    const RasterReceiptRenderer renderer;
    for (auto _ : state) {
        const QList<PrintLine> printLines = KotTicketTemplate::build(params, 80);
        const QImage prepared = KotPrintingService::prepareForThermal(renderer.render(printLines, 80));
        benchmark::DoNotOptimize(service.rasterBytes(prepared, 80, 2).data());
    }
}

} // namespace

BENCHMARK(BM_ReceiptToEscPos)->Arg(10)->Arg(30)->Arg(100)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenTicketToEscPos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // QGuiApplication reads the platform while it is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes the Qt options out of argv before the benchmark library parses what is left.
    QGuiApplication app(argc, argv);
    // Debug messages would otherwise be written inside the timed loops.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    kit::Translations translations;
    MyTranslation::install(translations);
    // Set before any benchmark runs, as the locale is state shared by all of them.
    translations.setLocale(QStringLiteral("ar"));
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; a leftover, such as a mistyped flag, ends the
    // program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MyTranslation::uninstall(translations);
    return 0;
}
