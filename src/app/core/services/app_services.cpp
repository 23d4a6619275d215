#include "app/core/services/app_services.h"

#include "app/core/services/my_services.h"

BiometricService::BiometricService() : m_services(MyServices::find()) {}
