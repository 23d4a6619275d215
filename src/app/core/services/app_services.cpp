#include "app/core/services/app_services.h"

NotificationService &NotificationService::instance()
{
    static NotificationService service;
    return service;
}

bool NotificationService::init()
{
    m_initialised = true;
    return true;
}
