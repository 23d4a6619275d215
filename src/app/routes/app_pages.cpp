/*
 * Builds the application's route table, in which a row ties a route name to the address of a QML
 * screen, the functions that register what the screen needs, the lookup of its controller and a
 * transition label. buildRoutes() writes the rows with the two route() overloads and the path
 * helpers above it, withSystemBackActions() then adds the back action of the "/pos" row, and
 * routes() keeps the finished list for later calls. MyApp::build() hands that list to the router
 * before it loads the root QML and opens the initial route. No controller is made while the table
 * is built: the rows hold only functions and lookups, which do their work when a screen is opened.
 * A row's lookup must therefore name a type that its own bindings or build function register.
 */
#include "app/routes/app_pages.h"

#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/modules/report/bindings/reports_binding.h"
#include "app/modules/report/controllers/reports_controller.h"

#include "app/core/bindings/initial_binding.h"
#include "app/modules/age_time_calc/bindings/age_time_calc_binding.h"
#include "app/modules/attachments/bindings/attachments_binding.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"
#include "app/modules/auth/bindings/auth_bindings.h"
#include "app/modules/auth/controllers/biometric_auth_controller.h"
#include "app/modules/auth/controllers/customer_auth_controller.h"
#include "app/modules/auth/controllers/employee_login_controller.h"
#include "app/modules/auth/controllers/login_controller.h"
#include "app/modules/auth/controllers/password_recovery_controllers.h"
#include "app/modules/auth/controllers/signup_controller.h"
#include "app/modules/auth/controllers/splash_controller.h"
#include "app/modules/auth/controllers/verification_code_signup_controller.h"
#include "app/modules/attachments/controllers/user_attachments_controller.h"
#include "app/modules/chatbot/controllers/chat_bot_controller.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/client_account/bindings/client_account_binding.h"
#include "app/modules/client_account/controllers/client_account_controller.h"
#include "app/modules/clients_list/bindings/clients_list_binding.h"
#include "app/modules/clients_list/controllers/clients_list_controller.h"
#include "app/modules/currency_converter/controllers/currency_converter_controller.h"
#include "app/modules/debt_comparison/bindings/debt_comparison_binding.h"
#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"
#include "app/modules/financial_goals/bindings/financial_goals_binding.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/modules/personal_ledger/bindings/activity_log_binding.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/modules/personal_ledger/controllers/activity_log_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/modules/home/bindings/app_layout_binding.h"
#include "app/modules/home/bindings/home_page_bindings.h"
#include "app/modules/home/controllers/app_layout_controller.h"
#include "app/modules/auto_calculator/bindings/auto_calculator_binding.h"
#include "app/modules/auto_calculator/controllers/auto_calculator_controller.h"
#include "app/modules/debug/bindings/test_binding.h"
#include "app/modules/debug/controllers/test_controller.h"
#include "app/modules/home/bindings/profile_binding.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/profile_controller.h"
#include "app/modules/settings/bindings/settings_binding.h"
#include "app/modules/settings/controllers/settings_controller.h"
#include "app/modules/pos/cashier/bindings/pos_binding.h"
#include "app/modules/pos/printing/bindings/pos_printer_settings_binding.h"
#include "app/modules/pos/printing/bindings/pos_receipt_html_binding.h"
#include "app/modules/pos/printing/controllers/pos_receipt_html_controller.h"
#include "app/modules/pos/printing/bindings/pos_receipt_templates_binding.h"
#include "app/modules/pos/printing/bindings/pos_receipt_binding.h"
#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"
#include "app/modules/pos/printing/controllers/pos_receipt_templates_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/settings/bindings/print_test_binding.h"
#include "app/modules/settings/controllers/print_test_controller.h"
#include "app/modules/pos/printing/controllers/pos_settings_view_state.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_details_controller.h"
#include "app/modules/pos/office/controllers/pos_report_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"
#include "app/modules/budget/bindings/budget_binding.h"
#include "app/modules/budget/controllers/budget_controller.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "app/modules/personal_ledger/bindings/add_personal_transaction_binding.h"
#include "app/modules/personal_ledger/bindings/personal_contact_details_binding.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/transaction/bindings/transactions_binding.h"
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "app/modules/transfers/bindings/transfers_binding.h"
#include "app/modules/transfers/controllers/transfers_controller.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/modules/reminder/bindings/reminder_binding.h"
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "kit/log.h"

namespace {
// Defines a function named lcRoutes, which logPosRoute() passes to KIT_LOG. The unnamed namespace
// keeps that function local to this source file, so another file may use the same identifier
// without a clash at link time. Qt's logging rules address the category by the quoted text, not by
// the identifier.
Q_LOGGING_CATEGORY(lcRoutes, "qalvorin.routes")
}

namespace AppPages {

// The prefix ends with a slash, so the argument must not begin with one:
// "modules/webview/views/WebViewPage.qml" becomes
// "qrc:/qt/qml/Qalvorin/app/modules/webview/views/WebViewPage.qml". It is the same resource folder
// from which MyApp::build() loads Main.qml. Nothing is opened here, so a misspelt path still gives
// a valid QUrl and shows up only when the screen is loaded.
QUrl page(const QString &pathBelowApp) { return QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/") + pathBelowApp); }

// Goes through page(), so the placeholder follows the other screens if the resource prefix
// changes. Like page() and routes(), it stands outside the unnamed namespaces and can be called
// from other source files.
QUrl placeholderPage() { return page(QStringLiteral("shared/widgets/PlaceholderView.qml")); }

namespace {

// Declared transition styles. They are informative only: every route change is immediate.
const QString kNone;
// Named by "/webview", "/pos" and "/pos/cashier". These labels are namespace-scope objects that
// may be constructed during program start, in an order that C++ does not fix between source files.
// For that reason routes() must not be called first from the static initialiser of another file:
// the rows could then copy labels that do not exist yet.
const QString kSlidePlatform = QStringLiteral("slide (platform style)");
// The label of most point-of-sale rows and of "/settings/print-test". It is not implied by a
// "/pos" prefix: "/pos" and "/pos/cashier" name the platform style and "/pos-product-form" names
// none, so a new row has to state its label itself.
const QString kSlideFromRight = QStringLiteral("slide in from the right");
// Named by the two personal-ledger rows "/personal-contact-details" and "/activity-log".
const QString kSlideFromRightFading = QStringLiteral("slide in from the right, fading");
// Named by "/add-personal-transaction" alone.
const QString kSlideUp = QStringLiteral("slide up from below");

// A row whose screen has no controller (the placeholder).
kit::RouteDefinition route(const char *name, QUrl screen, QList<kit::BindingFn> bindings = {},
                           const QString &transition = kNone, kit::BindingFn onBuild = {})
{
    // Chosen when the fourth argument is a transition text or is left out, as in the "/webview"
    // row, which passes an empty binding list and kSlidePlatform. The braces fill RouteDefinition
    // by position, so their order has to follow that type and not the parameter list. The
    // controller lookup comes last there and is left at its default. The screen, bindings and
    // build function arrive by value and are moved on, which spares a second copy.
    return kit::RouteDefinition{QString::fromUtf8(name), std::move(screen), std::move(bindings), transition, std::move(onBuild)};
}

// A row whose screen declares `required property T controller`: the bindings register T,
// the row names it with kit::controller<T>().
kit::RouteDefinition route(const char *name, QUrl screen, QList<kit::BindingFn> bindings, kit::ControllerLookup controller,
                           const QString &transition = kNone, kit::BindingFn onBuild = {})
{
    // Chosen when the fourth argument is a controller lookup. The lookup is the fourth parameter
    // but the last value in the braces, because RouteDefinition keeps it after the build function.
    // A row that needs a build function but no transition must still write kNone to reach the last
    // parameter, as "/chatbot" does with kNone and &putChatBotController. The compiler does not
    // compare the lookup's type with what the bindings register, so a mismatch would show only at
    // run time.
    return kit::RouteDefinition{QString::fromUtf8(name), std::move(screen), std::move(bindings), transition,
                                std::move(onBuild), controller};
}

// Takes the bare view name, without folder or extension: auth("SplashView") gives
// page("modules/auth/views/SplashView.qml"). Passing "SplashView.qml" would double the extension.
QUrl auth(const QString &view) { return page(QStringLiteral("modules/auth/views/") + view + QStringLiteral(".qml")); }
// Works like auth() for the home module. The view name need not resemble the route: "/home_view"
// shows home("EmployeeDashboard"), so the file has to be looked up in the row and not guessed from
// the route name.
QUrl home(const QString &view) { return page(QStringLiteral("modules/home/views/") + view + QStringLiteral(".qml")); }
// A point-of-sale screen by its capability folder and name: posView("office", "PosReportsView").
QUrl posView(const QString &capability, const QString &view)
{
    // The capability is the folder that holds the view, which may differ from the one that holds
    // its controller. "/pos/sales" uses posView("returns", "PosSaleListView"), giving
    // "modules/pos/returns/views/PosSaleListView.qml", while its PosSaleController is included
    // from the sale folder. Moving a view between capabilities therefore means changing the first
    // argument here, even when the controller stays where it is.
    return page(QStringLiteral("modules/pos/") + capability + QStringLiteral("/views/") + view + QStringLiteral(".qml"));
}
// Serves modules whose views lie directly in "modules/<module>/views". The point-of-sale screens
// have one more folder level and go through posView() instead. Some rows spell out the same kind
// of path with page(), which gives an equal address.
QUrl moduleView(const char *module, const char *view)
{
    // Both values are filled in by one arg() call, so text inserted for %1 is not searched again
    // for a %2. With "budget" and "BudgetView" the result is
    // "modules/budget/views/BudgetView.qml". QLatin1String reads the bytes as Latin-1, so folder
    // and view names have to stay plain ASCII; a UTF-8 name would be turned into other characters.
    return page(QStringLiteral("modules/%1/views/%2.qml").arg(QLatin1String(module), QLatin1String(view)));
}

// Each time the POS gate's screen is built.
void logPosRoute()
{
    // Only writes to the log. The binding named in the text is not called from here: it runs
    // because the "/pos" row lists it in its bindings, while this function is that row's build
    // function. If the route or its binding is renamed, this text has to be changed by hand.
    KIT_LOG(lcRoutes, QStringLiteral("🚀 ROUTE: Navigating to POS page"),
            QStringLiteral("Route: /pos, PosBinding will be called"));
}

// The currency converter's page has no binding: it makes its own controller when it is built.
void putCurrencyConverterController() { kit::Container::instance().findOrPut<CurrencyConverterController>(); }
// A new conversation each time the assistant's page opens; it goes with the page.
void putChatBotController() { kit::Container::instance().put(std::make_unique<ChatBotController>()); }
// The attachments library's page makes its controller when none is registered; it goes with
// the page, so every visit loads the list afresh.
void putUserAttachmentsController()
{
    // The process-wide container, the same one MyApp gives to the router it creates. The
    // controller registered here is therefore the one that the row's
    // kit::controller<UserAttachmentsController>() can find. The "/user-attachments" row has no
    // bindings, so this function is the only place in the row that supplies its controller.
    kit::Container &di = kit::Container::instance();
    // Kept for the life of the process; a registration made earlier (a test's) stays.
    di.lazyPut<UrlLauncher>([] { return std::make_unique<UrlLauncher>(); }, false, true);
    // The factory asks the container for the launcher when it runs and captures nothing, so it
    // picks up whichever UrlLauncher is registered at that moment, including one put there
    // earlier. The launcher's registration above must stay in place, or the lookup would have
    // nothing to find. The controller is registered without the extra flags given to the launcher,
    // because it is meant to go with its page while the launcher outlives it.
    di.lazyPut<UserAttachmentsController>([] { return std::make_unique<UserAttachmentsController>(kit::Container::instance().find<UrlLauncher>()); });
}

// Rows whose screen is the placeholder name the screen and binding that will take its place.
// A screen with a controller: its bindings register the controller, its row names the type
// (kit::controller<T>()), and the QML screen declares `required property T controller`.
QList<kit::RouteDefinition> buildRoutes()
{
    const QUrl placeholder = placeholderPage();
    // Shared by the rows that need PosBinding and no other entry in their binding list. Rows that
    // need more write their own list and put PosBinding first, as "/pos/cashier" does before
    // PosHomeBinding; keep that order when adding one. Not every point-of-sale row uses it: the
    // receipt-html, receipt-templates and product-form rows name only their own binding.
    const QList<kit::BindingFn> pos{&PosBinding::dependencies};
    // "/splash" must stay, since MyApp's default initial route names it. Screens may share a
    // controller type, as "/transfers" and "/transfer-form" do, and two names may share a whole
    // screen, as "/personal-ledger" and "/customer-home" do. Rows with an empty binding list and a
    // controller get it from their build function. At present no fixed name also fits a pattern
    // with ":id" of the same length; a new "/pos/sales/new" would fit "/pos/sales/:id", so the
    // router's choice between them would have to be checked first.
    return {
        route("/splash", auth(QStringLiteral("SplashView")), {&SplashBinding::dependencies}, kit::controller<SplashController>()),
        route("/login_view", auth(QStringLiteral("LoginView")), {&LoginViewBindings::dependencies}, kit::controller<LoginControllerImp>()),
        route("/signup_view", auth(QStringLiteral("SignupView")), {&SignupBindings::dependencies}, kit::controller<SignupControllerImp>()),
        route("/reset_password_view", auth(QStringLiteral("ResetPasswordView")), {&ResetPasswordBindings::dependencies}, kit::controller<ResetPasswordControllerImp>()),
        route("/verification_code_view", auth(QStringLiteral("VerificationCodeView")), {&VerificationCodeBinding::dependencies}, kit::controller<VerificationCodeControllerImp>()),
        route("/verification_code_signup_view", auth(QStringLiteral("VerificationCodeSignupView")),
              {&VerificationCodeSignupBinding::dependencies}, kit::controller<VerificationCodeSignupControllerImp>()),
        route("/new_password_view", auth(QStringLiteral("NewPasswordView")), {&NewPasswordBindings::dependencies}, kit::controller<NewPasswordControllerImp>()),
        route("/webview", page(QStringLiteral("modules/webview/views/WebViewPage.qml")), {}, kSlidePlatform),
        route("/employee-login", auth(QStringLiteral("EmployeeLoginView")), {&EmployeeLoginBinding::dependencies}, kit::controller<EmployeeLoginController>()),
        route("/customer-login", auth(QStringLiteral("CustomerLoginView")), {&CustomerAuthBinding::dependencies}, kit::controller<CustomerAuthController>()),
        route("/customer-verify-otp", auth(QStringLiteral("CustomerVerifyOtpView")), {&CustomerAuthBinding::dependencies}, kit::controller<CustomerAuthController>()),
        route("/home_view", home(QStringLiteral("EmployeeDashboard")), {&HomePageBindings::dependencies, &DrawerBinding::dependencies},
              kit::controller<HomePageControllerImp>()),
        route("/profile_view", home(QStringLiteral("ProfileView")), {&ProfileBinding::dependencies}, kit::controller<ProfileControllerImp>()),
        route("/app_layout_view", home(QStringLiteral("AppLayoutView")), {&AppLayoutBinding::dependencies}, kit::controller<AppLayoutController>()),
        route("/settings", page(QStringLiteral("modules/settings/views/SettingsView.qml")), {&SettingsBinding::dependencies},
              kit::controller<SettingsController>()),
        route("/reports", page(QStringLiteral("modules/report/views/ReportsView.qml")), {&ReportsBinding::dependencies},
              kit::controller<ReportsController>()),
        route("/show_transactions_view", moduleView("transaction", "TransactionsView"), {&TransactionsBinding::dependencies},
              kit::controller<TransactionsController>()),
        route("/add_transaction_view", moduleView("transaction", "AddTransactionView"), {&TransactionsBinding::dependencies},
              kit::controller<TransactionsController>()),
        route("/AddInvoiceView", page(QStringLiteral("modules/invoice/views/AddInvoiceView.qml")), {&InvoiceBinding::dependencies},
              kit::controller<InvoiceController>()),
        route("/client-account", moduleView("client_account", "ClientAccountView"), {&ClientAccountBinding::dependencies},
              kit::controller<ClientAccountController>()),
        route("/clients-list", moduleView("clients_list", "ClientsListView"), {&ClientsListBinding::dependencies},
              kit::controller<ClientsListController>()),
        route("/personal-ledger", moduleView("personal_ledger", "PersonalLedgerView"), {&PersonalLedgerBinding::dependencies},
              kit::controller<PersonalLedgerController>()),
        route("/add-personal-transaction", moduleView("personal_ledger", "AddPersonalTransactionView"), {&AddPersonalTransactionBinding::dependencies},
              kit::controller<AddPersonalTransactionController>(), kSlideUp),
        route("/personal-contact-details", moduleView("personal_ledger", "PersonalContactDetailsView"),
              {&PersonalContactDetailsBinding::dependencies}, kit::controller<PersonalContactDetailsController>(), kSlideFromRightFading),
        route("/debt-comparison", moduleView("debt_comparison", "DebtComparisonView"), {&DebtComparisonBinding::dependencies},
              kit::controller<DebtComparisonController>()),
        route("/age-time-calc", page(QStringLiteral("modules/age_time_calc/views/AgeTimeCalcView.qml")),
              {&AgeTimeCalcBinding::dependencies}, kit::controller<AgeTimeCalcController>()),
        route("/activity-log", moduleView("personal_ledger", "ActivityLogView"), {&ActivityLogBinding::dependencies},
              kit::controller<ActivityLogController>(), kSlideFromRightFading),
        route("/customer-home", moduleView("personal_ledger", "PersonalLedgerView"), {&PersonalLedgerBinding::dependencies},
              kit::controller<PersonalLedgerController>()),
        route("/currency-converter", page(QStringLiteral("modules/currency_converter/views/CurrencyConverterView.qml")), {},
              kit::controller<CurrencyConverterController>(), kNone, &putCurrencyConverterController),
        route("/chart-of-accounts", moduleView("chart_of_accounts", "ChartOfAccountsView"), {&ChartOfAccountsBinding::dependencies},
              kit::controller<ChartOfAccountsControllerImp>()),
        route("/account-form", moduleView("chart_of_accounts", "AccountFormView"), {&ChartOfAccountsBinding::dependencies},
              kit::controller<ChartOfAccountsControllerImp>()),
        route("/budget", moduleView("budget", "BudgetView"), {&BudgetBinding::dependencies}, kit::controller<BudgetControllerImp>()),
        route("/chatbot", moduleView("chatbot", "ChatBotScreen"), {}, kit::controller<ChatBotController>(), kNone, &putChatBotController),
        route("/journal-entries", moduleView("journal_entries", "JournalEntriesView"), {&JournalEntriesBinding::dependencies},
              kit::controller<JournalEntriesControllerImpl>()),
        route("/journal-entry-form", moduleView("journal_entries", "JournalEntryFormView"), {&JournalEntriesBinding::dependencies},
              kit::controller<JournalEntriesControllerImpl>()),
        route("/journal-entry-details", moduleView("journal_entries", "JournalEntryDetailsView"),
              {&JournalEntriesBinding::dependencies}, kit::controller<JournalEntriesControllerImpl>()),
        route("/transfers", moduleView("transfers", "TransfersView"), {&TransfersBinding::dependencies},
              kit::controller<TransfersController>()),
        route("/transfer-form", moduleView("transfers", "TransferFormView"), {&TransfersBinding::dependencies},
              kit::controller<TransfersController>()),
        route("/pos", posView(QStringLiteral("cashier"), QStringLiteral("PosMainView")), pos, kit::controller<PosCashRegisterController>(), kSlidePlatform, &logPosRoute),
        route("/pos/cashier", posView(QStringLiteral("cashier"), QStringLiteral("PosHomeView")), {&PosBinding::dependencies, &PosHomeBinding::dependencies},
              kit::controller<PosHomeController>(), kSlidePlatform),
        route("/pos-settings", posView(QStringLiteral("printing"), QStringLiteral("PosSettingsView")), {&PosBinding::dependencies, &PosSettingsBinding::dependencies},
              kit::controller<PosSettingsViewState>(), kSlideFromRight),
        route("/pos/sales", posView(QStringLiteral("returns"), QStringLiteral("PosSaleListView")), pos, kit::controller<PosSaleController>(), kSlideFromRight),
        route("/pos/sales/:id", posView(QStringLiteral("returns"), QStringLiteral("PosSaleDetailsView")), pos, kit::controller<PosSaleController>(),
              kSlideFromRight),
        // The path's id is not read: the sale comes with the arguments.
        route("/pos/sales/:id/receipt-html", posView(QStringLiteral("printing"), QStringLiteral("PosReceiptHtmlView")), {&PosReceiptHtmlBinding::dependencies},
              kit::controller<PosReceiptHtmlController>(), kSlideFromRight),
        route("/pos/receipt-templates", posView(QStringLiteral("printing"), QStringLiteral("PosReceiptTemplatesView")), {&PosReceiptTemplatesBinding::dependencies},
              kit::controller<PosReceiptTemplatesController>(), kSlideFromRight),
        route("/pos/sales/:id/receipt", posView(QStringLiteral("printing"), QStringLiteral("PosReceiptView")), {&PosBinding::dependencies, &PosReceiptBinding::dependencies},
              kit::controller<PosReceiptViewState>(), kSlideFromRight),
        route("/pos/reports", posView(QStringLiteral("office"), QStringLiteral("PosReportsView")), pos, kit::controller<PosReportController>(), kSlideFromRight),
        // The product comes as the route's argument; the id in the path is not read.
        route("/pos/products/:id", posView(QStringLiteral("catalogue"), QStringLiteral("PosProductDetailsView")), pos,
              kit::controller<PosProductDetailsController>(), kSlideFromRight, &PosProductDetailsBinding::dependencies),
        route("/pos/customers", posView(QStringLiteral("sale"), QStringLiteral("PosCustomerListPage")), pos, kit::controller<PosCustomerController>(), kSlideFromRight),
        route("/pos/return", posView(QStringLiteral("returns"), QStringLiteral("PosReturnView")), pos, kit::controller<PosReturnController>(), kSlideFromRight),
        route("/pos/direct-return", posView(QStringLiteral("returns"), QStringLiteral("PosDirectReturnView")), pos, kit::controller<PosReturnController>(),
              kSlideFromRight),
        route("/pos/printers", posView(QStringLiteral("printing"), QStringLiteral("PosPrinterSettingsView")),
              {&PosBinding::dependencies, &PosPrinterSettingsBinding::dependencies}, kit::controller<PosPrinterSettingsController>(),
              kSlideFromRight),
        route("/pos/returns-list", posView(QStringLiteral("returns"), QStringLiteral("PosReturnListView")), pos, kit::controller<PosReturnController>(),
              kSlideFromRight),
        route("/pos/returns/:id", posView(QStringLiteral("returns"), QStringLiteral("PosReturnDetailsView")), pos, kit::controller<PosReturnController>(),
              kSlideFromRight),
        route("/pos/shift-details", posView(QStringLiteral("office"), QStringLiteral("PosShiftDetailsView")), pos, kit::controller<PosCashRegisterController>(),
              kSlideFromRight),
        route("/auto-calculator", page(QStringLiteral("modules/auto_calculator/views/AutoCalculatorView.qml")),
              {&AutoCalculatorBinding::dependencies}, kit::controller<AutoCalculatorController>()),
        route("/reminder-list", moduleView("reminder", "ReminderListView"), {&ReminderBinding::dependencies},
              kit::controller<ReminderController>(), kNone, &ReminderBinding::attachLinkables),
        route("/diagnostic", page(QStringLiteral("modules/debug/views/TestView.qml")), {&TestBinding::dependencies},
              kit::controller<TestController>()),
        route("/attachments", page(QStringLiteral("modules/attachments/views/AttachmentListView.qml")), {&AttachmentsBinding::dependencies},
              kit::controller<AttachmentsController>()),
        route("/user-attachments", moduleView("attachments", "UserAttachmentsView"), {}, kit::controller<UserAttachmentsController>(),
              kNone, &putUserAttachmentsController),
        route("/financial-goals", page(QStringLiteral("modules/financial_goals/views/FinancialGoalsView.qml")),
              {&FinancialGoalsBinding::dependencies}, kit::controller<FinancialGoalsController>()),
        route("/pos/discounts", posView(QStringLiteral("catalogue"), QStringLiteral("PosDiscountListView")), pos, kit::controller<PosDiscountController>(),
              kSlideFromRight),
        route("/pos/discounts/form", posView(QStringLiteral("catalogue"), QStringLiteral("PosDiscountFormView")), pos,
              kit::controller<PosAddEditDiscountController>(), kSlideFromRight, &PosDiscountFormBinding::dependencies),
        route("/pos/expenses", posView(QStringLiteral("office"), QStringLiteral("PosExpenseListView")), pos, kit::controller<PosExpenseController>(), kSlideFromRight),
        route("/pos/expenses/:id", posView(QStringLiteral("office"), QStringLiteral("PosExpenseDetailsView")), pos, kit::controller<PosExpenseController>(),
              kSlideFromRight),
        route("/pos-product-form", posView(QStringLiteral("catalogue"), QStringLiteral("PosProductFormView")),
              {&PosProductFormBinding::dependencies}, kit::controller<PosProductFormController>()),
        route("/settings/print-test", page(QStringLiteral("modules/settings/views/PrintTestView.qml")), {&PrintTestBinding::dependencies},
              kit::controller<PrintTestController>(), kSlideFromRight),
        // The fingerprint unlock screen that the splash opens with the argument `username`.
        route("/biometric_auth_view", auth(QStringLiteral("BiometricAuthView")), {&BiometricAuthBinding::dependencies}, kit::controller<BiometricAuthController>()),
    };
}

// The POS gate is never popped by the desktop's back action (its controller decides).
void gateSystemBack()
{
    // The controller is looked up at each back action because the table outlives any one visit to
    // the screen, so a pointer stored in the row could go stale. When none is registered, find()
    // gives null and the action does nothing. Whether the gate is left is up to systemBack(); this
    // function never touches the router.
    if (auto *gate = kit::Container::instance().find<PosCashRegisterController>())
        gate->systemBack();
}

// Adds what neither route() overload has a parameter for. The table comes in by value, so the
// temporary from buildRoutes() is changed directly and no other list is affected. Another screen
// with a back action of its own would be added here.
QList<kit::RouteDefinition> withSystemBackActions(QList<kit::RouteDefinition> table)
{
    // The reference must stay non-const and must not become a copy, or the action would be set on
    // a temporary and lost. The name is compared whole, so "/pos/cashier" and "/pos-settings" are
    // left alone. If the "/pos" row were renamed without changing this text, the loop would match
    // nothing and give no sign of it, and the gate would lose its back action.
    for (kit::RouteDefinition &route : table)
        if (route.name == QLatin1String("/pos"))
            route.onSystemBack = &gateSystemBack;
    // A by-value parameter is moved out on return, so the rows are not copied again.
    return table;
}

} // namespace

// May be called repeatedly, by a second MyApp in the same process for instance: the caller gets
// equal rows each time. Call it after static initialisation, since the rows are built from the
// labels above on the first call.
QList<kit::RouteDefinition> routes()
{
    // Built once, on the first call, and C++ makes other threads wait for that initialisation to
    // finish. The back action is added before the list becomes const, so no caller can see a
    // "/pos" row without it. Keeping the table for the whole process is possible because it holds
    // addresses, texts and functions rather than controllers, whose lifetimes are shorter.
    static const QList<kit::RouteDefinition> table = withSystemBackActions(buildRoutes());
    // Returned by value, yet cheap: QList shares its data until one side changes it. A caller that
    // edits its list gets a separate copy at that point, and the stored table keeps its rows.
    return table;
}

} // namespace AppPages
