#pragma once
// The lines of the open cart for views. The line objects are shared with the parked carts
// (cashier sessions); a change inside a line is reported as a change of its row.
#include "app/data/models/pos/pos_cart_item.h"
#include "kit/list_model.h"

#include <memory>

using PosCartLine = std::shared_ptr<PosCartItem>;

class PosCartLinesModel : public kit::RecordListModel<PosCartLine>
{
public:
    explicit PosCartLinesModel(QObject *parent = nullptr);

    // A new line object owned by the cart and the sessions that hold it.
    static PosCartLine makeLine(const PosProductModel &product, double price, double quantity, double discount = 0,
                                const QList<PosModifierVariation> &modifiers = {});

protected:
    void attach(const PosCartLine &line) override;
    void detach(const PosCartLine &line) override;
};
