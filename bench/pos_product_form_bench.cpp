// The product form's variations at size: a tax change reprices every value and rewrites its
// fields; typing into one value's field must cost the same whether the product has 10
// values or 200.
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "bench_main.h"

#include <memory>

namespace {

// A variable product of `values` priced values, under a 5 % and a 10 % tax.
std::unique_ptr<PosProductFormController> variableProduct(int values)
{
    auto form = std::make_unique<PosProductFormController>();
    PosProductFormData data;
    data.taxAttributes.insert(QStringLiteral("3"), PosTaxAttribute{5});
    data.taxAttributes.insert(QStringLiteral("4"), PosTaxAttribute{10});
    form->applyFormData(data);
    form->setProductType(QStringLiteral("variable"));
    form->addVariableGroup();
    for (int v = 0; v < values; ++v) {
        form->addVariationValue(0);
        form->updateVariationPurchaseInclusive(0, v, 10 + v);
        form->updateVariationProfitPercent(0, v, 20);
    }
    return form;
}

void BM_VariationTaxChange(benchmark::State &state)
{
    const auto form = variableProduct(int(state.range(0)));
    int tax = 3;
    for (auto _ : state) {
        tax = tax == 3 ? 4 : 3;
        form->setTaxId(tax);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_VariationValueEdit(benchmark::State &state)
{
    const int values = int(state.range(0));
    const auto form = variableProduct(values);
    kit::FormTextField *profit = form->variationProfitController(0, values / 2);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QString text = flip ? QStringLiteral("25") : QStringLiteral("30");
        profit->edit(text, 2, 2, 2);
    }
}

} // namespace

BENCHMARK(BM_VariationTaxChange)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariationValueEdit)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
