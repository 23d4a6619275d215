#include "app/modules/pos/returns/controllers/pos_return_sending.h"

#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "services/api/pos_api_service.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace pos_return_sending {

namespace {

// One row of the returns the server lists, as a look reads it: none when it is left out.
using ListedReturn = std::function<std::optional<ListedRecord>(const PosReturnValidationModel &row)>;

// Every return the server lists, each row as `listed` reads it: page after page until one is
// not full, in whatever order the server lists its returns (a page whose rows are all left out
// is no end); none when a page cannot be read.
QCoro::Task<std::optional<ListedRecords>> everyReturnRead(ListedReturn listed)
{
    const auto repository = registeredOrDefault<PosReturnRepository>(kit::Container::instance());
    ListedRecords records;
    for (int page = 1;; ++page) {
        const Result<QList<PosReturnValidationModel>> read = co_await repository.getReturnsList(page);
        if (read.isFailure())
            co_return std::nullopt;
        for (const PosReturnValidationModel &row : read.value())
            if (std::optional<ListedRecord> record = listed(row))
                records << *record;
        if (read.value().size() < PosApiService::kReturnsPerPage)
            co_return records;
    }
}

ListedRecordsRead everyReturn(ListedReturn listed)
{
    return [listed = std::move(listed)] { return everyReturnRead(listed); };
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

// A listed return as a look at a return of the sale's lines `asked` (sell line id and quantity)
// dated `moment` (see momentPrint) reads it. Its own: it returns exactly those lines and
// quantities and is dated at that moment, which the return sent carries (another till's return
// is dated by that till). Like it: it returns any of those lines otherwise, or names no lines
// (nothing tells it is not of them). Returns of other lines only are left out.
std::optional<ListedRecord> returnOfLines(const PosReturnValidationModel &row, const QHash<qint64, kit::Decimal> &asked, const QString &moment)
{
    QHash<qint64, kit::Decimal> returned;
    for (const PosReturnLineModel &line : row.sellLines)
        returned[line.id] += kit::Decimal::fromDouble(line.quantityReturned > 0 ? line.quantityReturned : line.quantity);
    const bool ofTheLines = std::any_of(asked.keyBegin(), asked.keyEnd(), [&returned](qint64 id) { return returned.contains(id); });
    if (!returned.isEmpty() && !ofTheLines)
        return std::nullopt;
    const bool own = returned == asked && momentPrint(row.transactionDate) == moment;
    const QString reference = row.invoiceNo.isEmpty() ? QStringLiteral("#") + QString::number(row.id) : row.invoiceNo;
    return ListedRecord{row.id, own ? kOwnReturn : kLikeReturn,
                        recordNamed(reference, row.finalTotal ? kit::formatFixed(*row.finalTotal) : QString(), row.transactionDate)};
}

// The lines a return asks for, as a look keeps them: [{"id": 31, "quantity": "1"}].
kit::Json linesData(const QHash<qint64, kit::Decimal> &asked)
{
    QList<qint64> ids = asked.keys();
    std::sort(ids.begin(), ids.end());
    kit::Json lines = kit::Json::array();
    for (const qint64 id : ids)
        lines.push_back(kit::Json{{"id", id}, {"quantity", kit::toStd(asked.value(id).toString())}});
    return lines;
}

QHash<qint64, kit::Decimal> linesOf(const kit::Json &lines)
{
    QHash<qint64, kit::Decimal> asked;
    if (lines.is_array())
        for (const kit::Json &line : lines)
            if (line.is_object() && line.value("id", kit::Json()).is_number_integer() && line.value("quantity", kit::Json()).is_string())
                if (const std::optional<kit::Decimal> quantity = kit::Decimal::fromText(kit::fromStd(line["quantity"].get<std::string>())))
                    asked[line["id"].get<qint64>()] += *quantity;
    return asked;
}

QCoro::Task<std::optional<ListedRecords>> unreadable() { co_return std::nullopt; }

const QString kCustomerReturns = QStringLiteral("customerReturns");
const QString kSaleReturns = QStringLiteral("saleLineReturns");

} // namespace

void addReaders()
{
    listed_readers::add(kCustomerReturns, [](const kit::Json &params) -> ListedRecordsRead {
        const qint64 contact = params.value("contact_id", qint64(0));
        return everyReturn([contact](const PosReturnValidationModel &row) { return customerReturn(row, contact); });
    });
    listed_readers::add(kSaleReturns, [](const kit::Json &params) -> ListedRecordsRead {
        const auto lines = params.is_object() ? params.find("lines") : params.end();
        const auto dated = params.is_object() ? params.find("moment") : params.end();
        const QHash<qint64, kit::Decimal> asked = lines != params.end() ? linesOf(*lines) : QHash<qint64, kit::Decimal>();
        if (asked.isEmpty() || dated == params.end() || !dated->is_string())
            return [] { return unreadable(); };
        return everyReturn([asked, moment = kit::fromStd(dated->get<std::string>())](const PosReturnValidationModel &row) {
            return returnOfLines(row, asked, moment);
        });
    });
}


ChangeProbe<ListedRecords> directReturnProbe(qint64 contactId, double refund)
{
    return change_probe::added(PosMoney::shown(refund).toFixed(2), ListedReader{kCustomerReturns, {{"contact_id", contactId}}});
}

ReturnedQuantities returnedOf(const PosReturnValidationModel &invoice)
{
    ReturnedQuantities returned;
    for (const PosReturnLineModel &line : invoice.sellLines)
        returned.insert(line.id, line.quantityReturned);
    return returned;
}

QString saleArea(qint64 transactionId) { return QStringLiteral("returns/sale/") + QString::number(transactionId); }

QString returnLabel(const QList<PosReturnItemModel> &lines, double refund)
{
    QStringList parts;
    for (const PosReturnItemModel &line : lines)
        parts << line.productName + QStringLiteral(" × ") + QString::number(line.quantity, 'g', QLocale::FloatingPointShortest);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + PosMoney::shown(refund).toFixed(2);
}

QCoro::Task<GuardedChange<JsonResult>> sendAgainstInvoice(ChangeGuard &guard, PosReturnRepository repository, PosReturnRequestModel request)
{
    QHash<qint64, kit::Decimal> asked;
    for (const PosReturnItemModel &item : std::as_const(request.products))
        if (item.sellLineId)
            asked[*item.sellLineId] += kit::Decimal::fromDouble(item.quantity);
    const double refund = request.payment.isEmpty() ? 0 : request.payment.first().amount;
    ChangeKey key(saleArea(request.transactionId.value_or(0)), returnLabel(request.products, refund));
    date(guard, key, request);
    const ChangeProbe<ListedRecords> probe = change_probe::addedOwnOrLike(
        kOwnReturn, kLikeReturn, ListedReader{kSaleReturns, {{"lines", linesData(asked)}, {"moment", kit::toStd(momentPrint(request.transactionDate))}}});
    const auto send = [repository, request]() { return repository.processReturn(request); };
    GuardedChange<JsonResult> change = co_await guard.send(key, probe, send);
    co_return change;
}

ChangeKey directReturnChange(ChangeGuard &guard, PosReturnRequestModel &request, double refund)
{
    ChangeKey key(QStringLiteral("returns/direct/") + QString::number(request.contactId), returnLabel(request.products, refund));
    date(guard, key, request);
    return key;
}

} // namespace pos_return_sending
