#pragma once
// The loaded catalogue by code: each trimmed, non-empty SKU and barcode leads to the first
// product, in catalogue order, that carries it. A scanned code is found in constant time
// however many products are loaded.
#include "app/data/models/pos/pos_product_model.h"

#include <QHash>
#include <QList>
#include <optional>

class PosProductCodeIndex
{
public:
    void rebuild(const QList<PosProductModel> &products);
    // Exact, case-sensitive comparison with the trimmed codes.
    std::optional<PosProductModel> find(const QString &code) const;
    // The product's trimmed SKU or barcode is exactly `code`.
    static bool matches(const PosProductModel &product, const QString &code);

private:
    QList<PosProductModel> m_products;
    QHash<QString, qsizetype> m_byCode;
};
