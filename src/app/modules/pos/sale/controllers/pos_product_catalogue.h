#pragma once
// What other POS screens read of the cashier's catalogue: the page of products it last
// loaded and the product row of one variation. The catalogue controller provides it through
// the dependency container while a POS route has it registered.
#include "app/data/models/pos/pos_product_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class PosProductCatalogue
{
public:
    virtual ~PosProductCatalogue() = default;

    // The page last loaded from the server, in the server's order.
    virtual QList<PosProductModel> products() const = 0;
    // The variation's product row for the current location; none when the request fails.
    virtual QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId) = 0;
};
