/*
 * Wires the point-of-sale routes to the container in layers: data sources, repositories over them,
 * then the controllers that the screens look up. Most entries are factories, so an object is built
 * at its first lookup and finds its own dependencies then. PosBinding holds the shared set, and
 * the home, discount form and settings bindings each add one type for their own screen. Printer
 * discovery is joined to the sale controller through callbacks that look it up at the moment a
 * role is saved.
 */
#include "app/modules/pos/cashier/bindings/pos_binding.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/kot_printing_service.h"
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "app/data/repositories/pos/pos_customer_repository.h"
#include "app/data/repositories/pos/pos_discount_repository.h"
#include "app/data/repositories/pos/pos_expense_repository.h"
#include "app/data/repositories/pos/pos_location_repository.h"
#include "app/data/repositories/pos/pos_payment_repository.h"
#include "app/data/repositories/pos/pos_product_repository.h"
#include "app/data/repositories/pos/pos_report_repository.h"
#include "app/data/repositories/pos/pos_restaurant_repository.h"
#include "app/data/repositories/pos/pos_return_repository.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/data/repositories/pos/pos_shortcut_repository.h"
#include "app/modules/pos/printing/controllers/pos_printer_discovery.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/printing/controllers/pos_settings_view_state.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/office/controllers/pos_report_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/cashier/services/pos_keyboard_focus_service.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "kit/container.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcPosBinding, "qalvorin.pos.binding")

template <class T>
void registerLazily()
{
    // T needs a default constructor, since the factory passes nothing; whatever T depends on it
    // has to look up itself.
    kit::Container::instance().lazyPut<T>([] { return std::make_unique<T>(); });
}

// A repository over the data source registered when the repository is first asked for.
template <class Repository, class DataSource>
void registerRepository()
{
    kit::Container::instance().lazyPut<Repository>([] {
        // Looked up when the factory runs, not at registration, so the data source may be
        // registered or replaced at any time before the repository is first asked for.
        DataSource *source = kit::Container::instance().find<DataSource>();
        // With no source registered the repository still gets a default-made one. The two branches
        // mix an object and a temporary, so the expression yields a copy of the registered source,
        // not a reference to it: DataSource has to be copyable, and state changed later in the
        // registered one does not reach that copy.
        return std::make_unique<Repository>(source ? *source : DataSource());
    });
}

// The two catalogue and customer registrations say whether they were already there.
template <class T>
void registerLogged(const QString &name)
{
    kit::Container &container = kit::Container::instance();
    // Checked here and not left to the container, so that the log tells a fresh registration from
    // a repeated one.
    if (container.isRegistered<T>()) {
        KIT_LOG(lcPosBinding, QStringLiteral("ℹ️ POS BINDING: ") + name + QStringLiteral(" already registered"));
        return;
    }
    KIT_LOG(lcPosBinding, QStringLiteral("📝 POS BINDING: Registering ") + name);
    // Rebuilt, empty, at the next lookup after its release.
    container.lazyPut<T>(
        [name] {
            auto controller = std::make_unique<T>();
            KIT_LOG(lcPosBinding, QStringLiteral("✅ POS BINDING: ") + name + QStringLiteral(" instance created"));
            return controller;
        },
        true);
}

// A found printer's role is saved by the cashier controller, which keeps the role printers.
QCoro::Task<bool> saveDiscoveredRole(QString printerId, bool cashier)
{
    // Found anew for each save, so the discovery holds no pointer to a sale controller that may
    // since have been released. With none registered the save reports false and nothing is stored.
    QPointer<PosSaleController> sale = kit::Container::instance().find<PosSaleController>();
    if (!sale)
        co_return false;
    // The flag picks the role: true saves the printer as the cashier's, false as the kitchen's.
    // The id is a by-value parameter, so it lives in the coroutine's frame while the save is
    // awaited.
    if (cashier)
        co_return co_await sale->printing()->saveCashierPrinterServer(printerId);
    co_return co_await sale->printing()->saveKitchenPrinterServer(printerId);
}

// Used as the container's factory for the discovery, so an instance obtained there already has its
// role saves set.
std::unique_ptr<PosPrinterDiscovery> makePrinterDiscovery()
{
    auto discovery = std::make_unique<PosPrinterDiscovery>();
    // The order matters: the cashier save comes first, the kitchen save second. Both callbacks
    // have the same signature, so swapping them would compile and store each printer under the
    // other role.
    discovery->setRoleSaves([](QString id) { return saveDiscoveredRole(std::move(id), true); },
                            [](QString id) { return saveDiscoveredRole(std::move(id), false); });
    return discovery;
}

} // namespace

void PosBinding::dependencies()
{
    KIT_LOG(lcPosBinding, QStringLiteral("🔗 POS BINDING: dependencies() called"), QStringLiteral("Initializing POS dependencies..."));
    kit::Container &container = kit::Container::instance();
    // Each type registered here is the one its repository's factory looks up below; a repository
    // built without its source registered would fall back to a default-made one.
    registerLazily<PosLocationRemoteDataSource>();
    registerLazily<PosProductRemoteDataSource>();
    registerLazily<PosCustomerRemoteDataSource>();
    registerLazily<PosSaleRemoteDataSource>();
    registerLazily<PosCashRegisterRemoteDataSource>();
    registerLazily<PosPaymentRemoteDataSource>();
    registerLazily<PosReportRemoteDataSource>();
    registerLazily<PosRestaurantRemoteDataSource>();
    registerLazily<PosReturnRemoteDataSource>();
    registerLazily<PosDiscountRemoteDataSource>();
    // Spelled Datasource with a small s, unlike its neighbours; the expense repository below has
    // to name this same type.
    registerLazily<PosExpenseRemoteDatasource>();
    registerLazily<PosShortcutRemoteDataSource>();
    registerLazily<PosSearchFocusService>();
    // Unlike the factories around it, this service is built on the spot. The argument is
    // constructed before put is entered, so without the check each further run of this binding
    // would make another service.
    if (!container.isRegistered<PosKeyboardFocusService>())
        container.put<PosKeyboardFocusService>(std::make_unique<PosKeyboardFocusService>(), true);
    registerRepository<PosLocationRepository, PosLocationRemoteDataSource>();
    registerRepository<PosProductRepository, PosProductRemoteDataSource>();
    registerRepository<PosCustomerRepository, PosCustomerRemoteDataSource>();
    registerRepository<PosSaleRepository, PosSaleRemoteDataSource>();
    registerRepository<PosCashRegisterRepository, PosCashRegisterRemoteDataSource>();
    registerRepository<PosPaymentRepository, PosPaymentRemoteDataSource>();
    registerRepository<PosReportRepository, PosReportRemoteDataSource>();
    registerRepository<PosRestaurantRepository, PosRestaurantRemoteDataSource>();
    registerRepository<PosReturnRepository, PosReturnRemoteDataSource>();
    registerRepository<PosDiscountRepository, PosDiscountRemoteDataSource>();
    registerRepository<PosExpenseRepository, PosExpenseRemoteDatasource>();
    registerRepository<PosShortcutRepository, PosShortcutRemoteDataSource>();
    // The context first among the controllers: those built after it look it up.
    registerLazily<PosController>();
    // These two go through registerLogged, so their registration and each instance made show in
    // the log; unlike the plain lazy ones, they are also rebuilt after a release.
    registerLogged<PosProductController>(QStringLiteral("PosProductController"));
    registerLogged<PosCustomerController>(QStringLiteral("PosCustomerController"));
    registerLazily<PosSaleController>();
    registerLazily<PosCashRegisterController>();
    registerLazily<PosRestaurantController>();
    registerLazily<PosDiscountController>();
    // The product form reads the catalogue through its catalogue interface.
    kit::Container::instance().lazyPut<PosProductCatalogue>([] { return std::make_unique<PosRegisteredProductCatalogue>(); }, true);
    KotPrintingService::registerLazily();
    // Goes through makePrinterDiscovery and not registerLazily, which would hand out a discovery
    // without its role saves.
    container.lazyPut<PosPrinterDiscovery>(&makePrinterDiscovery);
    // The back office.
    registerLazily<PosExpenseController>();
    registerLazily<PosReportController>();
    registerLazily<PosReturnController>();
    // The side menu's state outlives every screen; the first registration stays.
    container.findOrPut<PosDrawerController>(true);
}

void PosHomeBinding::dependencies()
{
    // Adds the cashier screen's own controller alone; the POS controllers it works over are
    // registered by PosBinding.
    kit::Container::instance().lazyPut<PosHomeController>([] { return std::make_unique<PosHomeController>(); });
}

void PosDiscountFormBinding::dependencies()
{
    // Taken while the form's route is being bound, because the factory runs later, when the
    // current arguments may belong to another route.
    const QVariant argument = nav::currentArguments();
    std::optional<PosDiscountModel> rule;
    // Opened with a PosDiscountModel, the form edits that rule; opened with no argument or one of
    // another type, the optional stays empty and the form starts a new rule.
    if (argument.canConvert<PosDiscountModel>())
        rule = argument.value<PosDiscountModel>();
    // The rule is captured by value, as the local is gone when the factory runs.
    kit::Container::instance().lazyPut<PosAddEditDiscountController>(
        [rule] { return std::make_unique<PosAddEditDiscountController>(rule); });
}

void PosSettingsBinding::dependencies()
{
    kit::Container::instance().lazyPut<PosSettingsViewState>([] { return std::make_unique<PosSettingsViewState>(); });
}
