/*
 * Reads a shift report into PosShiftDetailsModel, with a small reader for each kind of row or
 * group of totals. PosShiftDetailsModel::fromJson() drives the others: it walks the payment
 * methods itself and passes the lists to recordList() and the totals to nested(). Texts go through
 * the strict helpers, which are also given the key's name, while amounts go through number(). Some
 * keys are read only to check them and are not kept. The sums of the report are taken as sent;
 * nothing here recalculates them or compares them with the rows.
 */
#include "app/data/models/pos/pos_shift_details_model.h"

#include "app/data/models/pos/pos_json.h"

using namespace pos;

std::optional<TransactionTotalsModel> TransactionTotalsModel::fromJson(const Json &json, QString *error)
{
    return guardRead<TransactionTotalsModel>(json, error, [&] {
        TransactionTotalsModel t;
        t.totalTax = number(at(json, "total_tax"));
        t.totalDiscount = number(at(json, "total_discount"));
        t.totalSales = number(at(json, "total_sales"));
        t.totalShippingCharges = number(at(json, "total_shipping_charges"));
        return t;
    });
}

std::optional<ServiceTypeSalesModel> ServiceTypeSalesModel::fromJson(const Json &json, QString *error)
{
    return guardRead<ServiceTypeSalesModel>(json, error, [&] {
        ServiceTypeSalesModel s;
        // The fallback equals the field's default, so a row without a name and a row built in code
        // carry the same label.
        s.typesOfServiceName = strictTextOr(at(json, "types_of_service_name"), "types_of_service_name", QStringLiteral("Unknown"));
        s.totalSales = number(at(json, "total_sales"));
        return s;
    });
}

std::optional<ShiftTransactionModel> ShiftTransactionModel::fromJson(const Json &json, QString *error)
{
    return guardRead<ShiftTransactionModel>(json, error, [&] {
        ShiftTransactionModel t;
        // Having no id gives 0, so 0 does not identify a transaction.
        t.id = strictInteger(at(json, "id"), "id").value_or(0);
        t.invoiceNo = strictTextOr(at(json, "invoice_no"), "invoice_no", QString());
        // Kept as text and not parsed, so an unusual date format does not fail the row.
        t.transactionDate = strictTextOr(at(json, "transaction_date"), "transaction_date", QString());
        t.type = strictTextOr(at(json, "type"), "type", QString());
        t.paymentStatus = strictTextOr(at(json, "payment_status"), "payment_status", QString());
        // The result is not stored: the call is there for its check alone, and without it a
        // `status` of the wrong kind would no longer fail the reading.
        strictText(at(json, "status"), "status");
        t.finalTotal = number(at(json, "final_total"));
        t.contactName = strictTextOr(at(json, "contact_name"), "contact_name", QString());
        return t;
    });
}

std::optional<ProductSalesModel> ProductSalesModel::fromJson(const Json &json, QString *error)
{
    return guardRead<ProductSalesModel>(json, error, [&] {
        ProductSalesModel p;
        p.productName = strictTextOr(at(json, "product_name"), "product_name", QString());
        p.variationName = strictTextOr(at(json, "variation_name"), "variation_name", QString());
        p.productVariationName = strictTextOr(at(json, "product_variation_name"), "product_variation_name", QString());
        p.sku = strictTextOr(at(json, "sku"), "sku", QString());
        // Another check without a field, as for `status` in a transaction.
        strictText(at(json, "product_type"), "product_type");
        p.totalQuantity = number(at(json, "total_quantity"));
        p.totalAmount = number(at(json, "total_amount"));
        return p;
    });
}

std::optional<BrandSalesModel> BrandSalesModel::fromJson(const Json &json, QString *error)
{
    return guardRead<BrandSalesModel>(json, error, [&] {
        BrandSalesModel b;
        b.brandName = strictTextOr(at(json, "brand_name"), "brand_name", QStringLiteral("Unknown"));
        b.totalQuantity = number(at(json, "total_quantity"));
        b.totalAmount = number(at(json, "total_amount"));
        return b;
    });
}

std::optional<PaymentMethodBreakdown> PaymentMethodBreakdown::fromJson(const Json &json, QString *error)
{
    return guardRead<PaymentMethodBreakdown>(json, error, [&] {
        PaymentMethodBreakdown b;
        b.sale = number(at(json, "sale"));
        b.expense = number(at(json, "expense"));
        b.refund = number(at(json, "refund"));
        // Taken as sent, not worked out from the other three, so it need not agree with them.
        b.net = number(at(json, "net"));
        return b;
    });
}

std::optional<PosShiftDetailsModel> PosShiftDetailsModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosShiftDetailsModel>(json, error, [&] {
        PosShiftDetailsModel s;
        // A breakdown that is missing or is not an object leaves the list empty without a failure.
        // Its entries are treated more strictly: one that is not an object fails the report.
        if (const Json &breakdown = at(json, "payment_methods_breakdown"); breakdown.is_object()) {
            for (auto it = breakdown.begin(); it != breakdown.end(); ++it) {
                // Gives the full path of the entry, so a failure in the method `cash` is reported
                // under `payment_methods_breakdown.cash`.
                const std::string where = "payment_methods_breakdown." + it.key();
                if (!it.value().is_object())
                    readFailure(where + ": expected an object, got " + it.value().type_name());
                // Appended to a list of pairs, which keeps the order of the walk; a QMap would
                // sort the methods by name.
                s.paymentMethodsBreakdown.push_back(
                    {QString::fromStdString(it.key()), nested<PaymentMethodBreakdown>(it.value(), where)});
            }
        }
        // Checked only; the model has no field for the register's id.
        strictInteger(at(json, "register_id"), "register_id");

        s.status = strictTextOr(at(json, "status"), "status", QString());
        s.userName = strictText(at(json, "user_name"), "user_name");
        s.locationName = strictText(at(json, "location_name"), "location_name");
        s.openTime = strictTextOr(at(json, "open_time"), "open_time", QString());
        // Stays none when it is not sent, whereas a missing opening time becomes an empty text.
        s.closeTime = strictText(at(json, "close_time"), "close_time");
        s.cashInHand = number(at(json, "cash_in_hand"));
        s.totalSale = number(at(json, "total_sale"));
        s.totalExpense = number(at(json, "total_expense"));
        s.totalRefund = number(at(json, "total_refund"));
        s.totalCash = number(at(json, "total_cash"));
        s.expectedCashBalance = number(at(json, "expected_cash_balance"));
        s.expectedNetworkBalance = number(at(json, "expected_network_balance"));
        // Keeps "not sent" apart from a closing amount of 0: null leaves the field without a
        // value, while a sent 0 is stored as 0.
        if (const Json &closing = at(json, "closing_amount"); !closing.is_null())
            s.closingAmount = number(closing);
        s.closingNote = strictText(at(json, "closing_note"), "closing_note");
        s.productDetailsByBrand = recordList<BrandSalesModel>(at(json, "product_details_by_brand"), "product_details_by_brand");
        s.productDetails = recordList<ProductSalesModel>(at(json, "product_details"), "product_details");
        s.allTransactions = recordList<ShiftTransactionModel>(at(json, "all_transactions"), "all_transactions");
        const Json &totals = objectOrNull(at(json, "transaction_details"), "transaction_details");
        // Missing totals are read from an empty object, so the same reader fills the fields and
        // the model needs no optional here. The temporary object lives until the end of this
        // statement, which covers the call.
        s.transactionDetails = nested<TransactionTotalsModel>(totals.is_null() ? Json::object() : totals, "transaction_details");
        s.typesOfServiceDetails = recordList<ServiceTypeSalesModel>(at(json, "types_of_service_details"), "types_of_service_details");
        return s;
    });
}
