/*
 * Reads the customers, products and payment methods offered by the invoice editor. Each reader
 * checks types first, then insists on the required keys, and gives nullopt if either test fails;
 * readInvoiceList in the header applies them row by row.
 */
#include "app/data/models/accounting/invoice/invoice_models.h"

#include "app/data/models/accounting/accounting_json.h"

#include <cmath>

namespace jr = accounting::read;

// Both values are filled in by one arg call, so a name that happens to contain "%2" is not
// substituted again.
QString ContactModel::label() const { return QStringLiteral("%1 (%2)").arg(name, contactId.value_or(QString())); }

std::optional<ContactModel> ContactModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> name;
    ContactModel out;
    // contact_id is read straight into the record because it may stay empty; id and name go
    // through locals so that their absence can be noticed.
    if (!jr::integer(json, "id", id) || !jr::text(json, "name", name) || !jr::text(json, "contact_id", out.contactId) || !id
        || !name)
        return std::nullopt;
    out.id = *id;
    out.name = *name;
    return out;
}

QString ProductModel::label() const { return QStringLiteral("%1 (%2)").arg(name, sku); }

std::optional<ProductModel> ProductModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> productId, variationId;
    std::optional<QString> name, sku;
    if (!jr::integer(json, "product_id", productId) || !jr::integer(json, "variation_id", variationId)
        || !jr::text(json, "name", name) || !jr::text(json, "sku", sku) || !productId || !variationId || !name || !sku)
        return std::nullopt;
    ProductModel out;
    out.productId = *productId;
    out.variationId = *variationId;
    out.name = *name;
    out.sku = *sku;
    // The value's text read as a decimal number: 12 and "12.50" serve, anything else is 0.
    if (const kit::Json *price = jr::present(json, "selling_price")) {
        // A number is turned into its JSON text so that both forms share one conversion; true
        // becomes "true" and ends as 0.
        const QString text = price->is_string() ? kit::fromStd(price->get<std::string>()) : kit::fromStd(price->dump());
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        out.sellingPrice = ok && std::isfinite(value) ? value : 0;
    }
    return out;
}

std::optional<PaymentMethodModel> PaymentMethodModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> name;
    PaymentMethodModel out;
    // account_id is optional, but one of the wrong type still fails the record.
    if (!jr::integer(json, "id", id) || !jr::text(json, "name", name) || !jr::integer(json, "account_id", out.accountId)
        || !id || !name)
        return std::nullopt;
    out.id = *id;
    out.name = *name;
    return out;
}
