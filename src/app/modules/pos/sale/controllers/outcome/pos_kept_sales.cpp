/*
 * Turns a sent sale whose outcome is in doubt into a JSON entry and rebuilds it from one.
 * PosKeptSale::toJson writes the times, ids, request body, cart lines and receipt figures through
 * the small writers; PosKeptSale::fromJson reads the same keys back through strict readers that
 * throw on the first problem. It catches those exceptions itself, so callers see either a whole
 * sale or none. What can be derived is not written: the request comes back from the body, and the
 * receipt's items from the cart lines. A key changed in a writer must change in its reader too.
 */
#include "app/modules/pos/sale/controllers/outcome/pos_kept_sales.h"

#include "app/data/models/pos/pos_json.h"
#include "kit/log.h"

#include <algorithm>
#include <stdexcept>

// This only declares the category; its definition has to exist in one other source file.
Q_DECLARE_LOGGING_CATEGORY(lcPosSale)

// Named: the sources are compiled in unity batches.
namespace kept_sales {

using kit::Json;

void logKept(const QString &message) { KIT_LOG(lcPosSale, message); }

// ---- writing -------------------------------------------------------------------------------------

template <class T>
Json optional(const std::optional<T> &value)
{
    // An absent value is written as null instead of leaving out its key, because the readers treat
    // a missing key as an error and a null as none.
    if (!value)
        return nullptr;
    // The choice is made at compile time, so toJson is required only of types that are neither
    // text nor one of the two number types.
    if constexpr (std::is_same_v<T, QString>)
        return kit::toStd(*value);
    else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>)
        return *value;
    else
        return value->toJson();
}

// What the cart and its receipt show of the product, and what the kitchen's printers go by.
Json productJson(const PosProductModel &p)
{
    // productFrom reads every one of these keys back, so a key added there without being written
    // here would make each new entry unreadable.
    return {{"id", p.id},
            {"product_id", p.productId},
            {"variation_id", p.variationId},
            {"name", kit::toStd(p.name)},
            {"name_en", optional(p.nameEn)},
            {"sku", optional(p.sku)},
            {"barcode", optional(p.barcode)},
            {"selling_price", p.sellingPrice},
            {"selling_price_inc_tax", p.sellingPriceIncTax},
            {"tax_rate", optional(p.taxRate)},
            {"tax_id", optional(p.taxId)},
            {"enable_stock", p.enableStock},
            {"product_type", kit::toStd(p.productType)},
            {"brand_id", optional(p.brandId)},
            {"brand", optional(p.brand)},
            {"category_id", optional(p.categoryId)},
            {"category", optional(p.category)},
            {"unit", optional(p.unit)},
            {"settings", p.settings.toJson()}};
}

Json lineJson(const PosCartItem &line)
{
    Json modifiers = Json::array();
    for (const PosModifierVariation &option : line.modifiers())
        modifiers.push_back(option.toJson());
    // Price, quantity, discount and modifiers are kept apart, not as a line total, because they
    // are what makeLine needs to build the line again.
    return {{"product", productJson(line.product())},
            {"price", line.unitPriceBeforeDiscount()},
            {"quantity", line.quantity()},
            {"discount", line.lineDiscountAmount()},
            {"modifiers", modifiers}};
}

Json receiptJson(const PrintSnapshot &s)
{
    // The snapshot's items are left out on purpose: fromJson builds them from the entry's lines.
    return {{"subtotal", s.subtotal},
            {"tax_amount", s.taxAmount},
            {"total", s.total},
            {"discount_amount", s.discountAmount},
            {"payment_method", kit::toStd(s.paymentMethod)},
            {"table_name", optional(s.tableName)},
            {"waiter_name", optional(s.waiterName)},
            {"location_name", kit::toStd(s.locationName)},
            {"order_type", kit::toStd(s.orderType)},
            {"tax_number", optional(s.taxNumber)},
            {"registration_number", optional(s.registrationNumber)},
            {"cashier_name", optional(s.cashierName)}};
}

// ---- reading: anything missing or of another type makes the entry unreadable ---------------------

const Json &field(const Json &object, const char *key)
{
    // A key that is present with a null value passes; whether null is allowed is up to the caller.
    // The result refers into the object, which must outlive it.
    if (!object.is_object() || !object.contains(key))
        throw std::runtime_error(std::string("missing ") + key);
    return object.at(key);
}

QString text(const Json &object, const char *key) { return kit::fromStd(field(object, key).get<std::string>()); }

std::optional<QString> optionalText(const Json &object, const char *key)
{
    // The key itself is still required: null reads as none, but a missing key throws.
    const Json &value = field(object, key);
    return value.is_null() ? std::nullopt : std::optional<QString>(kit::fromStd(value.get<std::string>()));
}

qint64 integer(const Json &object, const char *key)
{
    const Json &value = field(object, key);
    // Checked first because a plain conversion would quietly cut 2.5 down to 2. A value written as
    // 2.0 is refused as well.
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("not an integer: ") + key);
    return value.get<qint64>();
}

std::optional<qint64> optionalInteger(const Json &object, const char *key)
{
    return field(object, key).is_null() ? std::nullopt : std::optional<qint64>(integer(object, key));
}

double number(const Json &object, const char *key)
{
    const Json &value = field(object, key);
    // Whole numbers are accepted too, so a price stored as 12 reads as 12.0.
    if (!value.is_number())
        throw std::runtime_error(std::string("not a number: ") + key);
    return value.get<double>();
}

std::optional<double> optionalNumber(const Json &object, const char *key)
{
    return field(object, key).is_null() ? std::nullopt : std::optional<double>(number(object, key));
}

// Reads a nested object that may be null. One that is present but cannot be parsed fails the whole
// entry, with the key put before the parser's message, instead of being dropped as none.
template <class T>
std::optional<T> optionalReference(const Json &object, const char *key)
{
    const Json &value = field(object, key);
    if (value.is_null())
        return std::nullopt;
    QString error;
    std::optional<T> read = T::fromJson(value, &error);
    if (!read)
        throw std::runtime_error(std::string(key) + ": " + error.toStdString());
    return read;
}

PosProductModel productFrom(const Json &j)
{
    PosProductModel p;
    p.id = integer(j, "id");
    p.productId = integer(j, "product_id");
    p.variationId = integer(j, "variation_id");
    p.name = text(j, "name");
    p.nameEn = optionalText(j, "name_en");
    p.sku = optionalText(j, "sku");
    p.barcode = optionalText(j, "barcode");
    p.sellingPrice = number(j, "selling_price");
    p.sellingPriceIncTax = number(j, "selling_price_inc_tax");
    p.taxRate = optionalNumber(j, "tax_rate");
    p.taxId = optionalInteger(j, "tax_id");
    // A value that is not a JSON boolean, such as 1, throws here and so makes the entry
    // unreadable.
    p.enableStock = field(j, "enable_stock").get<bool>();
    p.productType = text(j, "product_type");
    p.brandId = optionalInteger(j, "brand_id");
    p.brand = optionalReference<PosProductBrand>(j, "brand");
    p.categoryId = optionalInteger(j, "category_id");
    p.category = optionalReference<PosProductCategory>(j, "category");
    p.unit = optionalReference<PosProductUnit>(j, "unit");
    // Only the presence of the key is checked here; how its contents are judged is left to
    // PosProductSettings.
    p.settings = PosProductSettings::fromJson(field(j, "settings"));
    return p;
}

PosCartLine lineFrom(const Json &j)
{
    QList<PosModifierVariation> modifiers;
    for (const Json &option : field(j, "modifiers")) {
        QString error;
        // The parent set's id and name are passed separately, so both keys must be in the stored
        // option. The id may be null, the name may not.
        std::optional<PosModifierVariation> read =
            PosModifierVariation::fromJson(option, optionalInteger(option, "parent_set_id"), text(option, "parent_set_name"), &error);
        if (!read)
            throw std::runtime_error("modifier: " + error.toStdString());
        modifiers << *read;
    }
    return PosCartLinesModel::makeLine(productFrom(field(j, "product")), number(j, "price"), number(j, "quantity"), number(j, "discount"),
                                       modifiers);
}

// Fills the snapshot in place and leaves its items alone. A throw midway leaves it half filled,
// which does no harm in fromJson because the sale being built is discarded with it.
void readReceipt(const Json &j, PrintSnapshot &s)
{
    s.subtotal = number(j, "subtotal");
    s.taxAmount = number(j, "tax_amount");
    s.total = number(j, "total");
    s.discountAmount = number(j, "discount_amount");
    s.paymentMethod = text(j, "payment_method");
    s.tableName = optionalText(j, "table_name");
    s.waiterName = optionalText(j, "waiter_name");
    s.locationName = text(j, "location_name");
    s.orderType = text(j, "order_type");
    s.taxNumber = optionalText(j, "tax_number");
    s.registrationNumber = optionalText(j, "registration_number");
    s.cashierName = optionalText(j, "cashier_name");
}

// What the look compares, read back from the body as it was sent.
SaleRequest requestFrom(const Json &body)
{
    // Only the fields read below are set; the rest of the request keeps its defaults.
    SaleRequest request;
    request.locationId = integer(body, "location_id");
    request.contactId = integer(body, "contact_id");
    request.finalTotal = number(body, "final_total");
    for (const Json &product : field(body, "products")) {
        SaleRequestItem item;
        item.productId = integer(product, "product_id");
        item.variationId = integer(product, "variation_id");
        item.quantity = number(product, "quantity");
        request.products << item;
    }
    // Table and waiter may be absent from the body, unlike the keys above. If the key is there it
    // must hold an integer: a null throws.
    if (body.contains("res_table_id"))
        request.resTableId = integer(body, "res_table_id");
    if (body.contains("res_waiter_id"))
        request.resWaiterId = integer(body, "res_waiter_id");
    return request;
}

} // namespace kept_sales

using namespace kept_sales;

Json PosKeptSale::toJson(const PosSentSale &sale, const QSet<qint64> &notIt)
{
    Json lines = Json::array();
    for (const PosCartLine &line : sale.sold.lines)
        lines.push_back(lineJson(*line));
    // A QSet has no fixed order, so the ids are sorted to give the same set the same JSON each
    // time: 7, 3 and 5 become [3,5,7].
    QList<qint64> excluded(notIt.cbegin(), notIt.cend());
    std::sort(excluded.begin(), excluded.end());
    Json notItJson = Json::array();
    for (const qint64 id : std::as_const(excluded))
        notItJson.push_back(id);
    // An invalid time is written as null and comes back as an unset QDateTime. The location is
    // kept beside the request because the sold cart has its own, read separately from the one in
    // the body.
    return {{"sent_at_ms", sale.sentAt.isValid() ? Json(sale.sentAt.toMSecsSinceEpoch()) : Json(nullptr)},
            {"seller_id", optional(sale.sellerId)},
            {"seen_up_to", optional(sale.seenUpTo)},
            {"not_it", notItJson},
            {"check", sale.check},
            {"location_id", sale.sold.locationId},
            {"request", sale.body},
            {"lines", lines},
            {"receipt", receiptJson(sale.sold.snapshot)}};
}

// Gives none for an entry that cannot be read, after logging why. A receipt without "total", for
// example, makes field throw "missing total", which ends in the catch below.
std::optional<PosSentSale> PosKeptSale::fromJson(const Json &entry, QSet<qint64> &notIt)
{
    try {
        PosSentSale sale;
        if (const std::optional<qint64> sentAt = optionalInteger(entry, "sent_at_ms"))
            sale.sentAt = QDateTime::fromMSecsSinceEpoch(*sentAt);
        sale.sellerId = optionalInteger(entry, "seller_id");
        sale.seenUpTo = optionalInteger(entry, "seen_up_to");
        sale.check = int(integer(entry, "check"));
        sale.body = field(entry, "request");
        // Derived from the body just read, so the request and the stored body cannot disagree.
        sale.request = requestFrom(sale.body);
        sale.sold.locationId = integer(entry, "location_id");
        for (const Json &line : field(entry, "lines"))
            sale.sold.lines << lineFrom(line);
        // An entry with an empty list of lines counts as unreadable, even if everything else in it
        // is valid.
        if (sale.sold.lines.isEmpty())
            throw std::runtime_error("no lines");
        readReceipt(field(entry, "receipt"), sale.sold.snapshot);
        // The receipt gets lines of its own, built from the same values, instead of the cart's
        // line objects.
        for (const PosCartLine &line : std::as_const(sale.sold.lines))
            sale.sold.snapshot.items << PosCartLinesModel::makeLine(line->product(), line->unitPriceBeforeDiscount(), line->quantity(),
                                                                    line->lineDiscountAmount(), line->modifiers());
        // The ids are added to whatever the caller's set already holds. This comes after the other
        // parts have been read, so a failure in those leaves the set as it was.
        for (const Json &id : field(entry, "not_it"))
            notIt.insert(id.get<qint64>());
        return sale;
    } catch (const std::exception &e) {
        logKept(QStringLiteral("⚠️ POS SALES IN DOUBT => an entry cannot be read: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
