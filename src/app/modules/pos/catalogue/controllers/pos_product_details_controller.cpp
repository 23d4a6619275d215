/*
 * Turns one product into the texts, stock mark and label/value rows of its details screen, and
 * adds it to the cart on request. The product is set at construction and read-only afterwards, so
 * only the adding flag has a change signal. Without a product the texts and rows are empty. The
 * binding takes the product from the route's arguments and hands it to a factory for the
 * controller. The add raises the flag, waits for the cart, lowers the flag and then leaves the
 * screen.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_details_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/modules/pos/catalogue/controllers/pos_product_card.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_pricing.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/log.h"

#include <QPointer>
#include <QVariantMap>

namespace {

Q_LOGGING_CATEGORY(lcProductDetails, "qalvorin.pos.product_details")

QString money(double value) { return PosProductPricing::formatDouble(value); }

} // namespace

PosProductDetailsController::PosProductDetailsController(std::optional<PosProductModel> product, kit::Container &container,
                                                         QObject *parent)
    : QObject(parent), m_container(container), m_product(std::move(product))
{
}

// A product whose stock is not managed is never out of stock here, even at quantity 0; a managed
// one is out at 0 and below.
bool PosProductDetailsController::isOutOfStock(const PosProductModel &product) { return product.enableStock && product.qtyAvailable <= 0; }

// The order of the appends is the order of the rows. Missing optional values give no row, while
// the product type and the three prices are always listed.
QList<PosProductDetailsRow> PosProductDetailsController::rowsOf(const PosProductModel &product)
{
    QList<PosProductDetailsRow> rows;
    if (product.category)
        rows.append({QStringLiteral("category"), product.category->name});
    if (product.brand)
        rows.append({QStringLiteral("brand"), product.brand->name});
    if (product.unit)
        rows.append({QStringLiteral("unit"), product.unit->name});
    rows.append({QStringLiteral("product_type"), product.productType, true});
    // A rate of 0 gives no row, unlike a profit margin of 0 below, which is listed as long as it
    // is set.
    if (product.taxRate && *product.taxRate > 0)
        rows.append({QStringLiteral("tax_rate"), money(*product.taxRate) + QLatin1Char('%')});
    rows.append({QStringLiteral("sell_price"), money(product.sellingPrice), false, true});
    rows.append({QStringLiteral("sell_price_inc_tax"), money(product.sellingPriceIncTax), false, true});
    rows.append({QStringLiteral("cost_price"), money(product.costPrice), false, true});
    if (product.profitMargin)
        rows.append({QStringLiteral("profit_margin"), money(*product.profitMargin) + QLatin1Char('%')});
    return rows;
}

QString PosProductDetailsController::name() const { return m_product ? m_product->name : QString(); }
QString PosProductDetailsController::imageUrl() const { return m_product ? PosProductCard::imageUrl(m_product->image) : QString(); }
QString PosProductDetailsController::priceText() const { return m_product ? money(m_product->sellingPriceIncTax) : QString(); }
QString PosProductDetailsController::sku() const { return m_product ? m_product->sku.value_or(QString()) : QString(); }
QString PosProductDetailsController::barcode() const { return m_product ? m_product->barcode.value_or(QString()) : QString(); }
QString PosProductDetailsController::stockText() const { return m_product ? PosProductCard::stockText(m_product->qtyAvailable) : QString(); }

QString PosProductDetailsController::stockMark() const
{
    if (!m_product || outOfStock())
        return QStringLiteral("error");
    // Quantity 10 still gives "warning" and 11 gives "check". An unmanaged product at 0 also lands
    // here and gives "warning".
    return m_product->qtyAvailable > 10 ? QStringLiteral("check") : QStringLiteral("warning");
}

QVariantList PosProductDetailsController::infoRows() const
{
    QVariantList out;
    if (!m_product)
        return out;
    for (const PosProductDetailsRow &row : rowsOf(*m_product))
        out << QVariantMap{{QStringLiteral("label"), row.label},
                           {QStringLiteral("value"), row.value},
                           {QStringLiteral("valueIsKey"), row.valueIsKey},
                           {QStringLiteral("currency"), row.currency}};
    return out;
}

// The returned task is dropped; the coroutine has already started and runs on by itself.
void PosProductDetailsController::addToCart() { addProductToCart(); }

QCoro::Task<void> PosProductDetailsController::addProductToCart()
{
    if (!m_product || m_adding)
        co_return;
    QPointer<PosProductDetailsController> self(this);
    // Taken before the wait, since another screen may be on top by the time the add ends.
    const nav::Screen details = nav::Screen::onTop();
    m_adding = true;
    Q_EMIT addingChanged();
    if (PosSaleController *sale = m_container.find<PosSaleController>()) {
        KIT_LOG(lcProductDetails, QStringLiteral("🛒 Adding from details: ") + m_product->name);
        // A copy in the coroutine's own frame, so it stays valid if this controller is destroyed
        // during the wait.
        const PosProductModel product = *m_product;
        co_await sale->cart()->addProductToCart(product);
    }
    if (!self)
        co_return;
    m_adding = false;
    Q_EMIT addingChanged();
    details.leave();
}

void PosProductDetailsBinding::dependencies()
{
    const QVariant argument = nav::currentArguments();
    std::optional<PosProductModel> product;
    // An argument of another type, or none, leaves the product empty; the controller is registered
    // all the same and reports hasProduct as false.
    if (argument.canConvert<PosProductModel>())
        product = argument.value<PosProductModel>();
    kit::Container::instance().lazyPut<PosProductDetailsController>(
        [product] { return std::make_unique<PosProductDetailsController>(product); });
}
