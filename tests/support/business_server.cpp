#include "support/business_server.h"

#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "kit/preferences_store.h"

#include <atomic>
#include <memory>

namespace test {

namespace {

kit::Json envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

kit::Json registerStatus(bool open)
{
    return envelope({{"register",
                      {{"id", 3}, {"status", open ? "open" : "close"}, {"cash_in_hand", 150}, {"opened_by", {{"id", kCashierUserId}, {"name", "ali"}}}}}});
}

} // namespace

void seedStaffSignIn(bool cashier)
{
    SessionService::recordSignIn(SignIn::employee(QStringLiteral("road-token"), QStringLiteral("ali")));
    kit::PreferencesStore &prefs = *MyServices::preferences();
    prefs.setString(QStringLiteral("role_name"), cashier ? QStringLiteral("Cashier") : QStringLiteral("Admin"));
    prefs.setString(QStringLiteral("user_permissions"), QStringLiteral("[]"));
    prefs.setBool(QStringLiteral("is_cashier"), cashier);
}

void seedCustomerSignIn() { SessionService::recordSignIn(SignIn::customer(QStringLiteral("road-token"), 42)); }

void seedReceiptPrinter(int port)
{
    PosPrinterStorage storage(*MyServices::preferences());
    storage.savePrinters({SavedPrinter(QStringLiteral("1"), QStringLiteral("Counter"), PrinterConnectionType::network,
                                       QStringLiteral("127.0.0.1"), port, 80)});
    storage.setCashierPrinterId(QStringLiteral("1"));
}

const QList<ShopProduct> &shopProducts()
{
    static const QList<ShopProduct> products{
        {101, "قهوة عربية", "DRK-001", "6281000000011", 12.0, false},
        {102, "مياه معدنية", "WTR-002", "6281000000028", 2.5, false},
        {103, "برجر لحم", "BRG-003", "6281000000035", 25.0, true},
    };
    return products;
}

kit::Json BusinessServer::productJson(const ShopProduct &product)
{
    kit::Json json = {{"id", product.variationId},
                      {"product_id", product.variationId + 1000},
                      {"variation_id", product.variationId},
                      {"name", product.name},
                      {"sku", product.sku},
                      {"barcode", product.barcode},
                      {"selling_price", product.price},
                      {"selling_price_inc_tax", product.price},
                      {"product_type", "single"},
                      {"enable_stock", 0}};
    if (product.withExtras)
        json["modifiers"] = kit::Json::array({{{"id", kExtrasSetId},
                                               {"name", "الإضافات"},
                                               {"variations",
                                                kit::Json::array({{{"id", kCheeseId}, {"name", "جبن"}, {"sell_price", 3.0}},
                                                                  {{"id", kEggId}, {"name", "بيض"}, {"sell_price", 2.0}}})}}});
    return json;
}

void BusinessServer::pos(const char *method, const QString &path, const kit::Json &body, int status)
{
    server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + path, status, kit::dumpJson(body));
}

QList<RecordedRequest> posRequestsTo(const LoopbackServer &server, const char *method, const QString &path)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests())
        if (request.method == QLatin1String(method) && request.path == QStringLiteral("/api/pos/v1") + path)
            out << request;
    return out;
}

kit::Json jsonBody(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

QList<RecordedRequest> BusinessServer::posRequests(const char *method, const QString &path) const
{
    return posRequestsTo(server, method, path);
}

kit::Json BusinessServer::bodyOf(const RecordedRequest &request) { return jsonBody(request); }

void BusinessServer::servePos(bool registerOpen, int receiptPrinterPort)
{
    // The register opens once the cashier counts the drawer.
    auto open = std::make_shared<std::atomic_bool>(registerOpen);
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [open](const RecordedRequest &) {
        return ScriptedReply{200, kit::dumpJson(registerStatus(*open))};
    });
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"), [open](const RecordedRequest &) {
        *open = true;
        return ScriptedReply{200, kit::dumpJson(envelope({{"id", 3}, {"status", "open"}}))};
    });
    pos("GET", "/locations",
        envelope({{{"id", 1}, {"name", "الفرع الرئيسي"}, {"tax_number", "300123456700003"}, {"registration_number", "1010101010"}}}));
    pos("GET", "/settings", envelope({{"visibility", {{"show_products", true}, {"show_tables", true}, {"show_service_staff", true}}}}));
    pos("GET", "/settings/shortcuts",
        envelope({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}}));

    const kit::Json walkIn = {{"id", 1}, {"name", "عميل نقدي"}, {"balance", 0}};
    pos("GET", "/customers",
        envelope({walkIn, {{"id", 2}, {"name", "سارة أحمد"}, {"mobile", "0555123456"}, {"credit_limit", 1000}, {"balance", 120}}}));
    pos("GET", "/customers/default", envelope(walkIn));
    pos("GET", "/discounts", {{"data", kit::Json::array()}});

    kit::Json catalogue = kit::Json::array();
    for (const ShopProduct &product : shopProducts()) {
        catalogue.push_back(productJson(product));
        pos("GET", QStringLiteral("/products/row/%1/1").arg(product.variationId), envelope(productJson(product)));
    }
    pos("GET", "/products/suggestion", envelope({{"data", catalogue}}));
    pos("GET", "/products", envelope({{"data", catalogue}}));
    pos("GET", "/products/featured/1", envelope(catalogue));
    pos("GET", "/brands", envelope(kit::Json::array()));
    pos("GET", "/categories", envelope(kit::Json::array()));

    pos("GET", "/restaurant/tables", envelope({{{"id", 4}, {"name", "T4"}}, {{"id", 5}, {"name", "T5"}}}));
    pos("GET", "/restaurant/waiters", envelope({{{"id", 9}, {"full_name", "عمر"}}}));
    pos("GET", "/sales", envelope(kit::Json::array()));
    pos("GET", "/payments/options",
        envelope({{"payment_types", {{{"value", "cash"}, {"name", "نقدي"}}, {{"value", "card"}, {"name", "بطاقة"}}}},
                  {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "درج النقد"}}}}, {"card", {{{"id", 12}, {"name", "بطاقة بنكية"}}}}}},
                  {"default_accounts", {{"cash", 11}, {"card", 12}}}}));
    kit::Json printers = kit::Json::array();
    if (receiptPrinterPort != 0)
        printers.push_back({{"id", "1"},
                            {"name", "Counter"},
                            {"type", "network"},
                            {"address", "127.0.0.1"},
                            {"port", receiptPrinterPort},
                            {"paperSize", 80},
                            {"isBle", false},
                            {"autoConnect", true}});
    pos("GET", "/printers", envelope(printers));
    pos("GET", "/printers/settings",
        envelope({{"cashier_printer_id", receiptPrinterPort != 0 ? kit::Json("1") : kit::Json()},
                  {"kitchen_printer_id", kit::Json()},
                  {"brand_map", kit::Json::object()}}));

    auto next = std::make_shared<std::atomic_int>(77);
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [next](const RecordedRequest &request) {
        const int id = (*next)++;
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        kit::Json sale = {{"id", id}, {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()}, {"tax_amount", 0}};
        if (body.is_object() && body.contains("final_total"))
            sale["final_total"] = body["final_total"];
        return ScriptedReply{200, kit::dumpJson(envelope(sale))};
    });
}

} // namespace test
