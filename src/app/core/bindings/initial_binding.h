#pragma once
#include <qcoro/qcorotask.h>

// Registers MyServices (opening the preferences store), then BiometricService (which drops
// saved credentials this machine may not keep), ExcelExportService and HtmlToRasterService
// for the life of the process.
QCoro::Task<void> initialServices();

// Runs once before the first route is built: the request classes and the app-wide services.
struct InitialBinding {
    static void dependencies();
};
