#pragma once
// The binding of the ledger dashboard, "/personal-ledger" and "/customer-home": the ledger's
// data source and repository (which the activity log and the contact statement use while a
// dashboard route is below them), the dashboard's controller and the drawer's controller.
struct PersonalLedgerBinding {
    static void dependencies();
};

// The ledger's data source and repository, lazily.
void registerPersonalLedger();
