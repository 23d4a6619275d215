#include "app/core/services/app_services.h"
