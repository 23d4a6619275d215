/*
 * Answers code look-ups from a hash that maps each code to a position in a copied product list.
 * Both are replaced together in rebuild, which must run again whenever the catalogue changes, or
 * find keeps answering from the old copy.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_code_index.h"

void PosProductCodeIndex::rebuild(const QList<PosProductModel> &products)
{
    m_products = products;
    m_byCode.clear();
    m_byCode.reserve(products.size() * 2);
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        for (const std::optional<QString> &code : {m_products[i].sku, m_products[i].barcode}) {
            const QString trimmed = code.value_or(QString()).trimmed();
            // The first holder keeps a shared code: if products 0 and 3 both carry "A1", find
            // returns product 0.
            if (!trimmed.isEmpty() && !m_byCode.contains(trimmed))
                m_byCode.insert(trimmed, i);
        }
    }
}

std::optional<PosProductModel> PosProductCodeIndex::find(const QString &code) const
{
    const auto it = m_byCode.constFind(code);
    if (it == m_byCode.constEnd())
        return std::nullopt;
    return m_products.at(*it);
}

bool PosProductCodeIndex::matches(const PosProductModel &product, const QString &code)
{
    const QString sku = product.sku.value_or(QString()).trimmed();
    const QString barcode = product.barcode.value_or(QString()).trimmed();
    return (!sku.isEmpty() && sku == code) || (!barcode.isEmpty() && barcode == code);
}
