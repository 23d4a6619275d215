/*
 * Plays the shop's backend on a loopback server and seeds the local stores with a signed-in user
 * and a printer. What never changes is registered once as a ready reply, while the register's
 * state and the day's trade are computed for each request. Sales, returns and expenses posted by
 * the application go into one shared day, and the invoice lookup, the lists and the shift report
 * read them back from there. Handlers that touch the day hold its mutex, and servePos() sets up
 * the whole, ending with serveDay().
 */
#include "support/business_server.h"

#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "kit/preferences_store.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <memory>

namespace test {

namespace {

kit::Json envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

// The 150 in hand is also the opening balance in shiftReport(), as a separate literal: change both
// together, or the report no longer fits the register.
kit::Json registerStatus(bool open)
{
    return envelope({{"register",
                      {{"id", 3}, {"status", open ? "open" : "close"}, {"cash_in_hand", 150}, {"opened_by", {{"id", kCashierUserId}, {"name", "ali"}}}}}});
}

// The shop manages its stock and does not sell beyond it.
kit::Json shopStockSettings() { return {{"manage_stock", 1}, {"allow_overselling", 0}}; }

} // namespace

// User id, role name and cashier flag all follow from the one argument, so they cannot contradict
// each other. The preferences store is dereferenced here, so the test environment must be up
// before this is called.
void seedStaffSignIn(bool cashier)
{
    SessionService::recordSignIn(SignIn::employee(QStringLiteral("road-token"), QStringLiteral("ali"), cashier ? kCashierUserId : kManagerUserId));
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
    // Refers to the printer saved above by its id. servePos() lists a printer with the same id,
    // name and paper size when it is given a port, so the local and the served settings agree if
    // both get the same port.
    storage.setCashierPrinterId(QStringLiteral("1"));
}

// The list is a function-local static, so the reference stays valid for the rest of the program.
// Only the burger, 103, has extras.
const QList<ShopProduct> &shopProducts()
{
    static const QList<ShopProduct> products{
        {101, "قهوة عربية", "DRK-001", "6281000000011", 12.0, false},
        {102, "مياه معدنية", "WTR-002", "6281000000028", 2.5, false},
        {103, "برجر لحم", "BRG-003", "6281000000035", 25.0, true},
    };
    return products;
}

// The product id is the variation id plus 1000, so 101 is sold as product 1101 and a request that
// mixes up the two ids can be told from a correct one.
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
                      // The shop manages stock; its products are saved without tracking it.
                      {"enable_stock", 0},
                      {"settings", shopStockSettings()}};
    // Products without extras have no "modifiers" key at all, rather than an empty list.
    if (product.withExtras)
        json["modifiers"] = kit::Json::array({{{"id", kExtrasSetId},
                                               {"name", "الإضافات"},
                                               {"variations",
                                                kit::Json::array({{{"id", kCheeseId}, {"name", "جبن"}, {"sell_price", 3.0}},
                                                                  {{"id", kEggId}, {"name", "بيض"}, {"sell_price", 2.0}}})}}});
    return json;
}

// The body is turned into text here, at registration, so the reply stays fixed. An answer that
// depends on earlier requests needs a handler, as the register status has.
void BusinessServer::pos(const char *method, const QString &path, const kit::Json &body, int status)
{
    server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + path, status, kit::dumpJson(body));
}

// The path is given without the API prefix and with its leading slash: "/sales" finds requests to
// /api/pos/v1/sales.
QList<RecordedRequest> posRequestsTo(const LoopbackServer &server, const char *method, const QString &path)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests())
        if (request.method == QLatin1String(method) && request.path == QStringLiteral("/api/pos/v1") + path)
            out << request;
    return out;
}

kit::Json jsonBody(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

// Recasts the products of a posted sale in the nested shape of a listed one, so that a test can
// serve back what was sent. The body must be an object, and each product must carry product_id,
// variation_id and quantity, as they are read without a fallback.
kit::Json listedSaleLines(const kit::Json &body)
{
    kit::Json lines = kit::Json::array();
    for (const kit::Json &product : body.value("products", kit::Json::array()))
        lines.push_back({{"product", {{"id", product["product_id"]}, {"name", "P"}}},
                         {"variation", {{"id", product["variation_id"]}}},
                         {"quantity", product["quantity"]}});
    return lines;
}

QList<RecordedRequest> BusinessServer::posRequests(const char *method, const QString &path) const
{
    return posRequestsTo(server, method, path);
}

kit::Json BusinessServer::bodyOf(const RecordedRequest &request) { return jsonBody(request); }

// A receiptPrinterPort of 0 means that the shop has no printer. Each call starts with a new
// register flag and, through serveDay(), an empty day.
void BusinessServer::servePos(bool registerOpen, int receiptPrinterPort)
{
    // The register opens once the cashier counts the drawer.
    auto open = std::make_shared<std::atomic_bool>(registerOpen);
    // Both register handlers share the flag and keep it alive after this method returns. The
    // status is built anew for each request, so it turns to "open" as soon as the drawer has been
    // counted.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [open](const RecordedRequest &) {
        return ScriptedReply{200, kit::dumpJson(registerStatus(*open))};
    });
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"), [open](const RecordedRequest &) {
        *open = true;
        return ScriptedReply{200, kit::dumpJson(envelope({{"id", 3}, {"status", "open"}}))};
    });
    // The extra pair of braces makes the data a list holding one location, not a single object.
    pos("GET", "/locations",
        envelope({{{"id", 1}, {"name", "الفرع الرئيسي"}, {"tax_number", "300123456700003"}, {"registration_number", "1010101010"}}}));
    pos("GET", "/settings", envelope({{"visibility", {{"show_products", true}, {"show_tables", true}, {"show_service_staff", true}}}}));
    pos("GET", "/settings/shortcuts",
        envelope({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}}));

    // One value serves both the customer list and the default customer, so the two always agree on
    // id 1.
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
    // The same catalogue goes out in different shapes: the suggestions and the product list wrap
    // it in a second "data", the suggestions adding the stock settings, while the featured
    // products are the list itself.
    pos("GET", "/products/suggestion", envelope({{"data", catalogue}, {"settings", shopStockSettings()}}));
    pos("GET", "/products", envelope({{"data", catalogue}}));
    pos("GET", "/products/featured/1", envelope(catalogue));
    pos("GET", "/brands", envelope(kit::Json::array()));
    pos("GET", "/categories", envelope(kit::Json::array()));

    pos("GET", "/restaurant/tables", envelope({{{"id", 4}, {"name", "T4"}}, {{"id", 5}, {"name", "T5"}}}));
    pos("GET", "/restaurant/waiters", envelope({{{"id", 9}, {"full_name", "عمر"}}}));
    pos("GET", "/sales", envelope(kit::Json::array()));
    // Accounts 11 and 12 appear under accounts_by_method and default_accounts here, and again in
    // the connector's payment methods in serveDay(). A default must be one of its method's
    // accounts, so keep them all in step.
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
    // The cashier's printer is "1" only if that printer was listed above; without a port it is
    // null, so the setting never names a printer that is not there.
    pos("GET", "/printers/settings",
        envelope({{"cashier_printer_id", receiptPrinterPort != 0 ? kit::Json("1") : kit::Json()},
                  {"kitchen_printer_id", kit::Json()},
                  {"brand_map", kit::Json::object()}}));

    serveDay();
}

namespace {

// What the register has seen since it opened: the sales with their lines and payments, the
// returns and the expenses, as the server keeps them for the shift report.
struct ShopDay {
    // The request body is kept whole, since the invoice lookup and the shift report each read
    // different fields of it.
    struct Sale {
        int id;
        kit::Json body;
    };
    // A return or an expense reduced to what the report needs: the one payment method it is booked
    // under, and its amount.
    struct Movement {
        int id;
        QString method;
        double amount;
    };
    // Taken by the handlers, not by the helpers: shiftReport() reads the day without locking, so
    // its caller must already hold this.
    std::mutex guard;
    // The invoice routes in serveDay() start from a 77 of their own. If this changes, that loop
    // and the range noted at kDaySales must change with it.
    int nextSale = 77;
    int nextReturn = 300;
    int nextExpense = 500;
    QList<Sale> sales;
    QList<Movement> returns;
    // The returns as the server lists them, oldest first: the date each was sent with, its
    // customer and the lines it returned.
    QList<kit::Json> listedReturns;
    QList<Movement> expenses;
    // What the returns took back, per sell line.
    QHash<qint64, double> returned;
};

// The lookup routes are registered ahead, one per id from 77 to 77 + 20 - 1 = 96. Sales beyond
// that are still stored and reported, but their invoices have no lookup route.
constexpr int kDaySales = 20; // the invoices a return can be asked for: INV-77 ... INV-96

QString invoiceOf(int saleId) { return QStringLiteral("INV-%1").arg(saleId); }

// The first payment's method of a request, "cash" without one.
QString methodOf(const kit::Json &body)
{
    // Only the first payment decides, so a return or expense split over two methods is booked
    // whole under the first. The body must be an object; callers check that before they call.
    const kit::Json payments = body.value("payment", kit::Json::array());
    return payments.is_array() && !payments.empty() ? QString::fromStdString(payments[0].value("method", std::string("cash"))) : QStringLiteral("cash");
}

// Payments without an amount count as 0, and a body without payments gives 0. It supplies a
// return's amount when the request has no final_total.
double paidIn(const kit::Json &body)
{
    double total = 0;
    for (const kit::Json &payment : body.value("payment", kit::Json::array()))
        total += payment.value("amount", 0.0);
    return total;
}

// The shift report of the day so far: per payment method (cash and card in that order, then
// any other) its sales, refunds and expenses, the transactions and the products sold.
kit::Json shiftReport(ShopDay &day)
{
    // The hash keeps no order, so this list remembers it. Cash and card are in it from the start
    // and therefore appear in the breakdown with zeros even on a day without sales.
    QList<QString> order{QStringLiteral("cash"), QStringLiteral("card")};
    QHash<QString, std::array<double, 3>> methods; // sale, expense, refund
    // Column 0 is sales, 1 expenses and 2 refunds. A method seen for the first time starts from
    // three zeros.
    const auto add = [&](const QString &method, int column, double amount) {
        if (!order.contains(method))
            order << method;
        methods[method][column] += amount;
    };
    double sold = 0;
    double refunded = 0;
    double spent = 0;
    kit::Json transactions = kit::Json::array();
    kit::Json products = kit::Json::array();
    QHash<qint64, std::pair<double, double>> byVariation; // quantity, amount
    QList<qint64> variations;
    for (const ShopDay::Sale &sale : day.sales) {
        const double total = sale.body.value("final_total", 0.0);
        sold += total;
        // What was handed over beyond the total went back as change, in cash.
        double owed = total;
        for (const kit::Json &payment : sale.body.value("payment", kit::Json::array())) {
            // Each payment counts up to what is still owed, in the order sent. For a total of 37,
            // cash of 50 counts as 37; card 20 followed by cash 20 counts as 20 and 17, the other
            // 3 being change.
            const double amount = std::min(owed, payment.value("amount", 0.0));
            add(QString::fromStdString(payment.value("method", std::string("cash"))), 0, amount);
            owed -= amount;
        }
        transactions.push_back({{"id", sale.id}, {"invoice_no", invoiceOf(sale.id).toStdString()}, {"contact_name", "عميل نقدي"},
                                {"transaction_date", "2026-01-01 09:00:00"}, {"type", "sell"}, {"payment_status", "paid"},
                                {"final_total", total}});
        for (const kit::Json &line : sale.body.value("products", kit::Json::array())) {
            const qint64 variation = line.value("variation_id", qint64(0));
            // Must be asked before the sums below, because operator[] inserts the variation. The
            // list then keeps the products in the order in which they were first sold.
            if (!byVariation.contains(variation))
                variations << variation;
            byVariation[variation].first += line.value("quantity", 0.0);
            // The price with tax is preferred, and the plain unit price stands in when it is
            // missing: 2 coffees at 12 add 24. Returns do not lower these figures.
            byVariation[variation].second += line.value("quantity", 0.0) * line.value("unit_price_inc_tax", line.value("unit_price", 0.0));
        }
    }
    // Refunds go into their own column and total; total_sale stays the gross sum of the sales.
    for (const ShopDay::Movement &back : day.returns) {
        refunded += back.amount;
        add(back.method, 2, back.amount);
        transactions.push_back({{"id", back.id}, {"invoice_no", QStringLiteral("RET-%1").arg(back.id).toStdString()}, {"contact_name", "عميل نقدي"},
                                {"transaction_date", "2026-01-01 12:00:00"}, {"type", "sell_return"}, {"payment_status", "paid"},
                                {"final_total", back.amount}});
    }
    for (const ShopDay::Movement &expense : day.expenses) {
        spent += expense.amount;
        add(expense.method, 1, expense.amount);
    }
    // A variation that is not among the shop's products still gets its row, with an empty name and
    // sku.
    for (const qint64 variation : variations) {
        QString name;
        QString sku;
        for (const ShopProduct &product : shopProducts())
            if (product.variationId == variation) {
                name = QString::fromUtf8(product.name);
                sku = QString::fromLatin1(product.sku);
            }
        products.push_back({{"product_name", name.toStdString()}, {"variation_name", "DUMMY"}, {"sku", sku.toStdString()},
                            {"total_quantity", byVariation[variation].first}, {"total_amount", byVariation[variation].second}});
    }
    kit::Json breakdown = kit::Json::object();
    for (const QString &method : order) {
        const std::array<double, 3> m = methods.value(method);
        // Net is sales less expenses less refunds: 37 sold, 10 spent and 12 refunded in cash leave
        // 15.
        breakdown[method.toStdString()] = {{"sale", m[0]}, {"expense", m[1]}, {"refund", m[2]}, {"net", m[0] - m[1] - m[2]}};
    }
    const std::array<double, 3> cash = methods.value(QStringLiteral("cash"));
    const std::array<double, 3> card = methods.value(QStringLiteral("card"));
    const double opening = 150;
    // The opening cash counts only towards the expected cash balance. With the cash figures 37, 10
    // and 12 that is 150 + 37 - 10 - 12 = 165, while total_cash stays at 37, the sales alone.
    // Methods other than cash and card show only in the breakdown and in the overall totals.
    return {{"status", "open"}, {"user_name", "ali"}, {"location_name", "الفرع الرئيسي"}, {"open_time", "2026-01-01 08:00:00"},
            {"cash_in_hand", opening}, {"total_sale", sold}, {"total_expense", spent}, {"total_refund", refunded},
            {"total_cash", cash[0]}, {"expected_cash_balance", opening + cash[0] - cash[1] - cash[2]},
            {"expected_network_balance", card[0] - card[1] - card[2]}, {"payment_methods_breakdown", breakdown},
            {"all_transactions", transactions}, {"product_details_by_brand", kit::Json::array()}, {"product_details", products},
            {"types_of_service_details", kit::Json::array()},
            {"transaction_details", {{"total_tax", 0}, {"total_discount", 0}, {"total_sales", sold}, {"total_shipping_charges", 0}}}};
}

} // namespace

// The handlers hold the day by shared pointer, so it lives as long as one of them does. The dates
// in the replies are fixed text, which keeps them the same on every run; only a return is listed
// with the date it was sent with.
void BusinessServer::serveDay()
{
    auto day = std::make_shared<ShopDay>();
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [day](const RecordedRequest &request) {
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        const std::lock_guard lock(day->guard);
        const int id = day->nextSale++;
        // A body that is not a JSON object still uses up an invoice number and is answered with
        // 200, but nothing is stored, so its invoice cannot be found later.
        if (body.is_object())
            day->sales.push_back({id, body});
        kit::Json sale = {{"id", id}, {"invoice_no", invoiceOf(id).toStdString()}, {"tax_amount", 0}};
        if (body.is_object() && body.contains("final_total"))
            sale["final_total"] = body["final_total"];
        return ScriptedReply{200, kit::dumpJson(envelope(sale))};
    });
    // A sale of the day, as a return against its invoice reads it.
    for (int id = 77; id < 77 + kDaySales; ++id)
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/validate-return/") + invoiceOf(id), [day, id](const RecordedRequest &) {
            const std::lock_guard lock(day->guard);
            for (const ShopDay::Sale &sale : std::as_const(day->sales)) {
                if (sale.id != id)
                    continue;
                kit::Json lines = kit::Json::array();
                // Line ids are derived from the sale's id: the lines of sale 77 are 771, 772 and
                // so on. They come out the same at each lookup, which is what lets a return refer
                // to them. Up to ten lines per sale, they do not run into the next sale's ids.
                int lineId = id * 10;
                for (const kit::Json &line : sale.body.value("products", kit::Json::array())) {
                    const qint64 variation = line.value("variation_id", qint64(0));
                    QString name;
                    for (const ShopProduct &product : shopProducts())
                        if (product.variationId == variation)
                            name = QString::fromUtf8(product.name);
                    const double price = line.value("unit_price_inc_tax", line.value("unit_price", 0.0));
                    const double sold = line.value("quantity", 0.0);
                    // The id is raised before it is used, so the first line ends in 1. A line
                    // never returned gives 0; with 3 sold and 1 returned, 2 remain available.
                    const double returned = day->returned.value(++lineId);
                    lines.push_back({{"id", lineId}, {"product_id", line.value("product_id", qint64(0))}, {"variation_id", variation},
                                     {"name", name.toStdString()}, {"quantity", sold}, {"quantity_returned", returned},
                                     {"available_quantity", sold - returned}, {"unit_price", price}, {"unit_price_inc_tax", price}});
                }
                return ScriptedReply{200, kit::dumpJson(envelope({{"id", id}, {"invoice_no", invoiceOf(id).toStdString()},
                                                                 {"transaction_date", "2026-01-01 09:00:00"},
                                                                 {"final_total", sale.body.value("final_total", 0.0)},
                                                                 {"contact", {{"id", 1}, {"name", "عميل نقدي"}}}, {"sell_lines", lines}}))};
            }
            // Reached while the sale with this number has not been made yet, since the route
            // exists from the start.
            return ScriptedReply{404, kit::dumpJson({{"success", false}, {"message", "لم يتم العثور على الفاتورة"}})};
        });
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sell-returns"), [day, lost = m_lostReturnAnswers](const RecordedRequest &request) {
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        const std::lock_guard lock(day->guard);
        const int id = day->nextReturn++;
        // The stated total wins, and the sum of the payments is used only when it is missing. A
        // body that is not an object is booked as a return of 0 in cash.
        const double amount = body.is_object() ? body.value("final_total", paidIn(body)) : 0.0;
        day->returns.push_back({id, body.is_object() ? methodOf(body) : QStringLiteral("cash"), amount});
        kit::Json lines = kit::Json::array();
        if (body.is_object())
            for (const kit::Json &line : body.value("products", kit::Json::array())) {
                if (!line.is_object())
                    continue;
                const double quantity = line.value("quantity", 0.0);
                // Only a line that names its sell line counts against the invoice, so the next
                // lookup offers less of it. One without is listed by product and variation, and
                // leaves what can be returned unchanged.
                if (line.contains("sell_line_id")) {
                    day->returned[line.value("sell_line_id", qint64(0))] += quantity;
                    lines.push_back({{"id", line["sell_line_id"]}, {"quantity_returned", quantity}});
                } else {
                    lines.push_back({{"product_id", line.value("product_id", qint64(0))}, {"variation_id", line.value("variation_id", qint64(0))},
                                     {"quantity_returned", quantity}});
                }
            }
        // The date goes back exactly as it was sent, so a client unsure of its return can look for
        // it in the list.
        day->listedReturns.push_back({{"id", id}, {"invoice_no", QStringLiteral("RET-%1").arg(id).toStdString()},
                                      {"transaction_date", body.is_object() ? body.value("transaction_date", std::string()) : std::string()},
                                      {"final_total", amount}, {"contact", {{"id", body.is_object() ? body.value("contact_id", qint64(0)) : 0}, {"name", "عميل نقدي"}}},
                                      {"created_by", kCashierUserId}, {"sell_lines", lines}});
        // By now the return has been booked, so the 504 stands for a change that was made but
        // whose answer was lost. With a count of 1, the first attempt stores RET-300 and gets the
        // 504; sending it again would store RET-301 and get a 200. The count is read at each
        // request, under the day's lock.
        if (*lost > 0) {
            --*lost;
            return ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
        }
        return ScriptedReply{200, kit::dumpJson(envelope({{"id", id}, {"invoice_no", QStringLiteral("RET-%1").arg(id).toStdString()},
                                                         {"final_total", amount}}))};
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sell-returns"), [day](const RecordedRequest &) {
        const std::lock_guard lock(day->guard);
        // Newest first; the day's returns fit on one page.
        kit::Json list = kit::Json::array();
        for (auto it = day->listedReturns.crbegin(); it != day->listedReturns.crend(); ++it)
            list.push_back(*it);
        return ScriptedReply{200, kit::dumpJson(envelope(list))};
    });
    // Expenses, through the connector.
    const auto connector = [this](const char *path, const kit::Json &body) {
        // Connector replies go out as given, under their own prefix and without the success
        // envelope of the POS routes.
        server.on(QStringLiteral("GET"), QStringLiteral("/connector/api") + QLatin1String(path), 200, kit::dumpJson(body));
    };
    connector("/expense-categories", {{"data", {{{"id", 1}, {"name", "مستلزمات"}}}}});
    connector("/payment-methods-accounts",
              {{"data", {{{"key", "cash"}, {"name", "نقدي"}, {"account", {{"id", 11}, {"name", "درج النقد"}}}},
                         {{"key", "card"}, {"name", "بطاقة"}, {"account", {{"id", 12}, {"name", "بطاقة بنكية"}}}}}}});
    connector("/tax", {{"data", kit::Json::array()}});
    connector("/cost-center", {{"data", kit::Json::array()}});
    connector("/user", {{"data", {{{"id", kCashierUserId}, {"first_name", "ali"}}}}});
    server.on(QStringLiteral("GET"), QStringLiteral("/connector/api/expense"), [day](const RecordedRequest &) {
        const std::lock_guard lock(day->guard);
        kit::Json list = kit::Json::array();
        for (const ShopDay::Movement &expense : std::as_const(day->expenses))
            list.push_back({{"id", expense.id}, {"final_total", expense.amount}, {"transaction_date", "2026-01-01 13:00:00"},
                            {"payment_lines", {{{"amount", expense.amount}, {"method", expense.method.toStdString()}}}}});
        // The list sits inside a second "data", next to a last_page of 1, which tells a client
        // that reads page by page that there is no more to fetch.
        return ScriptedReply{200, kit::dumpJson({{"data", {{"data", list}, {"last_page", 1}}}})};
    });
    server.on(QStringLiteral("POST"), QStringLiteral("/connector/api/expense"), [day](const RecordedRequest &request) {
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        const std::lock_guard lock(day->guard);
        const int id = day->nextExpense++;
        // Unlike a return, an expense without a final_total counts as 0, whatever its payments add
        // up to.
        day->expenses.push_back({id, body.is_object() ? methodOf(body) : QStringLiteral("cash"), body.is_object() ? body.value("final_total", 0.0) : 0.0});
        return ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", {{"id", id}}}})};
    });
    // Computed anew for each request, so it includes everything posted before it. The lock is held
    // until the report is complete, which keeps a sale from being added halfway through the sums.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [day](const RecordedRequest &) {
        const std::lock_guard lock(day->guard);
        return ScriptedReply{200, kit::dumpJson(envelope(shiftReport(*day)))};
    });
}

} // namespace test
