#pragma once
// The binding of "/debt-comparison": its controller, lazily. It reads the dashboard's
// controller, so the screen is opened from the ledger dashboard.
struct DebtComparisonBinding {
    static void dependencies();
};
