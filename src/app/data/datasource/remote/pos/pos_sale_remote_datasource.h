#pragma once
// Sales: creating one (failures as a text for the cashier), the paged list, one sale,
// deleting, and the printable receipt data.
#include "app/core/class/request_result.h"
#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "app/data/models/pos/pos_sale_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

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
    // The whole reply, whatever it says: the caller decides whether the sale is gone.
    QCoro::Task<JsonResult> deleteSale(int saleId) const;
    // The reply's `data` map, else its `receipt` map, else the whole reply.
    QCoro::Task<JsonResult> getReceipt(int saleId) const;
};
