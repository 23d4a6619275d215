// The cashier sessions (carts) of the till: opened, parked, switched and closed. A cart whose
// sale is in doubt is closed only once the cashier has settled it.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "kit/property.h"

#include <QPointer>
#include <algorithm>

PosCartSessionListModel::PosCartSessionListModel(QObject *parent)
    : kit::RecordListModel<PosCartSession>(
          {
              {"sessionId", [](const PosCartSession &s) { return QVariant(s.id); }},
              {"name", [](const PosCartSession &s) { return QVariant(s.name); }},
              {"lineCount", [](const PosCartSession &s) { return QVariant(int(s.lines.size())); }},
          },
          parent)
{
}

void PosSaleController::setCurrentSessionId(const QString &id)
{
    const bool wasSending = submitting();
    if (!kit::assign(this, m_currentSessionId, id, &PosSaleController::currentSessionIdChanged))
        return;
    // The fields of the cart left show nothing typed for it any more.
    m_unreadFigures.clear();
    Q_EMIT nextCartOnScreen();
    m_outcome.currentSessionChanged();
    if (wasSending != submitting())
        Q_EMIT submittingChanged();
    Q_EMIT sendingSecondsChanged();
}

void PosSaleController::ensureInitialCartSession()
{
    if (!m_sessions.isEmpty())
        return;
    // The carts whose sale was on its way or in doubt when the till last stopped, or its user
    // signed out, come back with their doubt; the first of them is on screen.
    m_sessionCounter = 0;
    const QList<PosSoldCart> kept = m_outcome.restoreKept([this] { return QStringLiteral("session_") + QString::number(++m_sessionCounter); });
    for (const PosSoldCart &cart : kept)
        m_sessions.append({cart.sessionId, QStringLiteral("كاشير ") + cart.sessionId.section(QLatin1Char('_'), 1), cart.lines});
    if (kept.isEmpty()) {
        m_sessionCounter = 1;
        m_sessions.append({QStringLiteral("session_1"), QStringLiteral("كاشير 1"), {}});
        setCurrentSessionId(QStringLiteral("session_1"));
        return;
    }
    const PosCartSession first = m_sessions.at(0);
    setCurrentSessionId(first.id);
    loadSession(first);
    showCustomerSent(first.id);
    // The lists may come after: the cart in doubt on screen shows the customer, table and waiter
    // its sale was sent with.
    const auto showSent = [this] {
        showCustomerSent(m_currentSessionId);
        showTableAndWaiterSent(m_currentSessionId);
    };
    if (m_restaurantController) {
        connect(m_restaurantController, &PosRestaurantController::tablesStatusChanged, this, showSent);
        connect(m_restaurantController, &PosRestaurantController::waitersStatusChanged, this, showSent);
    }
    if (m_customerController)
        connect(m_customerController, &PosCustomerController::customersChanged, this, showSent);
}

void PosSaleController::showCustomerSent(const QString &sessionId)
{
    const SaleRequest *sent = m_outcome.requestInDoubt(sessionId);
    if (!sent || (m_selectedCustomer && m_selectedCustomer->id == sent->contactId && !m_selectedCustomer->name.isEmpty()))
        return;
    // Known by its id alone until the customers are in.
    PosCustomerModel customer;
    customer.id = sent->contactId;
    if (m_customerController)
        for (const PosCustomerModel &listed : m_customerController->customers())
            if (listed.id == sent->contactId)
                customer = listed;
    // Not a change of the cart in doubt: the customer it was sold to.
    m_selectedCustomer = std::move(customer);
    m_firstListedPreset = false;
    Q_EMIT selectedCustomerChanged();
}

void PosSaleController::saveCurrentSession()
{
    for (int row = 0; row < m_sessions.size(); ++row) {
        if (m_sessions.at(row).id == m_currentSessionId) {
            m_sessions.set(row, m_sessions.at(row).copyWith(m_cart.cartLines()));
            return;
        }
    }
}

void PosSaleController::loadSession(const PosCartSession &session)
{
    m_cart.replaceCartLines(session.lines);
    m_cart.setSelectedLineIndex(-1);
    // A cart in doubt shows the table and waiter its sale was sent with, whatever another cart
    // chose meanwhile.
    showTableAndWaiterSent(session.id);
}

void PosSaleController::clearSoldSession(const PosSoldCart &sold)
{
    if (sold.sessionId == m_currentSessionId) {
        m_cart.clearSoldLines(sold.lines);
        saveCurrentSession();
        return;
    }
    // The cashier moved to another cart while the sale was on its way: that cart stays as it
    // is, and the sold one loses its sold lines; with nothing left it is closed.
    for (int row = 0; row < m_sessions.size(); ++row) {
        const PosCartSession &session = m_sessions.at(row);
        if (session.id != sold.sessionId)
            continue;
        QList<PosCartLine> rest;
        for (const PosCartLine &line : session.lines)
            if (!sold.lines.contains(line))
                rest << line;
        if (rest.isEmpty())
            m_sessions.removeAt(row);
        else
            m_sessions.set(row, session.copyWith(rest));
        return;
    }
}

void PosSaleController::openFreshCashierSession()
{
    saveCurrentSession();
    const int n = ++m_sessionCounter;
    const QString id = QStringLiteral("session_") + QString::number(n);
    m_sessions.append({id, QStringLiteral("كاشير ") + QString::number(n), {}});
    setCurrentSessionId(id);
    m_cart.replaceCartLines({});
    m_cart.setPayments({});
}

void PosSaleController::switchSession(const QString &id)
{
    if (id == m_currentSessionId)
        return;
    saveCurrentSession();
    if (submitting()) {
        // The payments on screen went out with that cart's sale; the next cart starts without.
        m_cart.setPayments({});
        m_cart.calculateChangeReturn(0);
    }
    for (const PosCartSession &session : m_sessions.items()) {
        if (session.id == id) {
            const PosCartSession target = session;
            setCurrentSessionId(id);
            loadSession(target);
            return;
        }
    }
}

QCoro::Task<void> PosSaleController::closeCart(QString id)
{
    // A cart whose sale is on its way stays until the answer tells what became of it.
    if (m_sendingSince.contains(id)) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("sale_being_sent_wait"));
        co_return;
    }
    if (!m_outcome.inDoubt(id)) {
        dropSession(id);
        co_return;
    }
    // A cart whose sale is in doubt goes only with its sale settled: the cashier is asked first.
    QPointer<PosSaleController> self(this);
    const bool settleNow = co_await feedback::confirmDialog(QStringLiteral("warning"), QStringLiteral("close_cart_in_doubt_question"),
                                                            QStringLiteral("settle_sale_now"), QStringLiteral("keep_cart"));
    // Kept, or settled meanwhile: the cart stays as it is.
    if (!self || !settleNow || !m_outcome.inDoubt(id) || m_sendingSince.contains(id))
        co_return;
    // The cart on screen with its sale's notice, the history read again for it: found, the cart
    // is closed as asked; otherwise it stays and the notice offers the other ways to settle it.
    switchSession(id);
    Q_EMIT cartToSettle();
    co_await checkSaleInDoubtAgain();
    if (!self || m_outcome.inDoubt(id) || m_sendingSince.contains(id))
        co_return;
    const QList<PosCartSession> &carts = m_sessions.items();
    if (std::any_of(carts.cbegin(), carts.cend(), [&id](const PosCartSession &session) { return session.id == id; }))
        dropSession(id);
}

void PosSaleController::dropSession(const QString &id)
{
    m_outcome.forget(id);
    if (m_sessions.size() == 1) {
        m_cart.replaceCartLines({});
        m_cart.setPayments({});
        m_cart.setSelectedLineIndex(-1);
        Q_EMIT nextCartOnScreen();
        return;
    }
    const bool wasCurrent = id == m_currentSessionId;
    m_sessions.removeIf([&id](const PosCartSession &session) { return session.id == id; });
    if (wasCurrent && !m_sessions.isEmpty()) {
        const PosCartSession first = m_sessions.at(0);
        setCurrentSessionId(first.id);
        loadSession(first);
    }
}

void PosSaleController::showTableAndWaiterSent(const QString &sessionId)
{
    const SaleRequest *sent = m_outcome.requestInDoubt(sessionId);
    if (!sent || !m_restaurantController)
        return;
    std::optional<PosTableModel> table;
    for (const PosTableModel &listed : m_restaurantController->tables())
        if (sent->resTableId == listed.id)
            table = listed;
    std::optional<PosWaiterModel> waiter;
    for (const PosWaiterModel &listed : m_restaurantController->waiters())
        if (sent->resWaiterId == listed.id)
            waiter = listed;
    m_restaurantController->selectTable(std::move(table));
    m_restaurantController->selectWaiter(std::move(waiter));
}
