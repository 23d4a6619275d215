/*
 * Registers the reports API service and the reports controller in the shared container, as
 * factories that look up their own dependencies only when they run.
 */
#include "app/modules/report/bindings/reports_binding.h"

#include "app/core/class/crud.h"
#include "app/core/services/excel_export_service.h"
#include "app/core/services/share_service.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/report/controllers/reports_controller.h"
#include "kit/container.h"
#include "services/api/reports_api_service.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void ReportsBinding::dependencies()
{
    // Crud is shared with other bindings, so one that is already registered is kept instead of
    // being registered over.
    if (!di().isRegistered<Crud>())
        di().lazyPut<Crud>([] { return std::make_unique<Crud>(); });
    registerShareAndPrint();
    di().lazyPut<ReportsApiService>([] { return std::make_unique<ReportsApiService>(di().find<Crud>(), QStringLiteral("/api/v1/accounting/reports")); });
    di().lazyPut<ReportsController>(
        [] { return std::make_unique<ReportsController>(di().find<ReportsApiService>(), di().find<ExcelExportService>(), di().find<ShareService>()); });
}
