#pragma once
// Sales: creating one (failures as a text for the cashier), the paged list, one sale,
// deleting, and the printable receipt data.
#include "app/core/class/request_result.h"
#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "app/data/models/pos/pos_sale_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

// The outcome of deleting a sale: done only when the server says so (`success` true or
// `status` "success"); a refusal carries the server's `message`, else "failed_to_delete_sale";
// a failed request carries its status and "failed_to_delete_sale".
struct SaleDeletion {
    StatusRequest status = StatusRequest::success;
    QString message;
    // The request went out and its answer was lost: the sale may be gone.
    bool unanswered = false;

    bool done() const { return status == StatusRequest::success; }
    bool isSuccess() const { return done(); }
    bool outcomeUnknown() const { return !done() && unanswered; }
};

class PosSaleRemoteDataSource
{
public:
    // The failure side is "Failed to connect to server", the server's explanation, "Unknown
    // error from server" or the description of a reading error.
    QCoro::Task<PosEnvelope::MessageResult<PosSaleModel>> createSale(kit::Json body) const;
    QCoro::Task<Result<QList<PosSaleModel>>> getSalesList(int locationId, int page, int perPage,
                                                          std::optional<QString> status = std::nullopt,
                                                          std::optional<QString> paymentStatus = std::nullopt,
                                                          std::optional<QString> startDate = std::nullopt,
                                                          std::optional<QString> endDate = std::nullopt) const;
    QCoro::Task<Result<PosSaleModel>> getSaleDetails(int saleId) const;
    QCoro::Task<SaleDeletion> deleteSale(int saleId) const;
    // The reply's `data` map, else its `receipt` map, else the whole reply.
    QCoro::Task<JsonResult> getReceipt(int saleId) const;
};
