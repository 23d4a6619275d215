/*
 * Turns the JSON replies of four financial reports into typed rows, or into a text that says what
 * could not be read. Three of the replies go through dataObject and then readRows, which calls the
 * row type's fromJson for each element; the ageing reply is an object keyed by contact, so aging
 * walks it itself. A failure text travels up unchanged as the first alternative of ReportRead, and
 * no partial report is returned with it. Check readFailed before taking std::get<1>, which throws
 * on a failed read. exactAmount and sortedByDate work on values already read.
 */
#include "app/data/models/accounting/reports/report_models.h"

#include "app/data/models/accounting/accounting_json.h"

#include <algorithm>

namespace jr = accounting::read;

namespace {

// Both arguments go into one arg call, so they are filled in a single pass. wrongKind("ledger",
// "amount") gives: ledger: "amount" has the wrong kind.
QString wrongKind(const char *record, const char *key) { return QStringLiteral("%1: \"%2\" has the wrong kind").arg(QLatin1String(record), QLatin1String(key)); }

// Reads through an optional so that absence and a value stay apart: when the shared reader
// succeeds but leaves v empty, out is not touched and the default from the row's struct stands,
// such as "N/A" for a name. number and integer below work the same way, with 0 as the usual
// default.
bool text(const kit::Json &json, const char *key, QString &out)
{
    std::optional<QString> v;
    if (!jr::text(json, key, v))
        return false;
    if (v)
        out = *v;
    return true;
}

bool number(const kit::Json &json, const char *key, double &out)
{
    std::optional<double> v;
    if (!jr::number(json, key, v))
        return false;
    if (v)
        out = *v;
    return true;
}

bool integer(const kit::Json &json, const char *key, qint64 &out)
{
    std::optional<qint64> v;
    if (!jr::integer(json, key, v))
        return false;
    if (v)
        out = *v;
    return true;
}

// Tries the text with milliseconds, then as plain ISO, then as a bare date at midnight. Text that
// fits none of these gives no date instead of an error, so a bad date does not cost the whole
// ledger.
std::optional<QDateTime> parseDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString iso = text.trimmed();
    // Index 10 is the place right after "yyyy-MM-dd". "2025-01-02 10:20:00" becomes
    // "2025-01-02T10:20:00", the ISO form with its separator.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(iso, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        return std::nullopt;
    // Times with a zone are moved to local time, which can change the day that dateText shows:
    // "2025-01-02T23:30:00Z" read two hours east of UTC becomes 01:30 on 2025-01-03. Text without
    // a zone is already local and stays as it is.
    return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
}

// The object under `key` of `object` (missing or null: an empty object); nullopt when it is
// present with another kind.
const kit::Json &emptyObject()
{
    // Static because callers keep a reference to it; a local object would be gone once the
    // function returned.
    static const kit::Json e = kit::Json::object();
    return e;
}

// Reads a JSON array in order and stops at the first element that fails, passing on that row's own
// text; rows read before it are dropped. `where` names the list only when the value is not an
// array.
template <class T>
ReportRead<QList<T>> readRows(const kit::Json &list, const char *where)
{
    if (!list.is_array())
        return QStringLiteral("%1 is not a list").arg(QLatin1String(where));
    QList<T> rows;
    for (const kit::Json &element : list) {
        ReportRead<T> row = T::fromJson(element);
        if (readFailed(row))
            return std::get<0>(row);
        rows << std::get<1>(std::move(row));
    }
    return rows;
}

// The reply's "data", which must be an object.
ReportRead<const kit::Json *> dataObject(const kit::Json &reply)
{
    // The result points into `reply`, so it may be used only while the reply lives. A reply that
    // is not an object is reported like one without "data".
    const kit::Json *data = reply.is_object() ? jr::present(reply, "data") : nullptr;
    if (!data)
        return QStringLiteral("the reply has no data");
    if (!data->is_object())
        return QStringLiteral("the reply's data is not an object");
    return data;
}

} // namespace

ReportRead<TrialBalanceRow> TrialBalanceRow::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return QStringLiteral("a trial-balance row is not an object");
    TrialBalanceRow row;
    if (!integer(json, "account_id", row.accountId))
        return wrongKind("trial balance", "account_id");
    // Read straight into the optional field, so a missing code stays visibly absent, while the
    // other fields fall back to their defaults.
    if (!jr::text(json, "code", row.code))
        return wrongKind("trial balance", "code");
    if (!text(json, "name", row.name))
        return wrongKind("trial balance", "name");
    if (!text(json, "account_type", row.accountType))
        return wrongKind("trial balance", "account_type");
    if (!integer(json, "account_sub_type_id", row.accountSubTypeId))
        return wrongKind("trial balance", "account_sub_type_id");
    if (!number(json, "debit", row.debit))
        return wrongKind("trial balance", "debit");
    if (!number(json, "credit", row.credit))
        return wrongKind("trial balance", "credit");
    if (!number(json, "balance", row.balance))
        return wrongKind("trial balance", "balance");
    return row;
}

ReportRead<BalanceSheetAccount> BalanceSheetAccount::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return QStringLiteral("a balance-sheet account is not an object");
    BalanceSheetAccount row;
    if (!text(json, "name", row.name))
        return wrongKind("balance sheet", "name");
    if (!text(json, "sub_type", row.subType))
        return wrongKind("balance sheet", "sub_type");
    if (!number(json, "balance", row.balance))
        return wrongKind("balance sheet", "balance");
    return row;
}

QString LedgerEntry::dateText() const { return date ? date->date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-"); }

// Tests presence, not content: a reference that is set but empty is still returned and hides the
// transaction's numbers.
std::optional<QString> LedgerEntry::shownReference() const
{
    if (reference)
        return reference;
    if (transaction && transaction->refNo)
        return transaction->refNo;
    if (transaction && transaction->invoiceNo)
        return transaction->invoiceNo;
    return std::nullopt;
}

ReportRead<LedgerEntry> LedgerEntry::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return QStringLiteral("a ledger entry is not an object");
    LedgerEntry row;
    // The id, like the amount further down, is required. The optional tells a missing amount,
    // which fails the entry, from an amount of 0, which is valid.
    std::optional<qint64> id;
    if (!jr::integer(json, "id", id))
        return wrongKind("ledger", "id");
    if (!id)
        return QStringLiteral("ledger: an entry has no \"id\"");
    row.id = *id;
    QString date;
    if (!text(json, "date", date))
        return wrongKind("ledger", "date");
    // A missing date leaves the text empty, and parseDate turns that into no date; only a value of
    // the wrong kind fails the entry here.
    row.date = parseDate(date);
    if (!text(json, "sub_type", row.subType))
        return wrongKind("ledger", "sub_type");
    if (!text(json, "type", row.type))
        return wrongKind("ledger", "type");
    if (!jr::text(json, "note", row.note))
        return wrongKind("ledger", "note");
    if (!jr::text(json, "reference", row.reference))
        return wrongKind("ledger", "reference");
    std::optional<double> amount;
    if (!jr::number(json, "amount", amount))
        return wrongKind("ledger", "amount");
    if (!amount)
        return QStringLiteral("ledger: an entry has no \"amount\"");
    row.amount = *amount;
    if (!text(json, "added_by", row.addedBy))
        return wrongKind("ledger", "added_by");
    if (const kit::Json *transaction = jr::present(json, "transaction")) {
        if (!transaction->is_object())
            return wrongKind("ledger", "transaction");
        LedgerTransaction t;
        if (!jr::text(*transaction, "invoice_no", t.invoiceNo))
            return wrongKind("ledger", "invoice_no");
        if (!jr::text(*transaction, "ref_no", t.refNo))
            return wrongKind("ledger", "ref_no");
        // Set even when both numbers are absent, so a present transaction does not promise a
        // number; shownReference checks each one.
        row.transaction = t;
    }
    return row;
}

ReportRead<AgingRow> AgingRow::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return QStringLiteral("an ageing row is not an object");
    AgingRow row;
    if (!text(json, "contact_id", row.contactId))
        return wrongKind("ageing", "contact_id");
    if (!text(json, "name", row.name))
        return wrongKind("ageing", "name");
    // Pairs each reply key with the field it fills, so one loop reads them all and a failure names
    // the exact key. The pointers refer to the local row and are used before it is returned.
    const std::pair<const char *, double *> amounts[] = {{"<1", &row.current},       {"1_30", &row.days1To30}, {"31_60", &row.days31To60},
                                                         {"61_90", &row.days61To90}, {">90", &row.over90},      {"total_due", &row.totalDue}};
    for (const auto &[key, out] : amounts)
        if (!number(json, key, *out))
            return wrongKind("ageing", key);
    return row;
}

namespace report_reply {

ReportRead<TrialBalanceReport> trialBalance(const kit::Json &reply)
{
    ReportRead<const kit::Json *> data = dataObject(reply);
    if (readFailed(data))
        return std::get<0>(data);
    const kit::Json &d = *std::get<1>(data);
    TrialBalanceReport report;
    if (const kit::Json *rows = jr::present(d, "rows")) {
        ReportRead<QList<TrialBalanceRow>> read = readRows<TrialBalanceRow>(*rows, "trial balance rows");
        if (readFailed(read))
            return std::get<0>(read);
        report.rows = std::get<1>(std::move(read));
    }
    const kit::Json *totals = jr::present(d, "totals");
    if (totals && !totals->is_object())
        return wrongKind("trial balance", "totals");
    // Without totals the reads below run on an empty object and both sums stay 0. The totals are
    // the server's own figures and are not added up from the rows.
    const kit::Json &t = totals ? *totals : emptyObject();
    if (!number(t, "debit", report.totalDebit) || !number(t, "credit", report.totalCredit))
        return wrongKind("trial balance", "totals");
    return report;
}

ReportRead<QList<BalanceSheetAccount>> balanceSheet(const kit::Json &reply)
{
    ReportRead<const kit::Json *> data = dataObject(reply);
    if (readFailed(data))
        return std::get<0>(data);
    QList<BalanceSheetAccount> all;
    // The three sections are joined into one list in this order, and a missing section is skipped.
    // A row does not record its section, so afterwards only subType and the position tell the
    // parts apart. The section name doubles as the label in the failure text, as in "assets is not
    // a list".
    for (const char *part : {"assets", "liabilities", "equities"}) {
        const kit::Json *list = jr::present(*std::get<1>(data), part);
        if (!list)
            continue;
        ReportRead<QList<BalanceSheetAccount>> rows = readRows<BalanceSheetAccount>(*list, part);
        if (readFailed(rows))
            return std::get<0>(rows);
        all << std::get<1>(rows);
    }
    return all;
}

ReportRead<QList<LedgerEntry>> ledger(const kit::Json &reply)
{
    ReportRead<const kit::Json *> data = dataObject(reply);
    if (readFailed(data))
        return std::get<0>(data);
    const kit::Json *rows = jr::present(*std::get<1>(data), "rows");
    if (!rows)
        return QList<LedgerEntry>();
    return readRows<LedgerEntry>(*rows, "ledger rows");
}

// More lenient than the other three: a reply without data, or with rows that are missing or not an
// object, gives an empty list. Data of another kind is still an error.
ReportRead<QList<AgingRow>> aging(const kit::Json &reply)
{
    const kit::Json *data = reply.is_object() ? jr::present(reply, "data") : nullptr;
    if (!data)
        return QList<AgingRow>();
    if (!data->is_object())
        return QStringLiteral("the reply's data is not an object");
    QList<AgingRow> out;
    const kit::Json *rows = jr::present(*data, "rows");
    if (!rows || !rows->is_object())
        return out;
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        // An entry that is not an object is passed over, but an object with a value of the wrong
        // kind fails the whole read.
        if (!it.value().is_object())
            continue;
        // The contact's id is the key of the entry, so it is written into a copy, the reply being
        // const, for AgingRow::fromJson to find. An entry under "17" gives contactId "17",
        // replacing any contact_id already inside.
        kit::Json row = it.value();
        row["contact_id"] = it.key();
        ReportRead<AgingRow> read = AgingRow::fromJson(row);
        if (readFailed(read))
            return std::get<0>(read);
        out << std::get<1>(std::move(read));
    }
    return out;
}

} // namespace report_reply

// A value that does not convert to a decimal counts as zero, so the caller gets no sign of the
// failure.
kit::Decimal exactAmount(double value) { return kit::Decimal::fromJson(kit::Json(value)).value_or(kit::Decimal()); }

// Takes the list by value, so the caller's own list keeps its order. The stable sort leaves
// entries with equal dates as they were given.
QList<LedgerEntry> sortedByDate(QList<LedgerEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const LedgerEntry &a, const LedgerEntry &b) {
        // Two undated entries compare false both ways and so count as equal, which
        // std::stable_sort needs for a consistent order. Given none, 5 March, 2 March, the result
        // is 2 March, 5 March, none.
        if (a.date && b.date)
            return *a.date < *b.date;
        return a.date.has_value() && !b.date.has_value();
    });
    return entries;
}
