/*
 * Reads sales and the records nested in them from the server's JSON, writes them back, and works
 * out the money figures of a sale. PosSaleModel::fromJson() hands nested records to the readers of
 * their own types inside one guarded read, so a failure in one of them fails the whole sale. The
 * derived figures build on each other: remainingAmount() uses totalPaid(), and totalsBlock() uses
 * discountTaken(). They are worked out from the fields at each call and nothing is cached, so they
 * follow later changes to the sale.
 */
#include "app/data/models/pos/pos_sale_model.h"

#include "app/data/models/pos/pos_json.h"
#include "kit/decimal.h"

#include <algorithm>

// ---- PosUserModel -----------------------------------------------------------------------

std::optional<PosUserModel> PosUserModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosUserModel>(json, error, [&] {
        PosUserModel u;
        // A user for whom namedId() gives none is kept, with id 0.
        u.id = pos::namedId(json).value_or(0);
        u.name = pos::textOr(pos::at(json, "name"), QString());
        return u;
    });
}

kit::Json PosUserModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    return j;
}

// ---- PosBusinessModel -------------------------------------------------------------------

std::optional<PosBusinessModel> PosBusinessModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosBusinessModel>(json, error, [&] {
        using namespace pos;
        PosBusinessModel b;
        b.id = integer(at(json, "id"));
        b.name = textOr(at(json, "name"), QString());
        b.logo = text(at(json, "logo"));
        b.taxNumber1 = text(at(json, "tax_number_1"));
        b.taxLabel1 = text(at(json, "tax_label_1"));
        b.taxNumber2 = text(at(json, "tax_number_2"));
        b.taxLabel2 = text(at(json, "tax_label_2"));
        b.currency = text(at(json, "currency"));
        return b;
    });
}

kit::Json PosBusinessModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["logo"] = pos::toJson(logo);
    j["tax_number_1"] = pos::toJson(taxNumber1);
    j["tax_label_1"] = pos::toJson(taxLabel1);
    j["tax_number_2"] = pos::toJson(taxNumber2);
    j["tax_label_2"] = pos::toJson(taxLabel2);
    j["currency"] = pos::toJson(currency);
    return j;
}

// ---- PosLocationModel -------------------------------------------------------------------

std::optional<PosLocationModel> PosLocationModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosLocationModel>(json, error, [&] {
        using namespace pos;
        PosLocationModel l;
        l.id = integer(at(json, "id"));
        l.name = textOr(at(json, "name"), QString());
        l.taxNumber = text(at(json, "tax_number"));
        l.registrationNumber = text(at(json, "registration_number"));
        l.landmark = text(at(json, "landmark"));
        l.city = text(at(json, "city"));
        l.state = text(at(json, "state"));
        l.country = text(at(json, "country"));
        l.zipCode = text(at(json, "zip_code"));
        l.mobile = text(at(json, "mobile"));
        l.alternateNumber = text(at(json, "alternate_number"));
        l.email = text(at(json, "email"));
        return l;
    });
}

kit::Json PosLocationModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["tax_number"] = pos::toJson(taxNumber);
    j["registration_number"] = pos::toJson(registrationNumber);
    j["landmark"] = pos::toJson(landmark);
    j["city"] = pos::toJson(city);
    j["state"] = pos::toJson(state);
    j["country"] = pos::toJson(country);
    j["zip_code"] = pos::toJson(zipCode);
    j["mobile"] = pos::toJson(mobile);
    j["alternate_number"] = pos::toJson(alternateNumber);
    j["email"] = pos::toJson(email);
    return j;
}

// ---- PosSaleModel -----------------------------------------------------------------------

namespace {

// `tax_amount`, else `tax`, else final_total - total_before_tax - shipping_charges (the
// shipping is no tax). A value sent as 0 falls through to the next source. A derived tax below
// 0 (a tax-free sale with a discount) is no tax at all, not a negative one.
double readTaxAmount(const kit::Json &json)
{
    double tax = pos::number(pos::at(json, "tax_amount"));
    if (tax == 0)
        tax = pos::number(pos::at(json, "tax"));
    if (tax == 0) {
        // Subtracted as decimals, because doubles can leave a tiny residue that would pass for a
        // tax. A final total of 125, 100 before tax and 10 for shipping give 15; a final total of
        // 90 with 100 before tax gives -10, which becomes 0 below.
        const kit::Decimal derived = kit::Decimal::fromDouble(pos::number(pos::at(json, "final_total")))
                                     - kit::Decimal::fromDouble(pos::number(pos::at(json, "total_before_tax")))
                                     - kit::Decimal::fromDouble(pos::number(pos::at(json, "shipping_charges")));
        tax = derived.toDouble();
        if (tax < 0)
            tax = 0;
    }
    return tax;
}

// The first key that is not null decides; only an object with a non-null `id` is a record.
template <class T>
std::optional<T> readTableOrWaiter(const kit::Json &json, std::string_view key, std::string_view fallback)
{
    // A value under the first key hides the fallback even when it is no record: a `table` sent as
    // a plain number gives no table, although `res_table` may hold an object.
    const kit::Json &value = pos::firstSet(json, {key, fallback});
    if (!value.is_object() || pos::at(value, "id").is_null())
        return std::nullopt;
    // The record is passed on under the name `key`, even when it was found under `fallback`.
    return pos::nested<T>(value, key);
}

} // namespace

std::optional<PosSaleModel> PosSaleModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosSaleModel>(json, error, [&] {
        using namespace pos;
        PosSaleModel s;
        s.id = integer(at(json, "id"));
        s.invoiceNo = textOr(at(json, "invoice_no"), QString());
        s.status = textOr(at(json, "status"), QStringLiteral("final"));
        s.paymentStatus = textOr(at(json, "payment_status"), QStringLiteral("due"));
        const std::optional<QDateTime> date = dateTime(at(json, "transaction_date"));
        // Must be noted before the next line fills in the current time; after that a given date
        // and a missing one look alike.
        s.dated = date.has_value();
        s.transactionDate = date.value_or(now());
        s.finalTotal = number(at(json, "final_total"));
        s.totalBeforeTax = number(at(json, "total_before_tax"));
        // Takes the whole record, since the tax may have to be worked out from the totals.
        s.taxAmount = readTaxAmount(json);
        s.discountAmount = number(at(json, "discount_amount"));
        s.discountType = text(at(json, "discount_type"));
        s.shippingCharges = number(at(json, "shipping_charges"));
        s.business = nestedOrNone<PosBusinessModel>(at(json, "business"), "business");
        s.contact = nestedOrNone<PosCustomerModel>(at(json, "contact"), "contact");
        s.location = nestedOrNone<PosLocationModel>(at(json, "location"), "location");
        s.sellLines = recordList<PosSaleLineModel>(at(json, "sell_lines"), "sell_lines");
        s.paymentLines = recordList<PosPaymentModel>(at(json, "payment_lines"), "payment_lines");
        s.createdBy = nestedOrNone<PosUserModel>(at(json, "created_by"), "created_by");
        // A missing creation time also becomes the moment of reading, but without a flag such as
        // `dated`; a missing update time stays none.
        s.createdAt = dateTime(at(json, "created_at")).value_or(now());
        s.updatedAt = dateTime(at(json, "updated_at"));
        s.additionalNotes = text(at(json, "additional_notes"));
        s.staffNote = text(at(json, "staff_note"));
        s.invoiceNote = text(at(json, "invoice_note"));
        s.isDirectSale = flagOne(at(json, "is_direct_sale"));
        s.isSuspend = flagOne(at(json, "is_suspend"));
        s.resTableId = integer(at(json, "res_table_id"));
        // toJson() writes only `res_table` and `res_waiter`, so the second key here and for the
        // service staff is what lets a written sale be read back.
        s.table = readTableOrWaiter<PosTableModel>(json, "table", "res_table");
        s.resWaiterId = integer(at(json, "res_waiter_id"));
        s.serviceStaff = readTableOrWaiter<PosWaiterModel>(json, "service_staff", "res_waiter");
        s.qrCode = qrPayload(json);
        return s;
    });
}

kit::Json PosSaleModel::toJson() const
{
    // Generic over the optional records: an absent one is written as null, so its key stays in the
    // output.
    auto record = [](const auto &value) { return value ? value->toJson() : kit::Json(nullptr); };
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["invoice_no"] = pos::toJson(invoiceNo);
    j["status"] = pos::toJson(status);
    j["payment_status"] = pos::toJson(paymentStatus);
    // When `dated` is false this is the moment of reading, and the flag itself has no key in the
    // output.
    j["transaction_date"] = pos::toJson(pos::isoText(transactionDate));
    j["final_total"] = finalTotal;
    j["total_before_tax"] = totalBeforeTax;
    j["tax_amount"] = taxAmount;
    j["discount_amount"] = discountAmount;
    j["discount_type"] = pos::toJson(discountType);
    j["shipping_charges"] = shippingCharges;
    j["business"] = record(business);
    j["contact"] = record(contact);
    j["location"] = record(location);
    j["sell_lines"] = pos::listToJson(sellLines);
    j["payment_lines"] = pos::listToJson(paymentLines);
    j["created_by"] = record(createdBy);
    j["created_at"] = pos::toJson(pos::isoText(createdAt));
    j["updated_at"] = pos::toJson(updatedAt);
    j["additional_notes"] = pos::toJson(additionalNotes);
    j["staff_note"] = pos::toJson(staffNote);
    j["invoice_note"] = pos::toJson(invoiceNote);
    j["is_direct_sale"] = isDirectSale;
    j["is_suspend"] = isSuspend;
    j["res_table_id"] = pos::toJson(resTableId);
    j["res_table"] = record(table);
    j["res_waiter_id"] = pos::toJson(resWaiterId);
    j["res_waiter"] = record(serviceStaff);
    j["qr_code"] = pos::toJson(qrCode);
    return j;
}

double PosSaleModel::totalPaid() const
{
    // Refunds are skipped, not subtracted: payments of 100 and 50 with a return of 30 give 150.
    // The sum is a plain double and is not rounded to the cent.
    double total = 0;
    for (const PosPaymentModel &payment : paymentLines)
        if (!payment.isReturn)
            total += payment.amount;
    return total;
}

// Neither clamped nor rounded: a final total of 100 with 120 paid gives -20.
double PosSaleModel::remainingAmount() const { return finalTotal - totalPaid(); }

double PosSaleModel::discountTaken() const
{
    // Any type but this exact text counts as a fixed amount, a missing type included, and the
    // amount is then returned without a clamp.
    if (discountType != QLatin1String("percentage"))
        return discountAmount;
    // Used only for a sale without lines. The clamp keeps the divisor `100 - share` below from
    // turning negative.
    const kit::Decimal share = kit::Decimal::fromDouble(std::clamp(discountAmount, 0.0, 100.0));
    if (sellLines.isEmpty()) {
        // The final total without shipping is what the lines came to less the share taken.
        const double after = std::max(0.0, (kit::Decimal::cents(finalTotal) - kit::Decimal::cents(shippingCharges)).toDouble());
        // Works back from the reduced amount: with 90 left after a share of 10, the discount is 90
        // * 10 / 90 = 10, taken from 100. At a share of 100 the divisor would be 0 and the
        // remaining amount no longer tells the original one, so the result is 0.
        return share < kit::Decimal::fromInt(100) ? kit::Decimal::cents(after * share.toDouble() / (100 - share.toDouble())).toDouble() : 0.0;
    }
    double gross = 0;
    for (const PosSaleLineModel &line : sellLines) {
        // The price already holds the tax, and modifiers come on top with their own totals: 2
        // pieces at 10 with a modifier total of 3 add 23.
        gross += line.quantity * line.unitPriceIncTax;
        for (const PosSaleLineModifierModel &modifier : line.modifiers)
            gross += modifier.lineTotal;
    }
    // std::clamp below needs an upper bound that is not under its lower bound, so a negative sum
    // has to become 0 first.
    gross = std::max(gross, 0.0);
    // Here the result is clamped, not the percentage: 150 percent of 80 gives 80, and a negative
    // percentage gives 0. The value is not rounded to the cent; totalsBlock() does that itself.
    return std::clamp(gross * discountAmount / 100, 0.0, gross);
}

PosSaleModel::TotalsBlock PosSaleModel::totalsBlock() const
{
    // All four amounts go to the cent before they are compared. The checks below look for an exact
    // zero and for signs, and a leftover fraction of a cent in a double would pick the wrong case.
    const kit::Decimal before = kit::Decimal::cents(totalBeforeTax), tax = kit::Decimal::cents(taxAmount), shipping = kit::Decimal::cents(shippingCharges),
                       total = kit::Decimal::cents(finalTotal);
    // Tax, shipping and total are the same in every case; the cases differ only in the first row
    // and the discount.
    const auto block = [&](kit::Decimal first, kit::Decimal off) {
        return TotalsBlock{first.toDouble(), off.toDouble(), tax.toDouble(), shipping.toDouble(), total.toDouble()};
    };
    // A sale without a discount reads as stored (none when its amount is 0 or below).
    if (!kit::Decimal::fromDouble(discountAmount).isPositive())
        return block(before, kit::Decimal());
    const kit::Decimal taken = kit::Decimal::cents(discountTaken());
    // A subtotal of 0 or below gives no base for splitting the discount into its parts with and
    // without tax, so it is shown as taken.
    if (!before.isPositive())
        return block(before, taken);
    // The total before tax is the subtotal: what it, the tax and the shipping come to above the
    // final total is the discount's part without tax.
    const kit::Decimal withoutTax = before + tax + shipping - total;
    // With 100 before tax, 13.50 tax, 5 shipping and a final total of 108.50, the discount without
    // tax is 10, and the block reads 100 - 10 + 13.50 + 5 = 108.50. The upper bound keeps the
    // discount from exceeding the first row.
    if (withoutTax.isPositive() && withoutTax <= before)
        return block(before, withoutTax);
    // A total before tax stored after the discount (it, the tax and the shipping make the final
    // total): the discount's part without tax at the sale's own rate, added back to the first row.
    const kit::Decimal goods = total - shipping;
    // Zero means that the stored figures already add up without the discount. `goods` is the
    // divisor of the next step, so it must be above 0.
    if (withoutTax.isZero() && goods.isPositive() && taken.isPositive()) {
        // Scales the discount with tax down by the ratio of the amount before tax to the amount
        // with tax. With 90 before tax, 13.50 tax, no shipping, a total of 103.50 and 11.50 taken,
        // the share is 11.50 * 90 / 103.50 = 10.
        const kit::Decimal share = kit::Decimal::cents(taken.toDouble() * before.toDouble() / goods.toDouble());
        // The same rounded share goes into both rows, so their difference stays exactly `before`
        // and the block still adds up: 100 - 10 + 13.50 = 103.50.
        return block(before + share, share);
    }
    // Figures that fit neither pattern end here, such as those that come to less than the final
    // total. The rows then need not add up to the total.
    return block(before, taken);
}
