#pragma once
// A return sent once (see ChangeGuard). A return against an invoice is a change to the sale's
// returns, one in doubt at a time per sale; a return without one, to the customer's. Each is
// sent at the moment of the return in doubt there, if any, so that the same lines pressed again
// send the same request. The user is told of a return by its lines and refund.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_return_models.h"
#include "app/data/repositories/pos/pos_return_repository.h"

#include <QHash>
#include <QString>
#include <qcoro/qcorotask.h>

namespace pos_return_sending {

// What the server holds of a sale's returns: the quantity returned so far per sell line.
using ReturnedQuantities = QHash<qint64, double>;

ReturnedQuantities returnedOf(const PosReturnValidationModel &invoice);

// Where the returns of the sale `transactionId` are in doubt (one at a time per sale).
QString saleArea(qint64 transactionId);
// Where the returns without an invoice are in doubt, each customer's area starting so.
QString directArea();

// "Tea × 1, Cup × 2: 165.00": the lines of a return and its refund.
QString returnLabel(const QList<PosReturnItemModel> &lines, double refund);

// Registers the readers the looks below read through, so that a look at a return in doubt reads
// the same after a restart: before any return of this run is sent or looked for.
void addReaders();

// Sends `request` (a return against the sale numbered `invoiceNo`) once. The look reads a few
// rows whatever the shop's history: the newest returns the server lists (its first page) and the
// sale's own lines, just before sending and at each look. The return shows as made when a new
// return there sends back exactly its lines and quantities, is dated as it was sent, names the
// cashier who sent it as its maker (`created_by`) and no other place; as not made when what may
// still be returned of one of its lines did not fall by what it returns, less what the returns
// listed that are not it gave back (or every return was read, none is new and nothing fell
// unaccounted for); a new return there that may be ours otherwise (another till's, one naming no
// maker, or ours dated by the server) is named for the cashier to say whether it is theirs
// (change_probe::addedOwnOrLikeAmongNewest, kept as data).
QCoro::Task<GuardedChange<JsonResult>> sendAgainstInvoice(ChangeGuard &guard, PosReturnRepository repository, PosReturnRequestModel request,
                                                          QString invoiceNo);

// A return without an invoice: the customer's returns, told by its lines and refund. Dates
// `request` when it is made, or as first sent when it is the return in doubt pressed again.
ChangeKey directReturnChange(ChangeGuard &guard, PosReturnRequestModel &request, double refund);

// The look for a return without an invoice: a new return of `refund` among the newest returns
// listed (the first page), of the customer `contactId` or naming none, named for the cashier's
// word; not made only when every return was read and none is new (kept as data: it reads the same
// after a restart).
ChangeProbe<NewestListed> directReturnProbe(qint64 contactId, double refund);

} // namespace pos_return_sending
