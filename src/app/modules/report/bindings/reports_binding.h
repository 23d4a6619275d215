#pragma once
// The binding of "/reports": the reports API on the shared Crud and the reports controller.
struct ReportsBinding {
    static void dependencies();
};
