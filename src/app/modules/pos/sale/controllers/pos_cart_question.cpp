// The questions the till asks about the cart on screen, and the commands that ask them: clearing
// the cart (by its icon or its key), sending its sale in doubt again, taking a recorded sale for it.
#include "app/modules/pos/sale/controllers/pos_cart_question.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/log.h"

Q_DECLARE_LOGGING_CATEGORY(lcPosSale)

namespace {
const QString kTillMovedOn = QStringLiteral("cart_question_closed_till_moved");
const QString kCartChanged = QStringLiteral("cart_question_closed_cart_changed");
} // namespace

PosCartQuestion::PosCartQuestion(PosSaleController &sale) : DialogWithdrawal(&sale)
{
    connect(&sale, &PosSaleController::currentSessionIdChanged, this, [this] { withdrawBecause(kTillMovedOn); });
    kit::ListModelBase *lines = sale.cart()->cartLinesModel();
    const auto changed = [this] { withdrawBecause(kCartChanged); };
    connect(lines, &QAbstractItemModel::rowsInserted, this, changed);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(lines, &QAbstractItemModel::modelReset, this, changed);
    connect(lines, &QAbstractItemModel::dataChanged, this, changed);
}

void PosCartQuestion::withdrawBecause(const QString &reason)
{
    if (withdrawn())
        return;
    m_reason = reason;
    withdraw();
}

QCoro::Task<bool> PosCartQuestion::ask(QPointer<PosSaleController> sale, QString title, QString message, QString confirmLabel,
                                       QString cancelLabel, bool dismissible, bool noDefault)
{
    if (!sale)
        co_return false;
    QPointer<PosCartQuestion> question = new PosCartQuestion(*sale);
    const bool confirmed = co_await feedback::confirmDialog(title, message, confirmLabel, cancelLabel, dismissible, noDefault, question.data());
    if (!sale || !question)
        co_return false;
    const QString reason = question->reason();
    delete question.data();
    Q_EMIT sale->cartQuestionClosed();
    if (reason.isEmpty())
        co_return confirmed;
    KIT_LOG(lcPosSale, QStringLiteral("POS CART QUESTION => closed unanswered: ") + reason);
    feedback::warningSnackbar(QStringLiteral("warning"), reason);
    co_return false;
}

void PosCartQuestion::tellTillMovedOn() { feedback::warningSnackbar(QStringLiteral("warning"), kTillMovedOn); }

// ---- the commands that ask -------------------------------------------------------------------------

void PosSaleController::askToClearCart() { clearCartWhenConfirmed(); }

QCoro::Task<void> PosSaleController::clearCartWhenConfirmed()
{
    // An empty cart has nothing to clear; one whose sale is in doubt takes no change (it says so).
    if (m_cart.cartLines().isEmpty() || m_outcome.keepsCart(m_currentSessionId, true))
        co_return;
    // A line's figure being typed lands first: the question is about the cart with it (landing
    // while the question is open, it would close the question as a change of the cart).
    settlePendingEdit();
    QPointer<PosSaleController> self(this);
    const bool clear = co_await PosCartQuestion::ask(self, QStringLiteral("clear_cart"), QStringLiteral("are_you_sure_clear_cart"),
                                                     QStringLiteral("clear"), QStringLiteral("cancel"), true, false);
    if (self && clear)
        clearCartForShortcut();
}

void PosSaleController::clearCartForShortcut()
{
    m_cart.clearCart();
    m_cart.setPayments({});
    m_cart.calculateChangeReturn(0);
    setCreditSale(false);
    setInlineEditing(false);
    m_cart.setSelectedLineIndex(-1);
    if (m_cart.cartLines().isEmpty())
        Q_EMIT nextCartOnScreen();
}

void PosSaleController::takeRecordedSale(qint64 saleId)
{
    if (submitting())
        return;
    const PosSaleOutcome::Verdict taken = m_outcome.takeRecordedSale(m_currentSessionId, saleId);
    if (taken.kind == PosSaleOutcome::Verdict::recorded)
        finishSale(*taken.sale, taken.sold, taken.message);
}

void PosSaleController::tellQuestionClosedByMove() { PosCartQuestion::tellTillMovedOn(); }

QCoro::Task<void> PosSaleController::sendSaleInDoubtAgain()
{
    if (submitting() || !m_outcome.inDoubt(m_currentSessionId))
        co_return;
    QPointer<PosSaleController> self(this);
    const QString sessionId = m_currentSessionId;
    // Sending again may record the sale twice: no Enter (a scan's among them) answers it.
    const bool confirmed = co_await PosCartQuestion::ask(self, QStringLiteral("warning"), QStringLiteral("send_sale_again_question"),
                                                         QStringLiteral("send_sale_again"), QStringLiteral("cancel"), false, true);
    if (!self || !confirmed || sessionId != m_currentSessionId || submitting())
        co_return;
    KIT_LOG(lcPosSale, QStringLiteral("POS SALE HISTORY CHECK => the cashier sends the unanswered sale again"));
    QCoro::Task<std::optional<PosSaleModel>> again = follow(sessionId, m_outcome.sendAgain(sessionId));
    co_await std::move(again);
}
