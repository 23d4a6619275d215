/*
 * Reads returnable invoices and builds the body that creates a return. An invoice brings its sell
 * lines, the two factories turn a line into an item with a quantity to return, and the request
 * writes items and payments in the form its transaction id calls for. The readers are strict,
 * while the writers check nothing and send the values as they were set.
 */
#include "app/data/models/pos/pos_return_models.h"

#include "app/data/models/pos/pos_json.h"

using namespace pos;

namespace {

// A number that is not given becomes 0; one of the wrong kind fails the reading, with the key
// passed along to name it.
double strictDouble(const Json &json, std::string_view key) { return strictNumber(at(json, key), key).value_or(0.0); }

qint64 strictId(const Json &json, std::string_view key) { return strictInteger(at(json, key), key).value_or(0); }

} // namespace

std::optional<PosReturnLineModel> PosReturnLineModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosReturnLineModel>(json, error, [&] {
        PosReturnLineModel l;
        l.id = strictId(json, "id");
        l.productId = strictId(json, "product_id");
        l.variationId = strictId(json, "variation_id");
        // Once `product` is an object, only its name counts: if that is missing the name stays
        // empty, and the flat keys are not tried.
        if (const Json &product = at(json, "product"); product.is_object()) {
            l.productName = strictTextOr(at(product, "name"), "product.name", QString());
        } else {
            std::optional<QString> name = strictText(at(json, "name"), "name");
            if (!name)
                name = strictText(at(json, "product_name"), "product_name");
            l.productName = name.value_or(QString());
        }
        l.quantity = strictDouble(json, "quantity");
        l.quantityReturned = strictDouble(json, "quantity_returned");
        l.availableQuantity = strictDouble(json, "available_quantity");
        l.unitPriceIncTax = strictDouble(json, "unit_price_inc_tax");
        const std::optional<double> unitPrice = strictNumber(at(json, "unit_price"), "unit_price");
        l.unitPrice = unitPrice.value_or(l.unitPriceIncTax);
        std::optional<double> tax = strictNumber(at(json, "unit_item_tax"), "unit_item_tax");
        // Only a missing tax moves on to the next source; a given 0 is kept.
        if (!tax)
            tax = strictNumber(at(json, "item_tax"), "item_tax");
        // With 115 including tax and 100 without, the derived tax of one unit is 15.
        l.unitItemTax = tax.value_or(l.unitPriceIncTax - unitPrice.value_or(0.0));
        l.taxId = strictInteger(at(json, "tax_id"), "tax_id");
        if (const Json &sold = at(json, "sell_line_id"); sold.is_number_integer())
            l.sellLineId = sold.get<qint64>();
        return l;
    });
}

std::optional<PosReturnValidationModel> PosReturnValidationModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosReturnValidationModel>(json, error, [&] {
        PosReturnValidationModel v;
        v.id = strictId(json, "id");
        v.invoiceNo = strictTextOr(at(json, "invoice_no"), "invoice_no", QString());
        v.transactionDate = strictTextOr(at(json, "transaction_date"), "transaction_date", QString());
        v.finalTotal = strictNumber(at(json, "final_total"), "final_total");
        const Json &contact = objectOrNull(at(json, "contact"), "contact");
        v.contactId = strictInteger(at(contact, "id"), "contact.id");
        v.contactName = strictText(at(contact, "name"), "contact.name");
        v.sellLines = recordList<PosReturnLineModel>(at(json, "sell_lines"), "sell_lines");
        v.createdBy = namedId(at(json, "created_by"));
        v.locationId = namedId(at(json, "location_id"));
        return v;
    });
}

PosReturnItemModel PosReturnItemModel::fromLine(const PosReturnLineModel &line)
{
    PosReturnItemModel item;
    // The line's own id names the sale line here. Its `sellLineId` belongs to lines already
    // returned and is not used.
    item.sellLineId = line.id;
    item.productId = line.productId;
    item.variationId = line.variationId;
    item.productName = line.productName;
    // The item returns nothing until copyWith gives it a quantity.
    item.quantity = 0;
    item.unitPrice = line.unitPrice;
    item.unitPriceIncTax = line.unitPriceIncTax;
    item.unitItemTax = line.unitItemTax;
    item.taxId = line.taxId;
    // The bound is what can still come back, not what was sold: of 5 sold with 2 returned and 3
    // available it is 3. The figure is taken as read, not worked out here.
    item.maxQuantity = line.availableQuantity;
    item.isFreeLine = false;
    return item;
}

PosReturnItemModel PosReturnItemModel::fromDirectLine(const PosReturnLineModel &line)
{
    PosReturnItemModel item = fromLine(line);
    // fromLine has just put the row's id here. It must go, since the full form would otherwise
    // send it as `sell_line_id` and tie a free line to a sale.
    item.sellLineId.reset();
    item.quantity = 1;
    // Here 0 means no bound. An invoice line with nothing left has 0 as well, so isFreeLine has to
    // be looked at before this value.
    item.maxQuantity = 0;
    item.isFreeLine = true;
    return item;
}

// Leaves this item untouched and does not compare the new quantity with maxQuantity, so keeping to
// the bound is up to the caller.
PosReturnItemModel PosReturnItemModel::copyWith(double newQuantity) const
{
    PosReturnItemModel copy = *this;
    copy.quantity = newQuantity;
    return copy;
}

// The name, maxQuantity and isFreeLine serve the preparation of the return and are written in
// neither form.
Json PosReturnItemModel::toJson(bool full) const
{
    Json j = Json::object();
    if (full) {
        j["product_id"] = productId;
        j["variation_id"] = variationId;
        j["quantity"] = quantity;
        j["unit_price"] = unitPrice;
        j["unit_price_inc_tax"] = unitPriceIncTax;
        j["unit_item_tax"] = unitItemTax;
        j["tax_id"] = pos::toJson(taxId);
        // A line copied from an invoice names the sold line, so that the server counts what
        // of it has come back already.
        if (sellLineId)
            j["sell_line_id"] = *sellLineId;
    } else {
        // This form carries no product and no price, so the sell line id alone tells which item
        // comes back.
        j["sell_line_id"] = pos::toJson(sellLineId);
        j["quantity"] = quantity;
    }
    return j;
}

// Writes the clock time the moment holds, without converting it or adding an offset, so a moment
// in UTC comes out as UTC time. HH counts to 23, and MM is the month where mm is the minute.
QString posReturnTimestamp(const QDateTime &moment) { return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

Json PosReturnPaymentModel::toJson() const
{
    Json j = Json::object();
    j["amount"] = amount;
    j["method"] = pos::toJson(method);
    j["paid_on"] = pos::toJson(posReturnTimestamp(now()));
    // Trimming serves the test only: a note with spaces around it is sent with them.
    if (note && !note->trimmed().isEmpty())
        j["note"] = pos::toJson(*note);
    if (accountId)
        j["account_id"] = *accountId;
    return j;
}

Json PosReturnRequestModel::toJson() const
{
    // Whether an id is set decides, not its value: an id of 0 still gives the short form.
    const bool direct = !transactionId.has_value();
    Json j = Json::object();
    j["location_id"] = locationId;
    j["contact_id"] = contactId;
    Json items = Json::array();
    for (const PosReturnItemModel &item : products)
        items.push_back(item.toJson(direct));
    j["products"] = items;
    if (transactionId)
        j["transaction_id"] = *transactionId;
    if (invoiceNo)
        j["invoice_no"] = pos::toJson(*invoiceNo);
    j["transaction_date"] = pos::toJson(transactionDate);
    // An amount without a type, or with "none", is not sent. A type without an amount is sent with
    // 0.
    if (discountType && *discountType != QLatin1String("none")) {
        j["discount_type"] = pos::toJson(*discountType);
        j["discount_amount"] = discountAmount.value_or(0.0);
    }
    // From here to the final total only an unset value drops its key; a value of 0 is sent.
    if (taxId)
        j["tax_id"] = *taxId;
    if (taxAmount)
        j["tax_amount"] = *taxAmount;
    if (totalBeforeTax)
        j["total_before_tax"] = *totalBeforeTax;
    if (finalTotal)
        j["final_total"] = *finalTotal;
    if (!payment.isEmpty()) {
        // A refund is paid on the return's own moment: the request is the same however often it
        // is written.
        j["payment"] = listToJson(payment);
        // The payments already carry the moment of writing, and it stays when the return has no
        // date.
        if (!transactionDate.isEmpty())
            for (Json &paid : j["payment"])
                paid["paid_on"] = pos::toJson(transactionDate);
    }
    return j;
}
