#include "app/modules/settings/bindings/settings_binding.h"

#include "app/modules/settings/controllers/settings_controller.h"
#include "kit/container.h"

void SettingsBinding::dependencies()
{
    // Start-up has registered one already, so this keeps that instance.
    kit::Container::instance().lazyPut<SettingsController>([] { return std::make_unique<SettingsController>(); });
}
