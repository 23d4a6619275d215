// Cost of one cart edit: a quantity change on a line of a cart of 1, 100 and 1,000 lines,
// with the line's recomputation, the lines model's change report and the cart totals with a
// percentage invoice discount. The lines carry the starting discounts their rules gave them.
// One edit must stay far below a frame (16 ms) and grow no faster than the number of lines.
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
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
    p.sellingPrice = 10 + i % 90;
    if (i % 3 != 0) {
        p.taxRate = 15;
        p.taxId = 1;
    }
    p.sellingPriceIncTax = p.sellingPrice * (p.taxRate ? 1.15 : 1.0);
    return p;
}

void BM_CartQuantityEdit(benchmark::State &state)
{
    const int lines = int(state.range(0));
    kit::Container container;
    PosCartLogic cart(container);
    for (int i = 0; i < lines; ++i) {
        QCoro::waitFor(cart.addProductToCart(product(i)));
        if (i % 4 == 0)
            cart.applyLineDiscount(i, 1.5); // what a fixed rule starts a line with
    }
    cart.applyOverallDiscount(QStringLiteral("percentage"), 10);
    const int edited = lines / 2;
    double quantity = 1;
    for (auto _ : state) {
        quantity = quantity >= 9 ? 1 : quantity + 1;
        cart.updateProductQuantity(edited, quantity);
        benchmark::DoNotOptimize(cart.finalTotal());
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_CartQuantityEdit)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
