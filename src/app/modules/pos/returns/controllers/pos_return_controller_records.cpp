// The returns recorded: their list a page at a time, one return's details and its receipt.
#include "app/modules/pos/returns/controllers/pos_return_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/log.h"

#include <QPointer>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcReturnRecords, "qalvorin.pos.return_records")

// A whole number; numbers come from QML as doubles.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double:
        // Infinity equals its own floor, so it is ruled out first. 12.0 passes and 12.5 does not;
        // text such as "12" falls to the default and is refused.
        return std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble());
    default:
        return false;
    }
}

} // namespace

void PosReturnController::refreshReturns()
{
    noticeFollowsEveryReturn();
    loadReturnsList(true);
}

// A refresh starts over at page 1 even while another load is running. A further page is asked for
// only when more is expected and no other further page is on its way. The page number moves on
// only after a page has arrived, so a failed page is asked for again under the same number.
QCoro::Task<void> PosReturnController::loadReturnsList(bool refresh)
{
    if (refresh) {
        m_returnsPage = 1;
        m_returnsHasMore = true;
        m_returnsList.clear();
        m_returnsListStatus = StatusRequest::loading;
        // A further page still awaited must not block the new list; its answer is dropped by the
        // generation check below.
        m_returnsPageLoading = false;
        Q_EMIT returnsListChanged();
    } else if (!m_returnsHasMore || m_returnsPageLoading) {
        co_return;
    } else {
        m_returnsPageLoading = true;
    }
    // Each load takes its own number. If a refresh starts while page 3 is awaited, the number has
    // moved on when page 3 arrives, and its rows are not appended to the new list.
    const quint64 generation = ++m_returnsGeneration;
    QPointer<PosReturnController> self(this);
    const Result<QList<PosReturnValidationModel>> result = co_await m_returnRepository.getReturnsList(m_returnsPage);
    // The controller is tested before its member is read. An outdated load leaves here without
    // clearing m_returnsPageLoading, which by now belongs to the newer load.
    if (!self || generation != m_returnsGeneration)
        co_return;
    m_returnsPageLoading = false;
    if (result.isFailure()) {
        // A failed further page changes nothing: the next trigger asks for it again.
        if (refresh)
            m_returnsListStatus = result.failure();
        Q_EMIT returnsListChanged();
        co_return;
    }
    const QList<PosReturnValidationModel> &page = result.value();
    // A page that is not full is the last one. When the total is an exact multiple of
    // kReturnsPerPage, one more request brings an empty page and ends the list.
    if (page.size() < kReturnsPerPage)
        m_returnsHasMore = false;
    if (refresh)
        m_returnsList.replace(page);
    else
        m_returnsList.append(page);
    if (m_returnsHasMore)
        ++m_returnsPage;
    m_returnsListStatus = StatusRequest::success;
    Q_EMIT returnsListChanged();
}

void PosReturnController::onReturnsScrolled(double pixels, double maxExtent)
{
    // The status is tested because a refresh leaves m_returnsPageLoading false: without it,
    // scrolling during a refresh would start a second load of page 1 and outdate the refresh.
    if (pixels >= maxExtent && m_returnsHasMore && m_returnsListStatus != StatusRequest::loading)
        loadReturnsList(false);
}

QCoro::Task<void> PosReturnController::loadReturnDetails(int returnId)
{
    QPointer<PosReturnController> self(this);
    m_returnDetailsStatus = StatusRequest::loading;
    Q_EMIT returnDetailsChanged();
    const JsonResult result = co_await m_returnRepository.getReturnDetails(returnId);
    if (!self)
        co_return;
    // A failure changes only the status: m_returnDetails stays as it was, so returnDetailsView()
    // may still give the return loaded before.
    if (result.isFailure()) {
        m_returnDetailsStatus = result.failure();
    } else {
        m_returnDetails = result.value();
        m_returnDetailsStatus = StatusRequest::success;
    }
    Q_EMIT returnDetailsChanged();
}

void PosReturnController::openReturnDetails(const QVariant &argument)
{
    if (isInteger(argument))
        loadReturnDetails(argument.toInt());
}

void PosReturnController::openReturn(qint64 returnId)
{
    nav::toNamed(QStringLiteral("/pos/returns/") + QString::number(returnId), returnId);
}

// Builds the map afresh from the held JSON on each call; it is empty until details have been
// loaded.
QVariantMap PosReturnController::returnDetailsView() const
{
    if (!m_returnDetails)
        return {};
    const kit::Json &data = pos::at(*m_returnDetails, "data");
    QVariantMap out;
    const kit::Json &id = pos::at(data, "id");
    // Without a whole-number id the key is left out, which lets printReturnDetails() fall back to
    // its argument.
    if (id.is_number_integer())
        out.insert(QStringLiteral("id"), qint64(id.get<qint64>()));
    out.insert(QStringLiteral("invoiceNo"), pos::textOr(pos::at(data, "invoice_no"), QString()));
    out.insert(QStringLiteral("date"), pos::textOr(pos::at(data, "transaction_date"), QString()));
    out.insert(QStringLiteral("total"), pos::textOr(pos::at(data, "final_total"), QStringLiteral("0")));
    QVariantList items;
    const kit::Json &lines = pos::at(data, "sell_lines");
    // Anything but an array gives an empty list, and "items" is still present in the map.
    if (lines.is_array()) {
        for (const kit::Json &line : lines) {
            QString name = pos::textOr(pos::at(pos::at(line, "product"), "name"), QString());
            if (name.isEmpty())
                name = pos::textOr(pos::at(line, "product_name"), QStringLiteral("Unknown"));
            const kit::Json &quantity = pos::firstSet(line, {"quantity_returned", "quantity"});
            // 2 returned at a unit price of 7.50 give 15.0. The quantity shown and the amount come
            // from the same field, so they agree.
            const double amount = pos::number(quantity) * pos::number(pos::at(line, "unit_price"));
            items << QVariantMap{{QStringLiteral("name"), name},
                                 {QStringLiteral("quantity"), pos::textOr(quantity, QStringLiteral("0"))},
                                 {QStringLiteral("amount"), amount}};
        }
    }
    out.insert(QStringLiteral("items"), items);
    QVariantList refunds;
    const kit::Json &payments = pos::at(data, "payment_lines");
    if (payments.is_array())
        for (const kit::Json &payment : payments)
            refunds << QVariantMap{{QStringLiteral("method"), pos::textOr(pos::at(payment, "method"), QStringLiteral("cash"))},
                                   {QStringLiteral("amount"), pos::textOr(pos::at(payment, "amount"), QString())}};
    out.insert(QStringLiteral("refunds"), refunds);
    return out;
}

QCoro::Task<void> PosReturnController::printReturnReceipt(qint64 returnId)
{
    PosSaleController *sale = m_container.find<PosSaleController>();
    if (!sale) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("PosSaleController not found"));
        co_return;
    }
    try {
        // Awaited inside the try so that an exception raised after the coroutine resumes is caught
        // too. No member is used after this point, so no QPointer guard is needed.
        co_await sale->printing()->printCashierReceiptWithPreference(returnId, std::nullopt);
    } catch (...) {
        KIT_LOG(lcReturnRecords, QStringLiteral("Error printing return receipt: ") + kit::describeException(std::current_exception()));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_print_receipt"));
    }
}

void PosReturnController::printReturnDetails(const QVariant &argument)
{
    // The id of the details held wins; the argument counts only when they carry none.
    const QVariant id = returnDetailsView().value(QStringLiteral("id"), argument);
    if (isInteger(id))
        printReturnReceipt(id.toLongLong());
}
