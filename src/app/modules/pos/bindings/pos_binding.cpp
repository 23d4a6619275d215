/*
 * Fills the container with what the point-of-sale routes look up, mostly as factories that run at
 * the first lookup and not at registration. PosBinding covers the selling controllers, the product
 * catalogue and the back office, while PosDiscountFormBinding covers the discount form alone. The
 * form's factory carries the rule its route was opened with, so the container needs no later
 * access to the route.
 */
#include "app/modules/pos/bindings/pos_binding.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/controllers/pos_controller.h"
#include "app/modules/pos/controllers/pos_customer_controller.h"
#include "app/modules/pos/controllers/pos_discount_controller.h"
#include "app/modules/pos/controllers/pos_expense_controller.h"
#include "app/modules/pos/controllers/pos_product_controller.h"
#include "app/modules/pos/controllers/pos_report_controller.h"
#include "app/modules/pos/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcPosBinding, "qalvorin.pos.binding")

template <class T>
void registerLazily()
{
    // T is default-constructed inside the factory, so registering a controller does not yet run
    // its constructor.
    kit::Container::instance().lazyPut<T>([] { return std::make_unique<T>(); });
}

} // namespace

void PosBinding::dependencies()
{
    KIT_LOG(lcPosBinding, QStringLiteral("🔗 POS BINDING: dependencies() called"));
    // The context first: the controllers built after it look it up.
    registerLazily<PosController>();
    registerLazily<PosCustomerController>();
    registerLazily<PosRestaurantController>();
    registerLazily<PosDiscountController>();
    // The catalogue is rebuilt, empty, at the next lookup after its release; the product form
    // reads it through its catalogue interface.
    kit::Container::instance().lazyPut<PosProductController>([] { return std::make_unique<PosProductController>(); }, true);
    // Registered under the interface type while the object made is PosRegisteredProductCatalogue,
    // so a reader asks for the interface without naming the controller.
    kit::Container::instance().lazyPut<PosProductCatalogue>([] { return std::make_unique<PosRegisteredProductCatalogue>(); }, true);
    KotPrintingService::registerLazily();
    registerLazily<PosSaleController>();
    // The back office.
    registerLazily<PosCashRegisterController>();
    registerLazily<PosExpenseController>();
    registerLazily<PosReportController>();
}

void PosDiscountFormBinding::dependencies()
{
    // Read now, not in the factory: by the first lookup another route could be current, with other
    // arguments.
    const QVariant argument = nav::currentArguments();
    std::optional<PosDiscountModel> rule;
    // An argument of another type, or none, leaves the rule empty, which the controller receives
    // as nullopt.
    if (argument.canConvert<PosDiscountModel>())
        rule = argument.value<PosDiscountModel>();
    kit::Container::instance().lazyPut<PosAddEditDiscountController>(
        [rule] { return std::make_unique<PosAddEditDiscountController>(rule); });
}
