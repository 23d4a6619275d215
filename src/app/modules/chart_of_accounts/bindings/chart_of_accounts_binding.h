#pragma once
// The binding of "/chart-of-accounts" and "/account-form": the form opens on top of the list
// and shares its controller.
struct ChartOfAccountsBinding {
    static void dependencies();
};

// The chart of accounts' data source and repository, for every route that reads the chart.
void registerChartOfAccounts();
