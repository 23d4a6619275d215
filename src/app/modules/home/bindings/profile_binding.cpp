/*
 * Registers the profile screen's controller, which is built only when something first looks it up.
 */
#include "app/modules/home/bindings/profile_binding.h"

#include "app/modules/home/controllers/profile_controller.h"
#include "kit/container.h"

void ProfileBinding::dependencies()
{
    kit::Container::instance().lazyPut<ProfileControllerImp>([] { return std::make_unique<ProfileControllerImp>(); });
}
