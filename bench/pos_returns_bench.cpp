// What a return against an invoice reads of the server when its answer is lost, against a
// loopback server listing 5,000 earlier returns of other sales (newest first): the return sent,
// its answer lost, then pressed again, which looks for it first (found recorded, or not recorded
// and sent once more). The counters are the requests one such return makes, per kind: pages of
// the returns list, reads of the sale's own lines, and every request; they must not grow with the
// shop's history.
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/record_book.h"
#include "support/returns_server.h"
#include "support/test_env.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEarlierReturns = 5000;

// state.range(0): 1 when the return was recorded before its answer was lost.
void BM_ReturnLostAndLookedForAmongManyReturns(benchmark::State &state)
{
    const bool recorded = state.range(0) != 0;
    test::LoopbackServer server;
    test::AppEnvironment env(server.baseUrl());
    env.prefs().setInt(QStringLiteral("employee_id"), 7);
    test::ReturnsServer shop(server);
    test::VirtualTime time;
    qsizetype pages = 0;
    qsizetype saleReads = 0;
    qsizetype requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shop.reset();
        shop.seedOtherReturns(kEarlierReturns, false);
        PosReturnController screen{kit::Container::instance()};
        test::run(screen.validateReturn(QStringLiteral("INV-77")));
        screen.updateReturnQuantity(31, 1);
        server.clearRequests();
        state.ResumeTiming();

        shop.nextReturn(recorded, test::lostAnswer(test::Loss::gateway504));
        test::run(screen.processReturn(77));
        time.advance(60 * 1000);
        shop.nextReturn(true, std::nullopt);
        benchmark::DoNotOptimize(test::run(screen.processReturn(77)));

        state.PauseTiming();
        for (const test::RecordedRequest &request : server.requests()) {
            ++requests;
            if (request.method == QLatin1String("GET") && request.path == QLatin1String("/api/pos/v1/sell-returns"))
                ++pages;
            else if (request.method == QLatin1String("GET") && request.path.startsWith(QLatin1String("/api/pos/v1/sales/validate-return/")))
                ++saleReads;
        }
        state.ResumeTiming();
    }
    state.counters["returns_pages_read"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
    state.counters["sale_reads"] = benchmark::Counter(double(saleReads), benchmark::Counter::kAvgIterations);
    state.counters["requests"] = benchmark::Counter(double(requests), benchmark::Counter::kAvgIterations);
    state.SetLabel(recorded ? "recorded, found" : "not recorded, sent again");
}
BENCHMARK(BM_ReturnLostAndLookedForAmongManyReturns)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
