/*
 * Registers the product form's data source, repository and controller with the shared container,
 * each through a factory that runs when the object is built. What is already registered is left
 * alone, so a repeated call replaces nothing.
 */
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"

#include "app/core/functions/app_navigation.h"
#include "app/data/repositories/pos/pos_product_management_repository.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "kit/container.h"

void PosProductFormBinding::dependencies()
{
    kit::Container &di = kit::Container::instance();
    if (!di.isRegistered<PosProductManagementRemoteDataSource>())
        di.lazyPut<PosProductManagementRemoteDataSource>([] { return std::make_unique<PosProductManagementRemoteDataSource>(); },
                                                         true);
    if (!di.isRegistered<PosProductManagementRepository>())
        di.lazyPut<PosProductManagementRepository>(
            [] {
                const auto *dataSource = kit::Container::instance().find<PosProductManagementRemoteDataSource>();
                // The repository is given a fresh data source when the container yields none.
                return std::make_unique<PosProductManagementRepository>(dataSource ? *dataSource
                                                                                   : PosProductManagementRemoteDataSource());
            },
            true);
    // The navigation arguments are read inside the factory, so the controller gets those current
    // when it is built.
    if (!di.isRegistered<PosProductFormController>())
        di.lazyPut<PosProductFormController>([] { return std::make_unique<PosProductFormController>(nav::currentArguments()); });
}
