#include "app/modules/pos/returns/controllers/pos_return_sending.h"

#include "app/core/services/session_service.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "services/api/pos_api_service.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace pos_return_sending {

namespace {

// One row of the returns the server lists, as a look reads it: none when it is left out.
using ListedReturn = std::function<std::optional<ListedRecord>(const PosReturnValidationModel &row)>;

// The newest returns the server lists (its first page: the newest only in the server's own order),
// each row as `listed` reads it; none when the page cannot be read. A look reads no further
// whatever the shop's history.
QCoro::Task<std::optional<NewestListed>> newestReturnsRead(ListedReturn listed)
{
    const auto repository = registeredOrDefault<PosReturnRepository>(kit::Container::instance());
    const Result<QList<PosReturnValidationModel>> page = co_await repository.getReturnsList(1);
    if (page.isFailure())
        co_return std::nullopt;
    NewestListed newest;
    newest.whole = page.value().size() < PosApiService::kReturnsPerPage;
    for (const PosReturnValidationModel &row : page.value())
        if (std::optional<ListedRecord> record = listed(row))
            newest.records << *record;
    co_return newest;
}

// Dates `request`, the return `change`: when it is made, or as first sent when it is the return
// in doubt pressed again.
void date(const ChangeGuard &guard, ChangeKey &change, PosReturnRequestModel &request)
{
    // Printed with a fixed mark for its date (without one, its refund would carry the time now).
    request.transactionDate = QStringLiteral("undated");
    request.transactionDate = posReturnTimestamp(guard.momentOf(change, kit::dumpJson(request.toJson())));
}

// A return of a customer: those of `contactId` or naming no customer, each printed by its
// refund as shown.
std::optional<ListedRecord> customerReturn(const PosReturnValidationModel &row, qint64 contactId)
{
    if (!row.finalTotal || (row.contactId && *row.contactId != contactId))
        return std::nullopt;
    return ListedRecord{row.id, PosMoney::shown(*row.finalTotal).toFixed(2),
                        recordNamed(row.id, kit::formatFixed(*row.finalTotal), row.transactionDate)};
}

// How a look at a return against an invoice prints the returns the server lists.
const QString kOwnReturn = QStringLiteral("own");
const QString kLikeReturn = QStringLiteral("like");

// The time a return is dated with, to the second, as the server may write it ("T" between date
// and time, a fraction or a zone after it), kept as a hash: a look keeps none of what the return
// sends.
QString momentPrint(const QString &text)
{
    const QString toTheSecond = text.trimmed().replace(QLatin1Char('T'), QLatin1Char(' ')).left(19);
    return QString::fromLatin1(ChangeRecord::printHash(toTheSecond.toUtf8()));
}

// A line of the sale that a return sends back: its product's variation and the quantity.
struct ReturnedLine {
    qint64 variationId = 0;
    kit::Decimal quantity;
};
// The lines a return sends back, by sell line id.
using ReturnedLines = QHash<qint64, ReturnedLine>;

// What a look at a return of the sale `saleId` knows of it: where its counts are read, its lines,
// the moment it is dated with (see momentPrint), who sent it (none when the stores did not know
// the user's id), and whether the counts are read less what the returns listed that are not it
// gave back (a look kept by an earlier build reads them as the server gives them).
struct SaleReturnLook {
    qint64 saleId = 0;
    QString invoiceNo;
    int locationId = 0;
    ReturnedLines lines;
    QString moment;
    std::optional<qint64> madeBy;
    bool othersCounted = false;
};

// A listed return as a look at the return `look` reads it, whichever ids its lines carry: the
// sold line they return (`sell_line_id`; a line without it carries the sold line's id or an id of
// its own in `id`, so its product's variation speaks for it) and the quantity returned (its
// `quantity_returned`, or its `quantity`: which of the two a server's return line fills is its
// own affair, so either may be ours). A return of a line that is not among ours, or of other
// quantities than ours, is not ours and is left out. Its own: exactly our lines and quantities,
// dated at the moment the return sent carries (another till dates its returns by its own clock; a
// server that dates returns itself never shows this one), made by the user who sent ours. Like
// it: any other return that cannot be ruled out (one dated otherwise, one naming another maker or
// none, or whose lines say nothing of what they return).
std::optional<ListedRecord> returnOfLines(const PosReturnValidationModel &row, const SaleReturnLook &look)
{
    QHash<qint64, kit::Decimal> ours; // by variation
    for (const ReturnedLine &line : look.lines)
        ours[line.variationId] += line.quantity;
    // What the row returns by variation, read from each line's quantity returned (or its quantity
    // when it gives none), and from each line's quantity alone.
    QHash<qint64, kit::Decimal> returned;
    QHash<qint64, kit::Decimal> quantities;
    bool untold = row.sellLines.isEmpty();
    for (const PosReturnLineModel &line : row.sellLines) {
        qint64 variation = 0;
        if (line.sellLineId) {
            if (!look.lines.contains(*line.sellLineId))
                return std::nullopt;
            variation = look.lines.value(*line.sellLineId).variationId;
        } else if (line.variationId != 0) {
            if (!ours.contains(line.variationId))
                return std::nullopt;
            variation = line.variationId;
        } else if (look.lines.contains(line.id)) {
            variation = look.lines.value(line.id).variationId;
        } else {
            untold = true;
            continue;
        }
        returned[variation] += kit::Decimal::fromDouble(line.quantityReturned > 0 ? line.quantityReturned : line.quantity);
        quantities[variation] += kit::Decimal::fromDouble(line.quantity);
    }
    // Lines that say nothing of what they return may make up the rest, never less than the rest.
    const auto mayBeOurs = [&ours, untold](const QHash<qint64, kit::Decimal> &read) {
        for (auto line = read.cbegin(); line != read.cend(); ++line)
            if (line.value() > ours.value(line.key()))
                return false;
        return untold || read == ours;
    };
    if (!mayBeOurs(returned) && !mayBeOurs(quantities))
        return std::nullopt;
    // It names the user who sent ours as its maker, in whatever shape the server writes it: one
    // that names another user, or none (another till's return listed by a server that leaves its
    // maker out looks the same), or ours sent by a user the stores knew by name alone, is only
    // like it. Nor may it name another place.
    const bool madeByUs = row.createdBy && look.madeBy && *row.createdBy == *look.madeBy;
    const bool placeAgrees = !row.locationId || *row.locationId == look.locationId;
    const bool own = !untold && (returned == ours || quantities == ours) && momentPrint(row.transactionDate) == look.moment && madeByUs
                     && placeAgrees;
    const QString reference = row.invoiceNo.isEmpty() ? QStringLiteral("#") + QString::number(row.id) : row.invoiceNo;
    return ListedRecord{row.id, own ? kOwnReturn : kLikeReturn,
                        recordNamed(reference, row.finalTotal ? kit::formatFixed(*row.finalTotal) : QString(), row.transactionDate)};
}

// What a listed return gave back of the sold lines the look `look` returns: each of its lines that
// names one of them (its `sell_line_id`, else its own id with that line's product), at the least
// of the quantities the line gives (never more than it surely returned).
QHash<qint64, kit::Decimal> givenBackOfLines(const PosReturnValidationModel &row, const SaleReturnLook &look)
{
    QHash<qint64, kit::Decimal> given;
    for (const PosReturnLineModel &line : row.sellLines) {
        const qint64 sold = line.sellLineId.value_or(line.id);
        if (!look.lines.contains(sold) || (!line.sellLineId && line.variationId != look.lines.value(sold).variationId))
            continue;
        const double quantity = line.quantityReturned > 0 ? std::min(line.quantityReturned, line.quantity > 0 ? line.quantity : line.quantityReturned)
                                                          : line.quantity;
        if (quantity > 0)
            given[sold] += kit::Decimal::fromDouble(quantity);
    }
    return given;
}

// The newest returns the server lists (its first page) as the look `look` reads them, and what
// may still be returned of each of its lines (the sale's own lines, counts kept by the server
// whatever else it lists), with what the returns listed there that are surely not ours gave back
// of them added (another till's return shown on the list accounts for what it took; only what no
// listed return accounts for may be ours): none when the returns cannot be read; the counts left
// out when the sale cannot be, and when the page lists a return of its own: that one shows it
// made, unless an earlier attempt of the same return made it before this one was sent, and only
// then could the counts tell more (that this one was not made); left to the cashier's word, the
// look is spared a read.
QCoro::Task<std::optional<NewestListed>> saleReturnsRead(SaleReturnLook look)
{
    const auto others = std::make_shared<QHash<qint64, kit::Decimal>>();
    const ListedReturn listed = [look, others](const PosReturnValidationModel &row) {
        std::optional<ListedRecord> record = returnOfLines(row, look);
        if (!record && look.othersCounted) {
            const QHash<qint64, kit::Decimal> given = givenBackOfLines(row, look);
            for (auto line = given.cbegin(); line != given.cend(); ++line)
                (*others)[line.key()] += line.value();
        }
        return record;
    };
    std::optional<NewestListed> newest = co_await newestReturnsRead(listed);
    const auto ownListed = [](const ListedRecord &record) { return record.print == kOwnReturn; };
    if (!newest || look.invoiceNo.isEmpty() || std::any_of(newest->records.cbegin(), newest->records.cend(), ownListed))
        co_return newest;
    const auto repository = registeredOrDefault<PosReturnRepository>(kit::Container::instance());
    const Result<PosReturnValidationModel> sale = co_await repository.validateReturn(look.invoiceNo, look.locationId);
    if (sale.isSuccess() && sale.value().id == look.saleId)
        for (const PosReturnLineModel &line : sale.value().sellLines)
            if (look.lines.contains(line.id))
                newest->counts.insert(line.id, kit::Decimal::fromDouble(line.availableQuantity) + others->value(line.id));
    co_return newest;
}

// The look `look` as the record keeps it: {"sale": 77, "invoice_no": "INV-77", "location_id": 1,
// "lines": [{"id": 31, "variation_id": 6, "quantity": "1"}], "moment": "<hash>", "made_by": 5
// (null when unknown), "others_counted": true}.
kit::Json lookParams(const SaleReturnLook &look)
{
    QList<qint64> ids = look.lines.keys();
    std::sort(ids.begin(), ids.end());
    kit::Json lines = kit::Json::array();
    for (const qint64 id : ids)
        lines.push_back(kit::Json{{"id", id}, {"variation_id", look.lines.value(id).variationId},
                                  {"quantity", kit::toStd(look.lines.value(id).quantity.toString())}});
    return kit::Json{{"sale", look.saleId},
                     {"invoice_no", kit::toStd(look.invoiceNo)},
                     {"location_id", look.locationId},
                     {"lines", lines},
                     {"moment", kit::toStd(look.moment)},
                     {"made_by", look.madeBy ? kit::Json(*look.madeBy) : kit::Json()},
                     {"others_counted", look.othersCounted}};
}

std::optional<SaleReturnLook> lookOfParams(const kit::Json &params)
{
    if (!params.is_object() || !params.value("sale", kit::Json()).is_number_integer() || !params.value("moment", kit::Json()).is_string())
        return std::nullopt;
    SaleReturnLook look;
    look.saleId = params["sale"].get<qint64>();
    look.moment = kit::fromStd(params["moment"].get<std::string>());
    if (params.value("invoice_no", kit::Json()).is_string())
        look.invoiceNo = kit::fromStd(params["invoice_no"].get<std::string>());
    if (params.value("location_id", kit::Json()).is_number_integer())
        look.locationId = params["location_id"].get<int>();
    if (params.value("made_by", kit::Json()).is_number_integer())
        look.madeBy = params["made_by"].get<qint64>();
    look.othersCounted = params.value("others_counted", kit::Json()).is_boolean() && params["others_counted"].get<bool>();
    for (const kit::Json &line : params.value("lines", kit::Json::array()))
        if (line.is_object() && line.value("id", kit::Json()).is_number_integer() && line.value("variation_id", kit::Json()).is_number_integer()
            && line.value("quantity", kit::Json()).is_string())
            if (const std::optional<kit::Decimal> quantity = kit::Decimal::fromText(kit::fromStd(line["quantity"].get<std::string>())))
                look.lines.insert(line["id"].get<qint64>(), ReturnedLine{line["variation_id"].get<qint64>(), *quantity});
    if (look.lines.isEmpty())
        return std::nullopt;
    return look;
}

QCoro::Task<std::optional<NewestListed>> nothingRead() { co_return std::nullopt; }

const QString kCustomerReturns = QStringLiteral("newestCustomerReturns");
const QString kSaleReturns = QStringLiteral("newestSaleReturns");

} // namespace

void addReaders()
{
    listed_readers::addNewest(kCustomerReturns, [](const kit::Json &params) -> NewestListedRead {
        const qint64 contact = params.value("contact_id", qint64(0));
        return [contact] { return newestReturnsRead([contact](const PosReturnValidationModel &row) { return customerReturn(row, contact); }); };
    });
    listed_readers::addNewest(kSaleReturns, [](const kit::Json &params) -> NewestListedRead {
        const std::optional<SaleReturnLook> look = lookOfParams(params);
        if (!look)
            return [] { return nothingRead(); };
        return [look = *look] { return saleReturnsRead(look); };
    });
}


ChangeProbe<NewestListed> directReturnProbe(qint64 contactId, double refund)
{
    // Nothing tells such a return from another till's of the same refund: none is its own, and
    // nothing counts what it takes.
    return change_probe::addedOwnOrLikeAmongNewest(kOwnReturn, PosMoney::shown(refund).toFixed(2), {},
                                                   ListedReader{kCustomerReturns, {{"contact_id", contactId}}});
}

ReturnedQuantities returnedOf(const PosReturnValidationModel &invoice)
{
    ReturnedQuantities returned;
    for (const PosReturnLineModel &line : invoice.sellLines)
        returned.insert(line.id, line.quantityReturned);
    return returned;
}

QString saleArea(qint64 transactionId) { return QStringLiteral("returns/sale/") + QString::number(transactionId); }

QString directArea() { return QStringLiteral("returns/direct/"); }

QString returnLabel(const QList<PosReturnItemModel> &lines, double refund)
{
    QStringList parts;
    for (const PosReturnItemModel &line : lines)
        parts << line.productName + QStringLiteral(" × ") + QString::number(line.quantity, 'g', QLocale::FloatingPointShortest);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + PosMoney::shown(refund).toFixed(2);
}

QCoro::Task<GuardedChange<JsonResult>> sendAgainstInvoice(ChangeGuard &guard, PosReturnRepository repository, PosReturnRequestModel request,
                                                          QString invoiceNo)
{
    SaleReturnLook look;
    look.saleId = request.transactionId.value_or(0);
    look.invoiceNo = std::move(invoiceNo);
    look.locationId = request.locationId;
    look.madeBy = SessionService::signedInEmployeeId();
    look.othersCounted = true;
    QHash<qint64, kit::Decimal> takes;
    for (const PosReturnItemModel &item : std::as_const(request.products))
        if (item.sellLineId) {
            const kit::Decimal quantity = kit::Decimal::fromDouble(item.quantity);
            ReturnedLine &line = look.lines[*item.sellLineId];
            line.variationId = item.variationId;
            line.quantity += quantity;
            takes[*item.sellLineId] += quantity;
        }
    const double refund = request.payment.isEmpty() ? 0 : request.payment.first().amount;
    ChangeKey key(saleArea(look.saleId), returnLabel(request.products, refund));
    date(guard, key, request);
    look.moment = momentPrint(request.transactionDate);
    const ChangeProbe<NewestListed> probe =
        change_probe::addedOwnOrLikeAmongNewest(kOwnReturn, kLikeReturn, takes, ListedReader{kSaleReturns, lookParams(look)});
    const auto send = [repository, request]() { return repository.processReturn(request); };
    GuardedChange<JsonResult> change = co_await guard.send(key, probe, send);
    co_return change;
}

ChangeKey directReturnChange(ChangeGuard &guard, PosReturnRequestModel &request, double refund)
{
    ChangeKey key(directArea() + QString::number(request.contactId), returnLabel(request.products, refund));
    date(guard, key, request);
    return key;
}

} // namespace pos_return_sending
