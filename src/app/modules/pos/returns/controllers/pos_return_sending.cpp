#include "app/modules/pos/returns/controllers/pos_return_sending.h"

#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/container.h"
#include "kit/decimal.h"

#include <QLocale>
#include <QStringList>

namespace pos_return_sending {

namespace {

// What has come back of each line of the sale of `invoiceNo`, each line printed by its quantity
// returned (see change_probe::grownBy).
QCoro::Task<std::optional<ListedRecords>> returnedQuantities(QString invoiceNo, int locationId)
{
    if (invoiceNo.isEmpty())
        co_return std::nullopt;
    const auto repository = registeredOrDefault<PosReturnRepository>(kit::Container::instance());
    const Result<PosReturnValidationModel> invoice = co_await repository.validateReturn(invoiceNo, locationId);
    if (invoice.isFailure())
        co_return std::nullopt;
    ListedRecords listed;
    for (const PosReturnLineModel &line : invoice.value().sellLines)
        listed << ListedRecord{line.id, kit::Decimal::fromDouble(line.quantityReturned).toString(), line.productName};
    co_return listed;
}

// Dates `request`, the return `change`: when it is made, or as first sent when it is the return
// in doubt pressed again.
void date(const ChangeGuard &guard, ChangeKey &change, PosReturnRequestModel &request)
{
    // Printed with a fixed mark for its date (without one, its refund would carry the time now).
    request.transactionDate = QStringLiteral("undated");
    request.transactionDate = posReturnTimestamp(guard.momentOf(change, kit::dumpJson(request.toJson())));
}

// The first page of returns, those of `contactId` or naming no customer, each printed by its
// refund as shown.
QCoro::Task<std::optional<ListedRecords>> customerReturns(qint64 contactId)
{
    const auto repository = registeredOrDefault<PosReturnRepository>(kit::Container::instance());
    const Result<QList<PosReturnValidationModel>> read = co_await repository.getReturnsList(1);
    if (read.isFailure())
        co_return std::nullopt;
    ListedRecords listed;
    for (const PosReturnValidationModel &row : read.value())
        if (row.finalTotal && (!row.contactId || *row.contactId == contactId))
            listed << ListedRecord{row.id, PosMoney::shown(*row.finalTotal).toFixed(2),
                                   recordNamed(row.id, kit::formatFixed(*row.finalTotal), row.transactionDate)};
    co_return listed;
}

const QString kCustomerReturns = QStringLiteral("customerReturns");
const QString kSaleReturned = QStringLiteral("saleReturnedQuantities");

} // namespace

void addReaders()
{
    listed_readers::add(kCustomerReturns, [](const kit::Json &params) -> ListedRecordsRead {
        const qint64 contact = params.value("contact_id", qint64(0));
        return [contact] { return customerReturns(contact); };
    });
    listed_readers::add(kSaleReturned, [](const kit::Json &params) -> ListedRecordsRead {
        const QString invoiceNo = kit::fromStd(params.value("invoice_no", std::string()));
        const int location = params.value("location_id", 0);
        return [invoiceNo, location] { return returnedQuantities(invoiceNo, location); };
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

QCoro::Task<GuardedChange<JsonResult>> sendAgainstInvoice(ChangeGuard &guard, PosReturnRepository repository, PosReturnRequestModel request,
                                                          QString invoiceNo)
{
    QHash<qint64, kit::Decimal> asked;
    for (const PosReturnItemModel &item : std::as_const(request.products))
        if (item.sellLineId)
            asked[*item.sellLineId] += kit::Decimal::fromDouble(item.quantity);
    ListedRecords grown;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        grown << ListedRecord{it.key(), it.value().toString()};
    const double refund = request.payment.isEmpty() ? 0 : request.payment.first().amount;
    ChangeKey key(saleArea(request.transactionId.value_or(0)), returnLabel(request.products, refund));
    date(guard, key, request);
    const ChangeProbe<ListedRecords> probe =
        change_probe::grownBy(grown, ListedReader{kSaleReturned, {{"invoice_no", kit::toStd(invoiceNo)}, {"location_id", request.locationId}}});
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
