// Cost of the sales list: one keystroke in its search field over 1,000 loaded sales with both
// day bounds set (the filter pass and the shown rows following it), and a page of 20 sales
// appended to 100 and to 1,000 loaded ones with the shown rows following. A keystroke must
// stay below an eighth of a 60 Hz frame (2 ms); appending must not grow with what is loaded.
#include "app/modules/pos/sale/controllers/history/pos_visible_sales.h"
#include "app/modules/pos/sale/controllers/history/pos_history_logic.h"
#include "kit/container.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

PosSaleModel sale(int i)
{
    PosSaleModel s;
    s.id = i;
    s.invoiceNo = QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0'));
    s.status = i % 5 == 0 ? QStringLiteral("draft") : QStringLiteral("final");
    s.paymentStatus = i % 3 == 0 ? QStringLiteral("due") : QStringLiteral("paid");
    s.transactionDate = QDateTime(QDate(2025, 1, 1).addDays(i % 90), QTime(10, 30));
    s.finalTotal = 10 + i % 100;
    PosCustomerModel customer;
    customer.id = i % 40;
    customer.name = QStringLiteral("Customer %1").arg(i % 40);
    customer.mobile = QStringLiteral("05500%1").arg(i % 40, 3, 10, QLatin1Char('0'));
    s.contact = customer;
    return s;
}

QList<PosSaleModel> sales(int first, int count)
{
    QList<PosSaleModel> out;
    for (int i = first; i < first + count; ++i)
        out << sale(i);
    return out;
}

void BM_SearchKeystrokeOverLoadedSales(benchmark::State &state)
{
    kit::Container container;
    PosHistoryLogic controller(container);
    for (int page = 0; page < 50; ++page)
        controller.takeSalesPage(sales(page * 20 + 1, 20), page + 1);
    PosVisibleSalesModel visible;
    visible.setHistory(&controller);
    controller.setStartDateFilter(QStringLiteral("2025-01-15"));
    controller.setEndDateFilter(QStringLiteral("2025-03-15"));
    const QString texts[] = {QStringLiteral("inv-00"), QStringLiteral("inv-001"), QStringLiteral("customer 1"), QString()};
    int next = 0;
    for (auto _ : state) {
        controller.setSalesSearchText(texts[next++ % 4]);
        benchmark::DoNotOptimize(visible.rowCount());
    }
}
BENCHMARK(BM_SearchKeystrokeOverLoadedSales)->Unit(benchmark::kMicrosecond);

void BM_AppendAPageOfSales(benchmark::State &state)
{
    const int loaded = int(state.range(0));
    kit::Container container;
    PosHistoryLogic controller(container);
    PosVisibleSalesModel visible;
    visible.setHistory(&controller);
    controller.setSalesSearchText(QStringLiteral("inv"));
    for (int page = 0; page < loaded / 20; ++page)
        controller.takeSalesPage(sales(page * 20 + 1, 20), page + 1);
    auto *list = static_cast<kit::RecordListModel<PosSaleModel> *>(controller.salesListModel());
    const QList<PosSaleModel> next = sales(loaded + 1, 20);
    for (auto _ : state) {
        controller.takeSalesPage(next, loaded / 20 + 1);
        benchmark::DoNotOptimize(visible.rowCount());
        state.PauseTiming();
        while (list->size() > loaded)
            list->removeAt(list->size() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendAPageOfSales)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
