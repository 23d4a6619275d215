// The return against an invoice sent once, and what the screen shows while it is in doubt: the
// lines stay as the cashier entered them (the same press is the same return), beside what the
// server holds now; once an earlier return is found recorded, nothing of it stays to be sent and
// the rest of what was entered stays. The invoice opened afresh settles a return in doubt that it
// shows recorded: what is entered on it is a return of its own.
#include "app/modules/pos/returns/controllers/pos_return_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/returns/controllers/pos_return_sending.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/log.h"

#include <QPointer>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcReturnDoubt, "qalvorin.pos.return_doubt")

const QString kReturnWarning = QStringLiteral("warning");

} // namespace

QCoro::Task<bool> PosReturnController::processReturn(qint64 transactionId)
{
    if (m_processStatus == StatusRequest::loading)
        co_return false;
    QPointer<PosReturnController> self(this);
    const QString area = pressedReturn(transactionId);
    try {
        QList<PosReturnItemModel> selected;
        for (const PosReturnItemModel &item : m_returnItems.items())
            if (item.quantity > 0)
                selected << item;
        if (selected.isEmpty() && !m_changes.inDoubt(area)) {
            feedback::warningSnackbar(kReturnWarning, QStringLiteral("please_select_items_to_return"));
            co_return false;
        }
        setProcessStatus(StatusRequest::loading);
        GuardedChange<JsonResult> change;
        if (selected.isEmpty()) {
            // Every line set back to 0: only the return in doubt is looked for.
            const Appeared earlier = co_await m_changes.settle(area);
            if (!self)
                co_return false;
            if (earlier == Appeared::no) {
                setProcessStatus(StatusRequest::none);
                feedback::warningSnackbar(kReturnWarning, QStringLiteral("please_select_items_to_return"));
                co_return false;
            }
            change.outcome = earlier == Appeared::yes ? ChangeOutcome::foundDone : ChangeOutcome::unknown;
        } else {
            PosReturnRequestModel request;
            request.transactionId = transactionId;
            request.locationId = resolveLocation();
            request.contactId = m_validatedInvoice ? m_validatedInvoice->contactId.value_or(0) : 0;
            request.products = selected;
            request.transactionDate = posReturnTimestamp(pos::now());
            const double total = calculateReturnTotal();
            if (total > 0)
                request.payment << refundPayment(total);
            const QString invoiceNo = m_validatedInvoice && m_validatedInvoice->id == transactionId ? m_validatedInvoice->invoiceNo : QString();
            change = co_await pos_return_sending::sendAgainstInvoice(m_changes, m_returnRepository, request, invoiceNo);
            if (!self)
                co_return false;
        }
        switch (change.outcome) {
        case ChangeOutcome::done:
            setProcessStatus(StatusRequest::success);
            m_notice.tell(change);
            feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("return_processed_successfully"));
            co_return true;
        case ChangeOutcome::foundDone:
            setProcessStatus(StatusRequest::success);
            m_notice.tell(change);
            co_return true;
        case ChangeOutcome::earlierFoundDone: {
            // An earlier, different return was recorded and nothing of this one was sent.
            setProcessStatus(StatusRequest::none);
            const LinesAfterEarlier lines = co_await startAfterEarlierReturn();
            if (!self)
                co_return false;
            if (lines == LinesAfterEarlier::kept)
                m_notice.tell(change);
            else
                m_notice.tellEarlierSaved(lines == LinesAfterEarlier::lessTheEarlier ? QStringLiteral("return_earlier_taken_off_lines")
                                                                                     : QStringLiteral("return_earlier_found_saved"),
                                          change.earlier);
            co_return false;
        }
        case ChangeOutcome::unknown:
            // Never "failed": the refund may have been recorded. What the server holds now is
            // shown beside the lines, which stay as entered.
            setProcessStatus(change.sent ? change.answer.failure() : StatusRequest::none);
            m_notice.tell(change);
            co_await showWhatIsHeld();
            co_return false;
        case ChangeOutcome::onItsWay:
            // Another screen's return of this sale is on its way: it tells what becomes of it.
            setProcessStatus(StatusRequest::none);
            co_return false;
        case ChangeOutcome::refused:
            if (change.refusedAndTold()) {
                // Nothing was sent, and the user was told why: one refusal, one message.
                setProcessStatus(StatusRequest::none);
                co_return false;
            }
            break;
        }
        setProcessStatus(change.answer.failure());
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_process_return"));
        co_return false;
    } catch (...) {
        KIT_LOG(lcReturnDoubt, QStringLiteral("Error processing return: ") + kit::describeException(std::current_exception()));
        if (self)
            setProcessStatus(StatusRequest::serverException);
        co_return false;
    }
}

QString PosReturnController::pressedReturn(qint64 transactionId)
{
    m_notice.setRetry([self = QPointer<PosReturnController>(this), transactionId]() {
        return self ? self->returnAgain(transactionId) : ChangeNotice::nothingToPress();
    });
    return pos_return_sending::saleArea(transactionId);
}

void PosReturnController::noticeFollowsSale(qint64 transactionId)
{
    // Another sale's return in doubt is never shown here, nor settled by this form's press.
    m_noticeSale = transactionId;
    m_notice.follow({pos_return_sending::saleArea(transactionId)}, true);
    pressedReturn(transactionId);
}

void PosReturnController::noticeFollowsDirectReturns()
{
    m_noticeSale.reset();
    m_notice.follow({pos_return_sending::directArea()});
    m_notice.setRetry([self = QPointer<PosReturnController>(this)]() { return self ? self->directReturnAgain() : ChangeNotice::nothingToPress(); });
}

void PosReturnController::noticeFollowsEveryReturn()
{
    m_noticeSale.reset();
    m_notice.follow({});
    m_notice.setRetry(&ChangeNotice::nothingToPress);
}

QCoro::Task<void> PosReturnController::returnAgain(qint64 transactionId)
{
    const nav::Screen form = nav::Screen::onTop();
    const bool done = co_await processReturn(transactionId);
    if (done)
        form.leave();
}

QCoro::Task<std::optional<PosReturnValidationModel>> PosReturnController::readShownInvoiceAgain()
{
    if (!m_validatedInvoice)
        co_return std::nullopt;
    QPointer<PosReturnController> self(this);
    const qint64 id = m_validatedInvoice->id;
    const Result<PosReturnValidationModel> read = co_await m_returnRepository.validateReturn(m_validatedInvoice->invoiceNo, resolveLocation());
    if (!self || read.isFailure() || !m_validatedInvoice || m_validatedInvoice->id != id || read.value().id != id)
        co_return std::nullopt;
    co_return read.value();
}

QCoro::Task<void> PosReturnController::showWhatIsHeld()
{
    QPointer<PosReturnController> self(this);
    std::optional<PosReturnValidationModel> held = co_await readShownInvoiceAgain();
    if (!self || !held)
        co_return;
    m_heldNow = std::move(held);
    QList<PosReturnItemModel> items = m_returnItems.items();
    for (PosReturnItemModel &item : items)
        if (const PosReturnLineModel *line = item.sellLineId ? invoiceLine(*item.sellLineId) : nullptr)
            item.maxQuantity = line->availableQuantity;
    m_returnItems.assign(items);
}

QCoro::Task<PosReturnController::LinesAfterEarlier> PosReturnController::startAfterEarlierReturn()
{
    QPointer<PosReturnController> self(this);
    std::optional<PosReturnValidationModel> read = co_await readShownInvoiceAgain();
    if (!self || !m_validatedInvoice)
        co_return LinesAfterEarlier::startOver;
    // What came back of each line since the reading the lines were entered against: the return
    // found recorded (and any other meanwhile). It is taken off what was entered, so that none of
    // it is sent again and the rest stays. Unreadable, nothing tells what came back: the lines
    // start over.
    const pos_return_sending::ReturnedQuantities entered = pos_return_sending::returnedOf(*m_validatedInvoice);
    std::optional<pos_return_sending::ReturnedQuantities> now;
    if (read) {
        now = pos_return_sending::returnedOf(*read);
        m_validatedInvoice = std::move(read);
    }
    m_heldNow.reset();
    bool changed = false;
    QList<PosReturnItemModel> items = m_returnItems.items();
    for (PosReturnItemModel &item : items) {
        const PosReturnLineModel *line = item.sellLineId ? invoiceLine(*item.sellLineId) : nullptr;
        if (!line)
            continue;
        item.maxQuantity = line->availableQuantity;
        const double back = now ? std::max(0.0, now->value(line->id) - entered.value(line->id)) : item.quantity;
        const double kept = std::clamp(item.quantity - back, 0.0, std::max(0.0, line->availableQuantity));
        changed = changed || kept != item.quantity;
        item.quantity = kept;
    }
    m_returnItems.assign(items);
    for (const PosReturnItemModel &item : items)
        if (item.sellLineId)
            syncQtyController(*item.sellLineId, item.quantity);
    if (!now)
        co_return LinesAfterEarlier::startOver;
    co_return changed ? LinesAfterEarlier::lessTheEarlier : LinesAfterEarlier::kept;
}

QCoro::Task<void> PosReturnController::settleReturnShownMade(qint64 transactionId)
{
    const QString area = pos_return_sending::saleArea(transactionId);
    const std::optional<ChangeKey> doubt = m_changes.doubtIn(area);
    if (!doubt)
        co_return;
    QPointer<PosReturnController> self(this);
    // A reading that shows nothing new keeps the doubt: the return may still be on its way, and
    // the same lines pressed are then looked for first.
    const Appeared seen = co_await m_changes.settleIfMade(area);
    if (!self || seen != Appeared::yes)
        co_return;
    m_notice.tellEarlierSaved(QStringLiteral("return_shown_saved"), doubt->label);
    // The lines are entered against a reading that shows it.
    std::optional<PosReturnValidationModel> read = co_await readShownInvoiceAgain();
    if (self && read)
        startLines(std::move(*read));
}
