#pragma once
// What the sale-engine tests share: a loopback business server with the app pointed at it,
// fresh stores with the cashier (kCashierUserId) signed in, a recorder of snackbars, products
// built in code and the JSON the server answers with.
#include "support/patience.h"
#include "app/data/models/pos/pos_product_model.h"
#include "kit/json.h"
#include "support/auth_fixture.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

class PosController;
class PosCustomerController;
class PosDiscountController;
class PosProductController;
class PosRestaurantController;
class PosSaleController;

namespace test {

// A product variation: product id = variation id + 1000, selling prices from `price` and
// `taxRate` (percent, none for untaxed), tax id 1 when taxed, stock not managed.
PosProductModel makeProduct(qint64 variationId, double price, std::optional<double> taxRate = std::nullopt);
// One modifier set with its options (id, price), named "Set <id>" and "Option <id>".
PosModifierSet makeModifierSet(qint64 setId, const QList<QPair<qint64, double>> &options);

// A discount rule as the server sends it; `extra` keys are added or replace the defaults.
kit::Json ruleJson(qint64 id, const QString &name, qint64 priority, const QString &type, double amount, const kit::Json &extra = {});

class PosFixture : public ::testing::Test
{
protected:
    PosFixture();
    ~PosFixture() override;
    // The routes the test set up answer no more: what they use may go with the test.
    void TearDown() override { server.stopAnswering(); }

    // The reply of the next requests to METHOD /api/pos/v1 + PATH.
    void answer(const char *method, const QString &path, const kit::Json &body, int status = 200);
    // {"success": true, "data": data}
    static kit::Json envelope(const kit::Json &data);
    // The requests received for METHOD /api/pos/v1 + PATH, in order.
    QList<RecordedRequest> requestsTo(const char *method, const QString &path) const;
    static kit::Json bodyOf(const RecordedRequest &request);
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = test::kPatienceMs) { return test::waitUntil(done, timeoutMs); }

    // A business server with an open register at location 1 ("Main Branch"), the customers
    // "Walk-In Customer" (1, the default) and "Sara" (2: balance 900, credit limit 1000), the
    // tables T4 and T5, the waiter Omar (9), no discount rules, no sales yet, cash and card
    // payments into the accounts 11 ("Cash drawer") and 12 ("Bank card"), and a created sale
    // 77 ("INV-77") for every POST /sales.
    void serveOpenRegister();
    // Registers the POS controllers the way the POS routes do, lazily: each is made at its
    // first lookup.
    void registerEngine();
    // Registers the POS controllers the way the POS routes do and waits until the register
    // check, the customers, the tables and waiters and the sale controller's first loads are in.
    void startEngine();

    QPointer<PosController> context;
    QPointer<PosCustomerController> customers;
    QPointer<PosRestaurantController> restaurant;
    QPointer<PosDiscountController> discounts;
    QPointer<PosProductController> catalogue;
    QPointer<PosSaleController> sale;

    LoopbackServer server;
    AppEnvironment env;
    NoticeCapture notices;
};

} // namespace test
