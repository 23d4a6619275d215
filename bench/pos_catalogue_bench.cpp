// Cost of the cashier catalogue: a page of 5,000 products read from the server's JSON into
// the controller and its shown list, and one keystroke in the grid's field at 500, 1,000 and
// 5,000 loaded products (the code lookup that misses, the search and category filter over
// the page, and the shown list following it by rows). A keystroke must stay well below a
// frame and grow no faster than the page.
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "kit/container.h"
#include "kit/json.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

kit::Json productJson(int i)
{
    return {{"id", i},
            {"product_id", 100000 + i},
            {"variation_id", i},
            {"name", "Product " + std::to_string(i) + (i % 7 == 0 ? " cola" : " tea")},
            {"sku", "SKU-" + std::to_string(i)},
            {"barcode", std::to_string(6000000 + i)},
            {"selling_price", 10 + i % 50},
            {"selling_price_inc_tax", 11.5 + i % 50},
            {"qty_available", i % 30},
            {"enable_stock", 1},
            {"category", {{"id", 1 + i % 12}, {"name", "Category"}}},
            {"brand", {{"id", 1 + i % 5}, {"name", "Brand"}}}};
}

QList<PosProductModel> page(int size)
{
    QList<PosProductModel> products;
    for (int i = 1; i <= size; ++i)
        products << *PosProductModel::fromJson(productJson(i));
    return products;
}

void BM_CatalogueReplyIntoControllerAndModel(benchmark::State &state)
{
    kit::Json reply = kit::Json::array();
    for (int i = 1; i <= 5000; ++i)
        reply.push_back(productJson(i));
    const std::string text = reply.dump();
    kit::Container container;
    PosProductController controller(container);
    for (auto _ : state) {
        const kit::Json parsed = kit::Json::parse(text);
        QList<PosProductModel> products;
        products.reserve(qsizetype(parsed.size()));
        for (const kit::Json &item : parsed)
            products << *PosProductModel::fromJson(item);
        controller.takeLoadedProducts(std::move(products));
        benchmark::DoNotOptimize(controller.filteredProducts().size());
        state.PauseTiming();
        controller.takeLoadedProducts({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatalogueReplyIntoControllerAndModel)->Unit(benchmark::kMillisecond);

void BM_KeystrokeFilter(benchmark::State &state)
{
    const int size = int(state.range(0));
    kit::Container container;
    PosProductController controller(container);
    const QList<PosProductModel> products = page(size);
    controller.filterByCategory(3);
    controller.takeLoadedProducts(products);
    const QString texts[] = {QStringLiteral("co"), QStringLiteral("col")};
    int turn = 0;
    for (auto _ : state) {
        const QString &text = texts[turn++ % 2];
        benchmark::DoNotOptimize(controller.findLoadedByCode(text));
        controller.searchProducts(text);
        controller.takeLoadedProducts(products);
        benchmark::DoNotOptimize(controller.filteredProducts().size());
    }
    state.SetComplexityN(size);
}
BENCHMARK(BM_KeystrokeFilter)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
