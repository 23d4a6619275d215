#pragma once
// Long-lived services registered at start-up whose bodies come with their own features.
#include "app/core/services/excel_export_service.h"
#include "app/core/services/html_to_raster_service.h"
