/*
 * Prepares what a sale-engine test runs on: products, modifier sets and rules as data, canned
 * replies on a loopback server, and the POS controllers in the global container. The replies have
 * to be in place before the engine starts, because looking the controllers up sets off their first
 * loads and startEngine() waits for those to come in. It then keeps guarded pointers to the
 * controllers and wipes the recorded requests and notices, so a test sees only what it causes
 * itself.
 */
#include "support/pos_fixture.h"

#include "support/business_server.h"

#include "app/core/services/kot_printing_service.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"


namespace test {

PosProductModel makeProduct(qint64 variationId, double price, std::optional<double> taxRate)
{
    PosProductModel p;
    p.id = variationId;
    p.productId = variationId + 1000;
    p.variationId = variationId;
    p.name = QStringLiteral("Product %1").arg(variationId);
    p.sellingPrice = price;
    p.taxRate = taxRate;
    // The rate is a percentage: a price of 100 at 15 gives 115. A rate of 0 still counts as given,
    // so the price stays the same but the tax id is set, unlike a product made without a rate.
    p.sellingPriceIncTax = taxRate ? price * (1 + *taxRate / 100) : price;
    if (taxRate)
        p.taxId = 1;
    return p;
}

PosModifierSet makeModifierSet(qint64 setId, const QList<QPair<qint64, double>> &options)
{
    PosModifierSet set;
    set.id = setId;
    set.name = QStringLiteral("Set %1").arg(setId);
    for (const auto &[id, price] : options) {
        PosModifierVariation option;
        option.id = id;
        option.name = QStringLiteral("Option %1").arg(id);
        option.sellPrice = price;
        option.parentSetId = setId;
        option.parentSetName = set.name;
        set.variations << option;
    }
    return set;
}

kit::Json ruleJson(qint64 id, const QString &name, qint64 priority, const QString &type, double amount, const kit::Json &extra)
{
    kit::Json rule = {{"id", id},
                      {"name", name.toStdString()},
                      {"priority", priority},
                      {"discount_type", type.toStdString()},
                      {"discount_amount", amount},
                      {"is_active", 1}};
    // Merged last, so a key in `extra` wins: "is_active" set to 0 there replaces the 1 above. A
    // value that is not an object, null included, adds nothing.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            rule[it.key()] = it.value();
    return rule;
}

// The environment needs the server's address, so the header must keep `server` declared before
// `env`: members are built in declaration order, whatever this list says.
PosFixture::PosFixture() : env(server.baseUrl())
{
    SnackbarService::resetDuplicateGuard();
    // The cashier who opened the register is the one signed in, unless a test says otherwise.
    env.prefs().setInt(QStringLiteral("employee_id"), kCashierUserId);
}

PosFixture::~PosFixture() = default;

// The path is appended to the prefix as it stands and so needs its leading slash: "/sales" becomes
// "/api/pos/v1/sales".
void PosFixture::answer(const char *method, const QString &path, const kit::Json &body, int status)
{
    server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + path, status, kit::dumpJson(body));
}

kit::Json PosFixture::envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

QList<RecordedRequest> PosFixture::requestsTo(const char *method, const QString &path) const
{
    return posRequestsTo(server, method, path);
}

kit::Json PosFixture::bodyOf(const RecordedRequest &request) { return jsonBody(request); }

void PosFixture::serveOpenRegister()
{
    answer("GET", "/cash-register/status", {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}}});
    answer("GET", "/locations",
           envelope({{{"id", 1}, {"name", "Main Branch"}, {"tax_number", "300123"}, {"registration_number", "CR-9"}}}));
    answer("GET", "/settings",
           {{"success", true}, {"data", {{"visibility", {{"show_products", true}, {"show_tables", true}, {"show_service_staff", true}}}}}});
    answer("GET", "/settings/shortcuts", {{"success", true}, {"data", kit::Json::array()}});
    const kit::Json walkIn = {{"id", 1}, {"name", "Walk-In Customer"}, {"balance", 0}};
    // The default customer appears here as the same object that /customers/default returns, so the
    // two replies agree. Sara's 900 against a limit of 1000 leaves 100 of credit.
    answer("GET", "/customers",
           envelope({walkIn, {{"id", 2}, {"name", "Sara"}, {"mobile", "0555"}, {"credit_limit", 1000}, {"balance", 900}}}));
    answer("GET", "/customers/default", envelope(walkIn));
    answer("GET", "/discounts", {{"data", kit::Json::array()}});
    answer("GET", "/products/suggestion", envelope(kit::Json::array()));
    answer("GET", "/restaurant/tables", envelope({{{"id", 4}, {"name", "T4"}}, {{"id", 5}, {"name", "T5"}}}));
    answer("GET", "/restaurant/waiters", envelope({{{"id", 9}, {"full_name", "Omar"}}}));
    answer("GET", "/sales", envelope(kit::Json::array()));
    // The default accounts come in both forms, the number 11 for cash and the string "12" for
    // card, so whatever reads them has to accept either.
    answer("GET", "/payments/options",
           envelope({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}, {{"value", "card"}, {"name", "Card"}}}},
                     {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Cash drawer"}}}}, {"card", {{{"id", 12}, {"name", "Bank card"}}}}}},
                     {"default_accounts", {{"cash", 11}, {"card", "12"}}}}));
    // The reply is fixed: a second sale in the same test gets id 77 again, and the tax of 15 does
    // not depend on what was posted.
    answer("POST", "/sales", envelope({{"id", 77}, {"invoice_no", "INV-77"}, {"tax_amount", 15}}));
}

void PosFixture::registerEngine()
{
    kit::Container &di = kit::Container::instance();
    di.lazyPut<PosController>([] { return std::make_unique<PosController>(); }, true);
    di.lazyPut<PosCustomerController>([] { return std::make_unique<PosCustomerController>(); }, true);
    di.lazyPut<PosRestaurantController>([] { return std::make_unique<PosRestaurantController>(); }, true);
    di.lazyPut<PosDiscountController>([] { return std::make_unique<PosDiscountController>(); }, true);
    di.lazyPut<PosProductController>([] { return std::make_unique<PosProductController>(); }, true);
    // Registered under the interface type, so a lookup has to ask for PosProductCatalogue and not
    // for the class that is made.
    di.lazyPut<PosProductCatalogue>([] { return std::make_unique<PosRegisteredProductCatalogue>(); }, true);
    di.lazyPut<KotPrintingService>([] { return std::make_unique<KotPrintingService>(); }, true);
    di.lazyPut<PosSaleController>([] { return std::make_unique<PosSaleController>(); }, true);
}

void PosFixture::startEngine()
{
    registerEngine();
    kit::Container &di = kit::Container::instance();
    context = di.find<PosController>();
    customers = di.find<PosCustomerController>();
    restaurant = di.find<PosRestaurantController>();
    discounts = di.find<PosDiscountController>();
    catalogue = di.find<PosProductController>();
    sale = di.find<PosSaleController>();
    // A history that is not loading may simply not have started, so the recorded GET /sales has to
    // be there as well. That status may also be a failure, while customers, tables and waiters
    // must succeed. Discounts and the product controller are looked up but not waited for.
    const bool ready = waitUntil([this] {
        return context->isRegisterStatusChecked() && customers->statusRequest() == StatusRequest::success && customers->defaultCustomer()
               && restaurant->tablesStatus() == StatusRequest::success && restaurant->waitersStatus() == StatusRequest::success
               && requestsTo("GET", "/sales").size() >= 1 && sale->history()->salesStatus() != StatusRequest::loading
               && sale->selectedCustomer().has_value();
    });
    // A failed ASSERT_TRUE returns from this function only; the calling test goes on unless it
    // checks for a fatal failure itself.
    ASSERT_TRUE(ready) << "the engine did not come up";
    // Events still queued run before the clearing, so that late start-up notices and requests are
    // less likely to be counted as the test's own. Clearing the requests before the wait could
    // remove the GET /sales it looks for.
    processEvents(20);
    notices.clear();
    server.clearRequests();
}

} // namespace test
