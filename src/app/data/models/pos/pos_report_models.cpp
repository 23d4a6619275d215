/*
 * Reads the report replies into plain values; nothing here writes them back. Each reader runs
 * inside guardRead, so a strict field of the wrong kind fails the record and no half-filled model
 * comes out. The daily summary looks through up to two wrappers and calls the payment method and
 * register readers, while the others read one flat record.
 */
#include "app/data/models/pos/pos_report_models.h"

#include "app/data/models/pos/pos_json.h"

using namespace pos;

std::optional<PosPaymentMethodSummaryModel> PosPaymentMethodSummaryModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosPaymentMethodSummaryModel>(json, error, [&] {
        PosPaymentMethodSummaryModel m;
        m.method = strictTextOr(at(json, "method"), "method", QString());
        m.total = firstNumber(json, {"total", "amount"});
        return m;
    });
}

std::optional<PosRegisterSummaryModel> PosRegisterSummaryModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosRegisterSummaryModel>(json, error, [&] {
        PosRegisterSummaryModel r;
        r.id = strictInteger(at(json, "id"), "id").value_or(0);
        // Read for the check alone: the values are dropped, but a wrong kind still fails the
        // register.
        strictText(at(json, "status"), "status");
        strictNumber(at(json, "cash_in_hand"), "cash_in_hand");
        return r;
    });
}

std::optional<PosDailySummaryModel> PosDailySummaryModel::fromJson(const Json &reply, QString *error)
{
    return guardRead<PosDailySummaryModel>(reply, error, [&] {
        const Json &data = at(reply, "data");
        const Json &outer = data.is_object() ? data : reply;
        const Json &inner = at(outer, "summary");
        // The totals come from `summary`, the lists from `outer`. With {"data": {"summary":
        // {"total_sales": 90}}} they are two objects; with {"total_sales": 90} both are the reply
        // itself.
        const Json &summary = inner.is_object() ? inner : outer;

        PosDailySummaryModel d;
        d.totalReturn = firstNumber(summary, {"total_return", "total_returns"});
        d.totalSales = firstNumber(summary, {"total_sales", "total_sales_value"});
        d.totalTax = numberOrNone(at(summary, "total_tax")).value_or(0.0);
        // The model keeps no counts; this loop only rejects a reply whose counts have the wrong
        // kind.
        for (const char *count : {"return_count", "transaction_count", "invoice_count"})
            strictNumber(at(summary, count), count);
        d.paymentMethods = recordList<PosPaymentMethodSummaryModel>(at(outer, "payment_methods"), "payment_methods");
        // A reply without a register passes; one that has it is read for its errors and the result
        // dropped.
        if (const Json &reg = objectOrNull(at(outer, "register"), "register"); reg.is_object())
            nested<PosRegisterSummaryModel>(reg, "register");
        return d;
    });
}

std::optional<PosSalesTrendModel> PosSalesTrendModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosSalesTrendModel>(json, error, [&] {
        return PosSalesTrendModel(strictTextOr(at(json, "date"), "date", QString()),
                                  firstNumber(json, {"total_sales", "total"}));
    });
}

std::optional<PosProductPerformanceModel> PosProductPerformanceModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductPerformanceModel>(json, error, [&] {
        PosProductPerformanceModel p;
        std::optional<double> id = strictNumber(at(json, "id"), "id");
        // The fallback asks whether an id was given, not whether it is zero: an `id` of 0 stays,
        // and `variation_id` is then not checked either.
        if (!id)
            id = strictNumber(at(json, "variation_id"), "variation_id");
        // Read as a number and cut afterwards, so 12.7 gives 12 and does not fail the row.
        p.id = id ? truncatedInteger(Json(*id)) : 0;
        std::optional<QString> name = strictText(at(json, "product_name"), "product_name");
        if (!name)
            name = strictText(at(json, "name"), "name");
        p.productName = name.value_or(QString());
        p.sku = textOr(at(json, "sku"), QString());
        p.totalQuantitySold = firstNumber(json, {"total_quantity_sold", "total_quantity"});
        p.totalSalesValue = firstNumber(json, {"total_sales_value", "total_amount"});
        return p;
    });
}
