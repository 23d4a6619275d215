/*
 * Registers the reminder controller and the link targets in the container; attachLinkables then
 * joins the two, so it relies on dependencies having run.
 */
#include "app/modules/reminder/bindings/reminder_binding.h"

#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/my_services.h"
#include "app/modules/reminder/controllers/linkables_controller.h"
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "kit/container.h"

void ReminderBinding::dependencies()
{
    kit::Container &container = kit::Container::instance();
    // A controller left from an earlier visit is kept, with its list, instead of being built and
    // loaded again.
    if (!container.isRegistered<ReminderController>())
        container.put(std::make_unique<ReminderController>(keyValueStore(), AlarmScheduler::instance()), true);
    container.lazyPut<LinkablesController>([] { return std::make_unique<LinkablesController>(); });
}

void ReminderBinding::attachLinkables()
{
    kit::Container &container = kit::Container::instance();
    if (ReminderController *reminders = container.find<ReminderController>())
        reminders->setLinkables(container.find<LinkablesController>());
}
