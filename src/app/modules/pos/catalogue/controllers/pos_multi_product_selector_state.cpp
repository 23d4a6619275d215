/*
 * Holds the search text and the ticked products of a picker over the catalogue's loaded products,
 * and adds the ticked ones to the sale's cart. It keeps only variation ids; the product lists are
 * worked out from the catalogue on each call, and a single `changed` signal tells views to read
 * them again. Adding closes the picker first and then works from local copies.
 */
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"


PosMultiProductSelectorState::PosMultiProductSelectorState(PosProductController *catalogue, PosSaleController *sale, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_sale(sale)
{
    // Products the catalogue loads while the picker is open are listed as they come.
    if (catalogue)
        connect(catalogue, &PosProductController::productsChanged, this, &PosMultiProductSelectorState::changed);
}

// Without a catalogue the picker is simply empty.
QList<PosProductModel> PosMultiProductSelectorState::loaded() const { return m_catalogue ? m_catalogue->products() : QList<PosProductModel>(); }

void PosMultiProductSelectorState::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

// Case and outer blanks are ignored: " Ab " finds a SKU "xAB1". A missing SKU or barcode is
// searched as empty text, so the "-" that views show for it never matches.
QList<PosProductModel> PosMultiProductSelectorState::filteredProducts() const
{
    const QString q = m_searchText.trimmed().toLower();
    const QList<PosProductModel> all = loaded();
    if (q.isEmpty())
        return all;
    QList<PosProductModel> shown;
    for (const PosProductModel &p : all)
        if (p.name.toLower().contains(q) || p.sku.value_or(QString()).toLower().contains(q)
            || p.barcode.value_or(QString()).toLower().contains(q))
            shown << p;
    return shown;
}

QVariantList PosMultiProductSelectorState::filteredProductsVariant() const
{
    QVariantList list;
    for (const PosProductModel &p : filteredProducts())
        list << QVariantMap{{QStringLiteral("variationId"), p.variationId},
                            {QStringLiteral("name"), p.name},
                            {QStringLiteral("sku"), p.sku.value_or(QStringLiteral("-"))},
                            {QStringLiteral("barcode"), p.barcode.value_or(QStringLiteral("-"))},
                            {QStringLiteral("price"), p.sellingPriceIncTax},
                            {QStringLiteral("selected"), m_selected.contains(p.variationId)}};
    return list;
}

void PosMultiProductSelectorState::toggleSelection(qint64 variationId, bool selected)
{
    if (selected)
        m_selected.insert(variationId);
    else
        m_selected.remove(variationId);
    Q_EMIT changed();
}

// Goes through all loaded products, not the filtered ones, so ticks survive a change of search.
// The result follows the catalogue's order, and a ticked id that is no longer loaded is left out.
QList<PosProductModel> PosMultiProductSelectorState::selectedProducts() const
{
    QList<PosProductModel> chosen;
    for (const PosProductModel &p : loaded())
        if (m_selected.contains(p.variationId))
            chosen << p;
    return chosen;
}

QVariantList PosMultiProductSelectorState::selectedVariationIds() const
{
    QVariantList ids;
    for (const PosProductModel &p : selectedProducts())
        ids << p.variationId;
    return ids;
}

QCoro::Task<int> PosMultiProductSelectorState::addSelectedProducts()
{
    QPointer<PosMultiProductSelectorState> self(this);
    // Copied into the coroutine's frame because closeRequested may lead to this picker being
    // destroyed; the loop below uses no member.
    QPointer<PosSaleController> sale = m_sale;
    // Taken before the close request, while the catalogue and the ticks can still be read.
    const QList<PosProductModel> chosen = selectedProducts();
    const int count = int(chosen.size());
    Q_EMIT closeRequested();
    for (const PosProductModel &p : chosen) {
        // Checked in every round, since the sale can go away while an earlier product is being
        // added.
        if (!sale)
            break;
        // Waits for each product before the next, so they enter the cart one by one in catalogue
        // order.
        co_await sale->cart()->addProductToCart(p);
    }
    feedback::successSnackbar(QStringLiteral("تم"), QStringLiteral("تمت إضافة ") + QString::number(count) + QStringLiteral(" منتج إلى السلة"));
    co_return count;
}

// For callers that need neither the count nor the end of the adding; it returns while products may
// still be on their way into the cart.
void PosMultiProductSelectorState::addSelected() { addSelectedProducts(); }
