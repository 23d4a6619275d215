/*
 * Turns one payment's JSON into a record and back. Reading uses no strict rule for the fields: a
 * missing or unparsable value becomes a default or stays unset, and guardRead() refuses JSON that
 * is no object. Writing uses the same keys, so the output can be read again.
 */
#include "app/data/models/pos/pos_payment_model.h"

#include "app/data/models/pos/pos_json.h"

namespace {

// The fallback is the moment of reading, so reading the same dateless reply twice gives two
// different times, and toJson() then writes that time like a received one.
QDateTime readPaidOn(const kit::Json &value)
{
    if (value.is_null())
        return pos::now();
    const QString text = pos::textForm(value);
    if (const auto parsed = pos::parseDateTime(text))
        return *parsed;
    if (const auto parsed = pos::parseDateTime(text + QStringLiteral(" 00:00:00")))
        return *parsed;
    return pos::now();
}

} // namespace

std::optional<PosPaymentModel> PosPaymentModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosPaymentModel>(json, error, [&] {
        using namespace pos;
        PosPaymentModel p;
        p.id = integer(at(json, "id"));
        p.transactionId = integerOrNone(at(json, "transaction_id"));
        p.amount = number(at(json, "amount"));
        p.method = textOr(at(json, "method"), QStringLiteral("cash"));
        p.paymentMethodId = integerOrNone(at(json, "payment_method_id"));
        p.paymentMethodName = text(at(json, "payment_method_name"));
        p.paidOn = readPaidOn(at(json, "paid_on"));
        p.paymentRefNo = text(at(json, "payment_ref_no"));
        // Only true and the number 1 mark a return here; the text "1" reads as false.
        p.isReturn = flagOne(at(json, "is_return"));
        p.note = text(at(json, "note"));
        p.accountId = integerOrNone(at(json, "account_id"));
        p.accountName = text(at(json, "account_name"));
        return p;
    });
}

kit::Json PosPaymentModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    if (transactionId)
        j["transaction_id"] = *transactionId;
    j["amount"] = amount;
    j["method"] = pos::toJson(method);
    if (paymentMethodId)
        j["payment_method_id"] = *paymentMethodId;
    // Local time is written without a zone and UTC with "Z", which parseDateTime() tells apart
    // when reading back.
    j["paid_on"] = pos::toJson(pos::isoText(paidOn));
    if (paymentRefNo)
        j["payment_ref_no"] = pos::toJson(*paymentRefNo);
    j["is_return"] = isReturn;
    if (note)
        j["note"] = pos::toJson(*note);
    if (accountId)
        j["account_id"] = *accountId;
    if (accountName)
        j["account_name"] = pos::toJson(*accountName);
    if (paymentMethodName)
        j["payment_method_name"] = pos::toJson(*paymentMethodName);
    return j;
}
