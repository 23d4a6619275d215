/*
 * Reads one transfer of the list from JSON, and writes the body that creates or changes a
 * transfer. The two directions differ: a listed transfer names its accounts as texts and its day
 * as "date", while the body sends account ids and "operation_date".
 */
#include "app/data/models/accounting/transfers/transfer_models.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

std::optional<QDateTime> readDateTime(const QString &input)
{
    // Trimmed before the length test, so a bare date with spaces around it is still seen as 10
    // characters. A text of that length is tried as a date and nothing else.
    const QString text = input.trimmed();
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        // startOfDay gives the first moment that exists on that day, which is not midnight where a
        // clock change skips it.
        return day.isValid() ? std::optional(day.startOfDay()) : std::nullopt;
    }
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(iso, Qt::ISODate);
    // The zone in the text is kept, with no move to local time, so "2025-01-02T23:30:00Z" still
    // shows as 2025-01-02 in formattedDate.
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

std::optional<TransferListModel> TransferListModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> refNo, date, from, to, addedBy;
    std::optional<double> amount;
    TransferListModel row;
    // Only the id is required. The note goes straight into the row because it may stay absent.
    if (!rd::integer(json, "id", id) || !id || !rd::text(json, "ref_no", refNo) || !rd::text(json, "date", date)
        || !rd::number(json, "amount", amount) || !rd::text(json, "from_account", from) || !rd::text(json, "to_account", to)
        || !rd::text(json, "note", row.note) || !rd::text(json, "added_by", addedBy))
        return std::nullopt;
    row.id = *id;
    // Falls back to the row's own default, so "N/A" is defined once, in the struct.
    row.refNo = refNo.value_or(row.refNo);
    row.date = date ? readDateTime(*date) : std::nullopt;
    row.amount = amount.value_or(0);
    row.fromAccount = from.value_or(row.fromAccount);
    row.toAccount = to.value_or(row.toAccount);
    row.addedBy = addedBy.value_or(row.addedBy);
    return row;
}

QString TransferListModel::formattedDate() const { return date ? date->date().toString(Qt::ISODate) : QStringLiteral("-"); }

// All five keys are written each time, an empty note as an empty text. An invalid operationDate
// also gives an empty text, so set it before calling.
kit::Json TransferFormModel::toJson() const
{
    kit::Json json = kit::Json::object();
    json["from_account"] = fromAccount;
    json["to_account"] = toAccount;
    json["amount"] = amount;
    json["operation_date"] = kit::toStd(operationDate.toString(Qt::ISODate));
    json["note"] = kit::toStd(note);
    return json;
}
