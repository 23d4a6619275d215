/*
 * Hands the container a factory for the calculator's controller; dependencies() constructs no
 * controller itself.
 */
#include "app/modules/age_time_calc/bindings/age_time_calc_binding.h"

#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"
#include "kit/container.h"

void AgeTimeCalcBinding::dependencies()
{
    kit::Container::instance().lazyPut<AgeTimeCalcController>([] { return std::make_unique<AgeTimeCalcController>(); });
}
