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
inline constexpr QLatin1String settings("posSettings");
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

// Every setting the till keeps on the server (see setting_change.h): each is the same whatever
// the number of sends, so its change goes through guard::settings in its area (followed by the
// location, the brand, where the setting is one of many), one doubt at a time there. The tests'
// table of settings is built from `kSettings`.
namespace setting {
inline constexpr QLatin1String invoiceFooter("setting/invoice-footer");
inline constexpr QLatin1String invoiceLogo("setting/invoice-logo");
inline constexpr QLatin1String cashierPrinter("setting/cashier-printer");
inline constexpr QLatin1String kitchenPrinter("setting/kitchen-printer");
inline constexpr QLatin1String brandPrinter("setting/brand-printer");
inline constexpr QLatin1String shortcuts("setting/shortcuts");
inline constexpr QLatin1String visibility("setting/visibility");
} // namespace setting

struct SettingSave {
    const char *name;     // as the tests name it
    QLatin1String area;   // where its changes go, one doubt at a time
    const char *road;     // how a user reaches it
};

inline constexpr SettingSave kSettings[] = {
    {"invoice_footer", setting::invoiceFooter, "side menu, POS settings, the receipt footer, Save footer"},
    {"invoice_logo_upload", setting::invoiceLogo, "side menu, POS settings, Select logo"},
    {"invoice_logo_remove", setting::invoiceLogo, "side menu, POS settings, the logo's cross"},
    {"cashier_printer", setting::cashierPrinter, "side menu, Printers, the cashier printer"},
    {"kitchen_printer", setting::kitchenPrinter, "side menu, Printers, the kitchen printer"},
    {"found_printer_cashier", setting::cashierPrinter, "side menu, POS settings, Find printers, a printer, Cashier"},
    {"found_printer_kitchen", setting::kitchenPrinter, "side menu, POS settings, Find printers, a printer, Kitchen"},
    {"brand_printer_link", setting::brandPrinter, "side menu, Printers, a brand, a printer"},
    {"brand_printer_unlink", setting::brandPrinter, "side menu, Printers, a brand, None"},
    {"shortcut_switch", setting::shortcuts, "side menu, POS settings, a shortcut's switch"},
    {"shortcut_save", setting::shortcuts, "side menu, POS settings, a shortcut, Edit, Save"},
    {"shortcut_restore", setting::shortcuts, "side menu, POS settings, a shortcut, Edit, Restore default"},
    {"products_suggestion_switch", setting::visibility, "side menu, POS settings, the products suggestion switch"},
    {"tables_switch", setting::visibility, "side menu, POS settings, the tables switch"},
    {"service_staff_switch", setting::visibility, "side menu, POS settings, the service staff switch"},
};

} // namespace saves
