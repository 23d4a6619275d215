/*
 * Registers the staff home's chain of objects: a data source over Crud, a repository over that
 * data source and the home controller over that repository. Each factory looks up what it needs
 * only when it runs, so the order of these registrations does not matter as long as all are made
 * before the first lookup.
 */
#include "app/modules/home/bindings/home_page_bindings.h"

#include "app/core/class/crud.h"
#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"
#include "app/data/datasource/remote/profile_remote.h"
#include "app/data/repositories/accounting/dashboard/dashboard_repository.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "kit/container.h"

void HomePageBindings::dependencies()
{
    kit::Container &di = kit::Container::instance();
    di.lazyPut<DashboardRemoteDataSource>([] {
        return std::make_unique<DashboardRemoteDataSource>(kit::Container::instance().find<Crud>());
    });
    di.lazyPut<DashboardRepository>([] {
        return std::make_unique<DashboardRepository>(kit::Container::instance().find<DashboardRemoteDataSource>());
    });
    di.lazyPut<ProfileRemote>([] {
        kit::Container &c = kit::Container::instance();
        return std::make_unique<ProfileRemote>(c.find<Crud>(), c.find<CrudJson>());
    });
    di.lazyPut<ProfileRepository>([] { return std::make_unique<ProfileRepository>(); });
    di.lazyPut<HomePageControllerImp>([] {
        return std::make_unique<HomePageControllerImp>(kit::Container::instance().find<DashboardRepository>());
    });
    // Lazy, so the drawer controller is built at its first lookup and released with the
    // route; DrawerBinding, which the route runs next, then finds it registered and adds nothing.
    di.lazyPut<CustomDrawerController>([] { return std::make_unique<CustomDrawerController>(); });
}

void DrawerBinding::dependencies()
{
    // The argument is built before put is entered, so the constructor, which connects to the
    // session, runs even when a controller is already registered and nothing is added.
    kit::Container::instance().put(std::make_unique<CustomDrawerController>(), true);
}
