// The contact statement: 10,000 transactions in 5 currencies converted into one with the
// figures of its table (under 20 ms), and the statement PDF written (under 3 s; 1,000 rows in
// at most an eighth of that).
#include "app/core/services/customer_statement_pdf_service.h"
#include "bench_main.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// The order matters to transactions(), which picks by i % 5: row 0 is in SAR, row 1 in USD, row 5
// in SAR again.
const QStringList kCurrencies{QStringLiteral("SAR"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("YER"), QStringLiteral("AED")};
// SAR has no entry, being the currency that both benchmarks convert into.
const QMap<QString, double> kRates{{QStringLiteral("USD"), 0.2667}, {QStringLiteral("EUR"), 0.245}, {QStringLiteral("YER"), 66.7},
                                   {QStringLiteral("AED"), 0.979}};

// Makes rows that are the same in every run, mixing the cases by remainder: every third has no
// note, debt and credit alternate, and amounts run from 10.5 to 106.5. Row 7, for example, is a
// credit of 17.5 EUR with a note; row 6 is a debt of 16.5 USD without one.
QList<StatementRow> transactions(int count)
{
    QList<StatementRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows << StatementRow{i, QStringLiteral("2026-03-05T08:00:00.000000Z"),
                             i % 3 ? std::optional<QString>(QStringLiteral("دفعة شهر مارس")) : std::nullopt,
                             i % 2 ? QStringLiteral("credit") : QStringLiteral("debt"), 10.5 + i % 97, kCurrencies.at(i % 5)};
    return rows;
}

// Times the conversion and the table together, since the table is built from the converted rows
// and their final balance. The source rows and balances are made once, outside the loop.
void BM_StatementConversionAndFigures(benchmark::State &state)
{
    const QList<StatementRow> rows = transactions(int(state.range(0)));
    const QList<QPair<QString, double>> balances{{"SAR", 150}, {"USD", -20.5}, {"EUR", 12}, {"YER", 3000}, {"AED", 7}};
    for (auto _ : state) {
        const ConvertedStatement converted = convertStatement(balances, rows, QStringLiteral("SAR"), kRates);
        const StatementTable table = statementTable(converted.transactions, converted.finalBalance);
        benchmark::DoNotOptimize(table.rows.size());
    }
}
BENCHMARK(BM_StatementConversionAndFigures)->Arg(10000)->Unit(benchmark::kMillisecond);

// The conversion is done once before the loop, so only the writing of the document is timed. All
// iterations write into one temporary directory, which is removed with its contents when the
// function ends.
void BM_StatementPdf(benchmark::State &state)
{
    const ConvertedStatement converted = convertStatement({{"SAR", 150}}, transactions(int(state.range(0))), QStringLiteral("SAR"), kRates);
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString path = CustomerStatementPdfService::generateSingleCurrency(QStringLiteral("مؤسسة النور"), QStringLiteral("+966501234567"),
                                                                                 QStringLiteral("SAR"), converted.transactions,
                                                                                 converted.finalBalance, dir.path());
        benchmark::DoNotOptimize(path.size());
    }
}
BENCHMARK(BM_StatementPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// Sets the platform before the application exists, replacing any value from the environment,
// unlike a default that gives way to it.
int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
