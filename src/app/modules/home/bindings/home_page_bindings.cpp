#include "app/modules/home/bindings/home_page_bindings.h"

#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "kit/container.h"

void HomePageBindings::dependencies()
{
    // Lazy, so the drawer controller is built at its first lookup and released with the
    // route; DrawerBinding, which the route runs next, then finds it registered and adds nothing.
    kit::Container::instance().lazyPut<CustomDrawerController>([] { return std::make_unique<CustomDrawerController>(); });
}

void DrawerBinding::dependencies()
{
    kit::Container::instance().put(std::make_unique<CustomDrawerController>(), true);
}
