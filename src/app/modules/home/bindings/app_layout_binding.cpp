/*
 * Sets up the two-tab layout by running the dashboard, drawer and profile bindings, then
 * registering the layout's controller, whose factory runs at its first lookup and takes the two
 * page controllers from the container.
 */
#include "app/modules/home/bindings/app_layout_binding.h"

#include "app/core/bindings/initial_binding.h"
#include "app/modules/home/bindings/home_page_bindings.h"
#include "app/modules/home/bindings/profile_binding.h"
#include "app/modules/home/controllers/app_layout_controller.h"
#include "kit/container.h"

void AppLayoutBinding::dependencies()
{
    HomePageBindings::dependencies();
    DrawerBinding::dependencies();
    ProfileBinding::dependencies();
    kit::Container::instance().lazyPut<AppLayoutController>([] {
        kit::Container &di = kit::Container::instance();
        return std::make_unique<AppLayoutController>(di.find<HomePageControllerImp>(), di.find<ProfileControllerImp>());
    });
}
