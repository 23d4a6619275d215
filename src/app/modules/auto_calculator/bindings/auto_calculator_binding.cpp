/*
 * Hands the shared container a factory that builds the VAT calculator's controller, rather than
 * building one here.
 */
#include "app/modules/auto_calculator/bindings/auto_calculator_binding.h"

#include "app/modules/auto_calculator/controllers/auto_calculator_controller.h"
#include "kit/container.h"

void AutoCalculatorBinding::dependencies()
{
    kit::Container::instance().lazyPut<AutoCalculatorController>([] { return std::make_unique<AutoCalculatorController>(); });
}
