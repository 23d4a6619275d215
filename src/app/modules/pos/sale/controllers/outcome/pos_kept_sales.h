#pragma once
// The till's sales on their way or in doubt, kept in the data folder ("pos_sales_in_doubt.json",
// readable and writable by its user alone) so that a restart, or a sign-out and a sign-in of
// their owner, brings each back with its cart and its doubt, and the history look judges it as
// before. A sale is written before its request goes out and leaves the record once its outcome
// is known or the cashier settles it.
//
// An entry holds the request body as it was sent (no token, no header), the cart's lines and
// receipt, whom it belongs to (SessionService::signedInOwner()), who sent it, when, and what the
// look reads back to: the newest sale of its location read before sending and the sales this
// till completed since. A file that cannot be read is moved aside and the cashier told; an entry
// that cannot be read stays in the file as it is and is told. Nothing is ever emptied silently.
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
    // Its key in the record.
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

class PosKeptSales
{
public:
    // The record in the data folder.
    PosKeptSales();
    explicit PosKeptSales(QString path);

    const QString &path() const { return m_path; }
    // Writes the sale (its entry replaced when it is there); `notIt` the sales this till
    // completed that the look must never take for it. False when the record cannot be written.
    bool keep(const PosSentSale &sale, const QSet<qint64> &notIt);
    void drop(const QString &keptAs);
    // The sales kept for `owner`, each with its own copies of the cart lines; what the look
    // must never take for them is added to `notIt`.
    QList<PosSentSale> of(const QString &owner, QSet<qint64> &notIt);

    static kit::Json toJson(const PosSentSale &sale, const QSet<qint64> &notIt);
    // None when the entry cannot be read.
    static std::optional<PosSentSale> fromJson(const kit::Json &entry, QSet<qint64> &notIt);

private:
    // The record's entries; a damaged file is told (and moved aside when it can be); `writable`
    // is false when it is damaged and still in place.
    kit::Json load(bool &writable);

    QString m_path;
};
