// Cost of one scanned code: its product found by exact code in a loaded catalogue of 500 and
// 5,000 products, added to a cart of 100 lines (merged into its line) with the totals. It must
// stay far below a frame (16 ms), and the lookup must not grow with the catalogue.
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/catalogue/controllers/pos_product_code_index.h"
#include "kit/container.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

PosProductModel product(int i)
{
    PosProductModel p;
    p.id = i;
    p.productId = 500 + i;
    p.variationId = i;
    p.name = QStringLiteral("Product %1").arg(i);
    p.sku = QStringLiteral("SKU-%1").arg(i);
    p.barcode = QStringLiteral("62%1").arg(i, 10, 10, QLatin1Char('0'));
    p.sellingPrice = 10 + i % 90;
    p.taxRate = 15;
    p.taxId = 1;
    p.sellingPriceIncTax = p.sellingPrice * 1.15;
    return p;
}

void BM_ScannedCodeIntoCart(benchmark::State &state)
{
    const int catalogueSize = int(state.range(0));
    QList<PosProductModel> catalogue;
    for (int i = 0; i < catalogueSize; ++i)
        catalogue << product(i);
    PosProductCodeIndex index;
    index.rebuild(catalogue);
    kit::Container container;
    PosCartLogic cart(container);
    for (int i = 0; i < 100; ++i)
        QCoro::waitFor(cart.addProductToCart(catalogue.at(i * (catalogueSize / 100))));
    // A code near the end of the catalogue, whose product already has a line.
    const int scanned = 99 * (catalogueSize / 100);
    const QString code = QStringLiteral("62%1").arg(scanned, 10, 10, QLatin1Char('0'));
    for (auto _ : state) {
        const std::optional<PosProductModel> found = index.find(code);
        QCoro::waitFor(cart.addProductToCart(*found));
        benchmark::DoNotOptimize(cart.finalTotal());
    }
    state.counters["lines"] = double(cart.cartLines().size());
}
BENCHMARK(BM_ScannedCodeIntoCart)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_CodeLookupOnly(benchmark::State &state)
{
    QList<PosProductModel> catalogue;
    for (int i = 0; i < int(state.range(0)); ++i)
        catalogue << product(i);
    PosProductCodeIndex index;
    index.rebuild(catalogue);
    const QString code = QStringLiteral("SKU-%1").arg(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.find(code));
}
BENCHMARK(BM_CodeLookupOnly)->Arg(500)->Arg(5000)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
