/*
 * Gives the container a factory for FinancialGoalsController; each run of it yields a new,
 * uniquely owned controller.
 */
#include "app/modules/financial_goals/bindings/financial_goals_binding.h"

#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "kit/container.h"

void FinancialGoalsBinding::dependencies()
{
    kit::Container::instance().lazyPut<FinancialGoalsController>([] { return std::make_unique<FinancialGoalsController>(); });
}
