#pragma once
// Every save that creates or changes a record, in one place.
//
// A save's changes go through the guard named here: the record of changes in doubt keeps them
// under that name, so a name, once used, never changes (a doubt written by an earlier run is
// found by it). Controllers take their guards' names from `guard`; the tests build their tables
// of saves from `kAll`, so a save added to the application is added here and cannot escape them.
#include <QLatin1String>

namespace saves {

// The guards, one for each family of changes.
namespace guard {
inline constexpr QLatin1String accounts("chartOfAccounts");
inline constexpr QLatin1String attachments("attachments");
inline constexpr QLatin1String budget("budget");
inline constexpr QLatin1String cashRegister("cashRegister");
inline constexpr QLatin1String earlierSalePayments("earlierSalePayments");
inline constexpr QLatin1String financialGoals("financialGoals");
inline constexpr QLatin1String journalEntries("journalEntries");
inline constexpr QLatin1String newTransactions("bookkeepingTransactions");
inline constexpr QLatin1String personalContacts("personalContacts");
inline constexpr QLatin1String personalTransactionUploads("personalTransactionUploads");
inline constexpr QLatin1String personalTransactions("personalTransactions");
inline constexpr QLatin1String posCustomers("posCustomers");
inline constexpr QLatin1String posDiscounts("posDiscounts");
inline constexpr QLatin1String posExpenses("posExpenses");
inline constexpr QLatin1String posReturns("posReturns");
inline constexpr QLatin1String posSales("posSales");
inline constexpr QLatin1String printerAdds("printerAdds");
inline constexpr QLatin1String productSaves("productSaves");
inline constexpr QLatin1String profile("profile");
inline constexpr QLatin1String saleDeletions("saleDeletions");
inline constexpr QLatin1String salesInvoices("salesInvoices");
inline constexpr QLatin1String transactionMaps("transactionMaps");
inline constexpr QLatin1String transfers("transfers");
} // namespace guard

// Who reaches a save: the office's staff, the cashier at the till, or a customer.
enum class Side { office, till, customer };

struct Save {
    const char *name;     // as the tests name it
    QLatin1String guard;  // the guard its change goes through
    Side side;
    const char *road;     // how a user reaches its Save
};

inline constexpr Save kAll[] = {
    // At the till.
    {"pos_expense", guard::posExpenses, Side::till, "side menu, Expenses, Add expense, Save"},
    {"pos_customer", guard::posCustomers, Side::till, "the cart's customer, Add customer, Add"},
    {"register_open", guard::cashRegister, Side::till, "the gate before the till, the opening amount, Open"},
    {"register_close", guard::cashRegister, Side::till, "the cash box, Close Shift, Close"},
    {"sale", guard::posSales, Side::till, "the cart, Pay (F9)"},
    {"sale_delete", guard::saleDeletions, Side::till, "the sales history, a sale, Delete"},
    {"return_of_sale", guard::posReturns, Side::till, "side menu, Returns, a sale's invoice, Return"},
    {"return_direct", guard::posReturns, Side::till, "side menu, Sales, Direct return, Save"},
    {"sale_payment", guard::earlierSalePayments, Side::till, "side menu, Sales, a sale still owing, Add payment, Save"},
    {"product_new", guard::productSaves, Side::till, "side menu, Products, Add product, Save"},
    {"product_edit", guard::productSaves, Side::till, "side menu, Products, a product, Edit, Save"},
    {"discount_new", guard::posDiscounts, Side::till, "side menu, Discounts, Add, Save"},
    {"discount_edit", guard::posDiscounts, Side::till, "side menu, Discounts, a rule, Edit, Save"},
    {"discount_switch", guard::posDiscounts, Side::till, "side menu, Discounts, a rule's on/off switch"},
    {"discount_delete", guard::posDiscounts, Side::till, "side menu, Discounts, a rule, Delete"},
    {"printer_new", guard::printerAdds, Side::till, "side menu, Printers, Add printer, Save"},
    // In the office.
    {"transaction_new", guard::newTransactions, Side::office, "drawer, Income or Expense, Save"},
    {"transaction_map", guard::transactionMaps, Side::office, "drawer, Transactions, a row, Map"},
    {"transfer_new", guard::transfers, Side::office, "drawer, Transfers, Add, Save"},
    {"transfer_edit", guard::transfers, Side::office, "drawer, Transfers, a transfer, Edit, Save"},
    {"transfer_delete", guard::transfers, Side::office, "drawer, Transfers, a transfer, Delete"},
    {"account_new", guard::accounts, Side::office, "drawer, Chart of accounts, Add, Save"},
    {"account_edit", guard::accounts, Side::office, "drawer, Chart of accounts, an account, Edit, Save"},
    {"account_delete", guard::accounts, Side::office, "drawer, Chart of accounts, an account, Delete"},
    {"journal_entry", guard::journalEntries, Side::office, "drawer, Journal entries, Add, Save"},
    {"invoice", guard::salesInvoices, Side::office, "the dashboard, Issue a new invoice, Save"},
    {"budget", guard::budget, Side::office, "drawer, Budget, a year, the grid, Save"},
    {"profile", guard::profile, Side::office, "drawer, Profile, Save"},
    {"profile_delete", guard::profile, Side::office, "drawer, Profile, Delete account"},
    // On the customer's side.
    {"ledger_transaction_new", guard::personalContacts, Side::customer, "personal ledger, Add, a contact new or known, Save"},
    {"ledger_contact_archive", guard::personalContacts, Side::customer, "personal ledger, a contact, Archive"},
    {"ledger_archive_all", guard::personalContacts, Side::customer, "personal ledger, Archive all"},
    {"ledger_transaction", guard::personalTransactions, Side::customer, "personal ledger, a contact, Add or Edit transaction, Save"},
    {"ledger_transaction_delete", guard::personalTransactions, Side::customer, "personal ledger, a contact, a transaction, Delete"},
    {"attachment", guard::attachments, Side::customer, "side menu, My Attachments, pictures, Save"},
    {"goal_new", guard::financialGoals, Side::customer, "side menu, Goals, New goal, Save"},
    {"goal_deposit", guard::financialGoals, Side::customer, "side menu, Goals, a goal, Deposit"},
    {"goal_edit", guard::financialGoals, Side::customer, "side menu, Goals, a goal, Edit, Save"},
    {"goal_pause", guard::financialGoals, Side::customer, "side menu, Goals, a goal, Pause"},
    {"goal_delete", guard::financialGoals, Side::customer, "side menu, Goals, a goal, Delete"},
};

} // namespace saves
