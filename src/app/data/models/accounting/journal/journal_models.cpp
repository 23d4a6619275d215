/*
 * Reads journal entries and their lines, totals them in exact decimals and writes an entry back as
 * JSON. JournalEntriesList::fromJson reads the paging data and passes each row to
 * JournalEntryModel::fromJson, which passes each line to JournalLineModel::fromJson; an unreadable
 * line therefore fails the whole list. Lines arrive in two shapes, a type with an amount or
 * separate debit and credit values, and both end up in the same debit and credit fields.
 */
#include "app/data/models/accounting/journal/journal_models.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

namespace {

// One hundredth of a whole, counted in Decimal's own units, of which kScale make up 1.
const kit::Decimal kCent = kit::Decimal::fromUnits(kit::Decimal::kScale / 100);

// The first type rule of a line: a "type" of "debit" or "credit" with its "amount".
std::optional<QString> lineType(const kit::Json &json)
{
    const kit::Json *type = rd::present(json, "type");
    if (!type || !type->is_string())
        return std::nullopt;
    const QString text = kit::fromStd(type->get<std::string>());
    // The match is exact: "Debit" or another word gives none, and the line is then read from its
    // debit and credit keys.
    if (text == QLatin1String("debit") || text == QLatin1String("credit"))
        return text;
    return std::nullopt;
}

} // namespace

std::optional<JournalLineModel> JournalLineModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    JournalLineModel line;
    std::optional<qint64> accountId;
    std::optional<kit::Decimal> debit, credit;
    // A line must name its account, so a missing account_id fails it; id, name and description may
    // be absent.
    if (!rd::integer(json, "id", line.id) || !rd::integer(json, "account_id", accountId) || !accountId
        || !rd::text(json, "account_name", line.accountName) || !rd::text(json, "description", line.memo))
        return std::nullopt;
    line.accountId = *accountId;
    // The type takes precedence: {"type": "credit", "amount": 50} sets credit to 50, and any debit
    // or credit keys beside it are not looked at.
    if (const auto type = lineType(json)) {
        std::optional<kit::Decimal> amount;
        if (!rd::decimal(json, "amount", amount))
            return std::nullopt;
        (*type == QLatin1String("debit") ? line.debit : line.credit) = amount.value_or(kit::Decimal());
        return line;
    }
    if (!rd::decimal(json, "debit", debit) || !rd::decimal(json, "credit", credit))
        return std::nullopt;
    line.debit = debit.value_or(kit::Decimal());
    line.credit = credit.value_or(kit::Decimal());
    return line;
}

kit::Json JournalLineModel::toJson() const
{
    kit::Json json = kit::Json::object();
    json["account_id"] = accountId;
    if (id)
        json["id"] = *id;
    // A side is written only when it is above zero, so a line with debit 50 and no credit carries
    // no "credit" key.
    if (debit.isPositive())
        json["debit"] = debit.toJson();
    if (credit.isPositive())
        json["credit"] = credit.toJson();
    if (memo && !memo->isEmpty())
        json["description"] = kit::toStd(*memo);
    return json;
}

JournalLineModel JournalLineModel::copyWith(std::optional<qint64> newAccountId, std::optional<kit::Decimal> newDebit,
                                            std::optional<kit::Decimal> newCredit) const
{
    // An argument left as none keeps the current value; to clear a side, pass a zero Decimal. The
    // id, account name and memo come along unchanged.
    JournalLineModel line = *this;
    if (newAccountId)
        line.accountId = *newAccountId;
    if (newDebit)
        line.debit = *newDebit;
    if (newCredit)
        line.credit = *newCredit;
    return line;
}

JournalTotals JournalTotals::of(const QList<JournalLineModel> &lines)
{
    JournalTotals totals;
    for (const JournalLineModel &line : lines) {
        totals.debit += line.debit;
        totals.credit += line.credit;
    }
    return totals;
}

// The difference must be under one cent in either direction: 100.00 against 99.99 is exactly one
// cent apart and so not balanced.
bool JournalTotals::isBalanced() const { return difference().abs() < kCent; }

std::optional<JournalEntryModel> JournalEntryModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    JournalEntryModel entry;
    std::optional<QString> date;
    const kit::Json *lines = nullptr;
    // The reference is read from "ref_no", but toJson writes it as "reference"; the two names are
    // not interchangeable.
    if (!rd::integer(json, "id", entry.id) || !rd::text(json, "ref_no", entry.reference) || !rd::text(json, "date", date)
        || !rd::text(json, "note", entry.note) || !rd::text(json, "added_by", entry.addedBy) || !rd::array(json, "lines", lines))
        return std::nullopt;
    // "2024-03-05 10:20:00" is dated 2024-03-05.
    entry.date = date ? date->section(QLatin1Char(' '), 0, 0) : QString();
    if (lines) {
        entry.lines.reserve(qsizetype(lines->size()));
        for (const kit::Json &element : *lines) {
            auto line = JournalLineModel::fromJson(element);
            if (!line)
                return std::nullopt;
            entry.lines << std::move(*line);
        }
    }
    // The totals are summed from the lines just read and not taken from the reply, so they agree
    // with the lines at this point. Later changes to the lines do not update them.
    const JournalTotals totals = JournalTotals::of(entry.lines);
    entry.totalDebit = totals.debit;
    entry.totalCredit = totals.credit;
    return entry;
}

kit::Json JournalEntryModel::toJson() const
{
    // The id, added_by and the totals are not part of the body.
    kit::Json json = kit::Json::object();
    json["date"] = kit::toStd(date);
    if (note && !note->isEmpty())
        json["note"] = kit::toStd(*note);
    if (reference && !reference->isEmpty())
        json["reference"] = kit::toStd(*reference);
    kit::Json array = kit::Json::array();
    for (const JournalLineModel &line : lines)
        array.push_back(line.toJson());
    json["lines"] = std::move(array);
    return json;
}

QString JournalEntryModel::title() const
{
    // An empty reference counts as none, so entry 12 is then titled "JE-12"; an entry without an
    // id gets just "JE-".
    if (reference && !reference->isEmpty())
        return *reference;
    return QStringLiteral("JE-") + (id ? QString::number(*id) : QString());
}

std::optional<JournalEntriesList> JournalEntriesList::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    const kit::Json *data = nullptr;
    if (!rd::array(json, "data", data))
        return std::nullopt;
    JournalEntriesList list;
    // Without meta or pagination, lastPage keeps its default from the struct.
    if (const kit::Json *meta = rd::present(json, "meta")) {
        if (!meta->is_object())
            return std::nullopt;
        if (const kit::Json *pagination = rd::present(*meta, "pagination")) {
            if (!pagination->is_object())
                return std::nullopt;
            std::optional<qint64> value, last;
            // These three are checked for type only, sharing one variable whose value is not used
            // further.
            for (const char *key : {"page", "per_page", "total"})
                if (!rd::integer(*pagination, key, value))
                    return std::nullopt;
            if (!rd::integer(*pagination, "last_page", last))
                return std::nullopt;
            // Pagination without a last_page means a single page.
            list.lastPage = int(last.value_or(1));
        }
    }
    // Missing or null data gives an empty list, not a failure.
    if (data) {
        list.data.reserve(qsizetype(data->size()));
        for (const kit::Json &element : *data) {
            auto entry = JournalEntryModel::fromJson(element);
            if (!entry)
                return std::nullopt;
            list.data << std::move(*entry);
        }
    }
    return list;
}
