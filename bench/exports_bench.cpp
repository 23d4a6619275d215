// Exports: a 10,000-row ledger workbook from the sheet model to the file (should stay under
// 1 s, linear in the rows, memory flat in constant-memory mode), and a 200-line A4 tax
// invoice to PDF bytes with both passes (under 300 ms).
#include "app/core/services/excel_export_service.h"
#include "app/core/services/pdf_generator_service.h"
#include "bench_main.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

void BM_LedgerWorkbook(benchmark::State &state)
{
    QList<LedgerEntry> entries;
    for (int i = 0; i < state.range(0); ++i) {
        LedgerEntry e;
        e.id = i;
        e.date = QDateTime(QDate(2025, 1, 1).addDays(i % 365), QTime(9, 0));
        e.type = i % 2 ? QStringLiteral("credit") : QStringLiteral("debit");
        e.reference = QStringLiteral("REF-%1").arg(i);
        e.note = QStringLiteral("monthly settlement");
        e.amount = 125.75 + i;
        e.addedBy = QStringLiteral("Sara");
        entries << e;
    }
    QTemporaryDir dir;
    ExcelExportService excel;
    excel.setOutputDirectory(dir.path());
    for (auto _ : state) {
        const std::optional<QString> path = excel.exportLedger(QStringLiteral("Cash"), entries, QDate(2025, 1, 1), QDate(2025, 12, 31), 2500.0, 3500.0);
        if (!path)
            state.SkipWithError("the workbook was not written");
        benchmark::DoNotOptimize(path);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LedgerWorkbook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_InvoicePdfA4(benchmark::State &state)
{
    kit::Json items = kit::Json::array();
    for (int i = 0; i < state.range(0); ++i)
        items.push_back({{"name", "Fresh Milk 1L"}, {"quantity", 2.0}, {"unitPriceExTax", 20.0}, {"unitDiscountAmount", 1.0},
                         {"netUnitPriceExTax", 19.0}, {"unitTaxAmount", 2.85}, {"finalUnitPriceIncTax", 21.85}, {"lineTotal", 43.7}});
    const kit::Json map = {{"items", items}, {"subtotal", 100.0}, {"discount", 5.0}, {"tax", 14.25}, {"grandTotal", 109.25}};
    for (auto _ : state) {
        PdfGeneratorService generator(map, PdfPageFormat::a4());
        const QByteArray bytes = generator.generateInvoicePdf();
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_InvoicePdfA4)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
