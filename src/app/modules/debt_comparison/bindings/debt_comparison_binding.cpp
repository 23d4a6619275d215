/*
 * Registers how the debt comparison's controller is made; the container builds it when it is first
 * needed.
 */
#include "app/modules/debt_comparison/bindings/debt_comparison_binding.h"

#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"
#include "kit/container.h"

void DebtComparisonBinding::dependencies()
{
    kit::Container::instance().lazyPut<DebtComparisonController>([] { return std::make_unique<DebtComparisonController>(); });
}
