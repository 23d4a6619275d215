#include "app/core/services/app_services.h"

#include "app/core/services/my_services.h"

BiometricService::BiometricService() : m_services(MyServices::find()) {}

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
