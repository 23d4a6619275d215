#pragma once
// A small shop's business server on the loopback: the point of sale with a few products (one
// with extras), customers, tables and payment accounts, as a real server answers them. Road
// tests and the demo server (tests/tools) script it; each part can be served on its own.
#include "kit/json.h"
#include "support/loopback_server.h"

#include <QList>
#include <QString>
#include <atomic>
#include <memory>

namespace test {

// The products the shop sells: variation id, barcode and price (no tax).
struct ShopProduct {
    qint64 variationId;
    const char *name;
    const char *sku;
    const char *barcode;
    double price;
    bool withExtras;
};
const QList<ShopProduct> &shopProducts();

// The extras of the burger: the set "الإضافات" with cheese (3) and egg (2).
inline constexpr qint64 kExtrasSetId = 50;
inline constexpr qint64 kCheeseId = 501;
inline constexpr qint64 kEggId = 502;

// The user id of the cashier, who opened the register and creates its sales when signed in,
// and of the manager, who may sign in at the cashier's register and sell there.
inline constexpr qint64 kCashierUserId = 7;
inline constexpr qint64 kManagerUserId = 8;

// The stores as a sign-in leaves them (MyServices must be registered): a staff member's token,
// type, user id, role, permissions and cashier flag (the cashier, else the manager), or a
// customer's token and id.
void seedStaffSignIn(bool cashier);
void seedCustomerSignIn();
// The machine's receipt printer: a network printer on 127.0.0.1:`port`, 80 mm.
void seedReceiptPrinter(int port);

// The requests `server` received for METHOD /api/pos/v1 + PATH, in order; a request's JSON body.
QList<RecordedRequest> posRequestsTo(const LoopbackServer &server, const char *method, const QString &path);
kit::Json jsonBody(const RecordedRequest &request);
// The lines of a sale as the sales history lists them, from the body of the request that created
// it: each product's id, variation and quantity.
kit::Json listedSaleLines(const kit::Json &body);

class BusinessServer
{
public:
    BusinessServer() = default;

    QString baseUrl() const { return server.baseUrl(); }

    // Everything a cashier's screens ask of the server at location 1 ("الفرع الرئيسي"): the
    // register (open or closed, opened by kCashierUserId; opening it succeeds and turns it
    // open), settings and the F9
    // cash shortcut, the catalogue with its rows, customers with the walk-in default, tables
    // and a waiter, payment accounts, an empty sale history and printer settings of none, and
    // the register's day (serveDay()). With `receiptPrinterPort`, the location's printers are
    // one network receipt printer on 127.0.0.1 at that port ("1", "Counter").
    void servePos(bool registerOpen = true, int receiptPrinterPort = 0);
    // The register's day as the server keeps it: every POST /sales creates sale 77 + n
    // ("INV-<id>") with the lines and payments sent; a return can be made against any of them
    // (POST /sell-returns, listed after as made by kCashierUserId, its quantities returned shown
    // on the invoice); expenses are recorded through the connector with
    // their categories, payment methods (cash, card) and accounts; and the shift report
    // (GET /cash-register/details) adds up, per payment method, what was sold, refunded and
    // spent since the register opened with 150.
    void serveDay();

    // The next `count` returns (POST /sell-returns, each recorded) have their answers lost
    // behind a gateway's 504.
    void loseReturnAnswers(int count) { *m_lostReturnAnswers = count; }

    // The requests received for METHOD /api/pos/v1 + PATH, in order.
    QList<RecordedRequest> posRequests(const char *method, const QString &path) const;
    static kit::Json bodyOf(const RecordedRequest &request);
    static kit::Json productJson(const ShopProduct &product);

    LoopbackServer server;

private:
    void pos(const char *method, const QString &path, const kit::Json &body, int status = 200);

    std::shared_ptr<std::atomic_int> m_lostReturnAnswers = std::make_shared<std::atomic_int>(0);
};

} // namespace test
