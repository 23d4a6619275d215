#pragma once
// What the sale-engine tests share: a loopback business server with the app pointed at it,
// fresh stores, a recorder of snackbars, products built in code and the JSON the server
// answers with.
#include "app/data/models/pos/pos_product_model.h"
#include "kit/json.h"
#include "support/auth_fixture.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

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

    // The reply of the next requests to METHOD /api/pos/v1 + PATH.
    void answer(const char *method, const QString &path, const kit::Json &body, int status = 200);
    // {"success": true, "data": data}
    static kit::Json envelope(const kit::Json &data);
    // The requests received for METHOD /api/pos/v1 + PATH, in order.
    QList<RecordedRequest> requestsTo(const char *method, const QString &path) const;
    static kit::Json bodyOf(const RecordedRequest &request);
    // Processes events until `done` holds; false after `timeoutMs`.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

    LoopbackServer server;
    AppEnvironment env;
    NoticeCapture notices;
};

} // namespace test
