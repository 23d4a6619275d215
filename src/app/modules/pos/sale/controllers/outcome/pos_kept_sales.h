#pragma once
// What the record of changes in doubt keeps of a till's sale, as data: the request body as it was
// sent (no token, no header), the cart's lines and receipt, who sent it, when, and what its look
// reads back to (the newest sale of its location read before sending, and the sales this till
// completed since). A restart, or a sign-out and a sign-in of its owner, brings the cart back
// from it in doubt, and the history look judges it as before.
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/models/pos/sale_request_model.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"
#include "app/modules/pos/sale/controllers/print/pos_print_snapshot.h"
#include "kit/json.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// A cart as it was sold: the cart lines sent (the objects themselves), the cashier session they
// were sold from, its location and the receipt taken of them when they were sent.
struct PosSoldCart {
    QList<PosCartLine> lines;
    QString sessionId;
    qint64 locationId = 0;
    PrintSnapshot snapshot;
};

// One sale sent: its request (as built, and its body as sent), the cart sold, whom it belongs
// to, the user who sent it, when it left and the newest sale of its location read by then; the
// sale found for it when the history is read.
struct PosSentSale {
    // Its area in the record (of its own), and whom it belongs to.
    QString keptAs;
    QString owner;
    SaleRequest request;
    kit::Json body;
    PosSoldCart sold;
    std::optional<qint64> sellerId;
    QDateTime sentAt;
    std::optional<qint64> seenUpTo;
    // Where its check stood (PosSaleOutcome::SaleCheck) when it was last kept.
    int check = 0;
    std::optional<PosSaleModel> found;
};

namespace PosKeptSale {
// The sale as the record keeps it; `notIt` the sales this till completed that the look must
// never take for it.
kit::Json toJson(const PosSentSale &sale, const QSet<qint64> &notIt);
// None when the data cannot be read; what the look must never take for it is added to `notIt`.
std::optional<PosSentSale> fromJson(const kit::Json &data, QSet<qint64> &notIt);
} // namespace PosKeptSale
