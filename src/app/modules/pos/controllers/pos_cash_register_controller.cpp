/*
 * Backs the POS register gate: whether the register is open and checked is read through from
 * PosController, whose change signals are passed on as this object's own, while a running opening
 * and the just-closed flag are held here. openWithText turns typed text into an amount for
 * openCashRegister, which sends the request and, on success, stores the open flag, hands the
 * record to PosController, reloads the customers and moves on to the cashier route. PosController
 * must be in the container before this object is built, because it is looked up once, in the
 * constructor.
 */
#include "app/modules/pos/controllers/pos_cash_register_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/modules/pos/controllers/pos_controller.h"
#include "app/modules/pos/controllers/pos_customer_controller.h"
#include "app/modules/pos/controllers/pos_lookup.h"
#include "app/modules/pos/controllers/pos_sale_controller.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/router.h"

namespace {
Q_LOGGING_CATEGORY(lcRegister, "qalvorin.pos.register")
const QString kOpeningNote = QStringLiteral("Opened from POS");
} // namespace

PosCashRegisterController::PosCashRegisterController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_repository(registeredOrDefault<PosCashRegisterRepository>(container))
{
    // Without a PosController the getters answer none or false, and an opening uses location 1.
    m_pos = container.find<PosController>();
    if (m_pos) {
        connect(m_pos, &PosController::statusRequestChanged, this, &PosCashRegisterController::statusRequestChanged);
        connect(m_pos, &PosController::isCashRegisterOpenChanged, this, &PosCashRegisterController::isCashRegisterOpenChanged);
        connect(m_pos, &PosController::isRegisterStatusCheckedChanged, this, &PosCashRegisterController::isRegisterStatusCheckedChanged);
    }
}

StatusRequest PosCashRegisterController::statusRequest() const
{
    // An opening started here outranks the register check, so the status stays loading whatever
    // PosController reports meanwhile.
    if (m_opening)
        return StatusRequest::loading;
    return m_pos ? m_pos->statusRequest() : StatusRequest::none;
}

bool PosCashRegisterController::isCashRegisterOpen() const { return m_pos && m_pos->isCashRegisterOpen(); }
bool PosCashRegisterController::isRegisterStatusChecked() const { return m_pos && m_pos->isRegisterStatusChecked(); }

void PosCashRegisterController::setJustClosed(bool value)
{
    if (m_justClosed == value)
        return;
    m_justClosed = value;
    Q_EMIT justClosedChanged();
}

bool PosCashRegisterController::isCashier() const
{
    const kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs && prefs->getBool(QStringLiteral("is_cashier")).value_or(false);
}

void PosCashRegisterController::openWithText(const QString &text)
{
    bool ok = false;
    double amount = text.trimmed().toDouble(&ok);
    // A failed parse becomes 0 and passes the check below, so "abc" opens with 0, while "-5"
    // parses and stops at the warning.
    if (!ok)
        amount = 0;
    if (amount < 0) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
        return;
    }
    openCashRegister(amount);
}

QCoro::Task<bool> PosCashRegisterController::openCashRegister(double amount)
{
    // While one request is under way a second call returns false at once, so a double press sends
    // a single opening.
    if (m_opening)
        co_return false;
    // The object can be destroyed during the await; self then turns null and is tested before a
    // member is touched again.
    QPointer<PosCashRegisterController> self(this);
    m_opening = true;
    Q_EMIT statusRequestChanged();
    const qint64 location = m_pos ? m_pos->locationId() : 1;
    kit::Json body = {{"location_id", location}, {"initial_amount", amount}, {"opening_note", kOpeningNote.toStdString()}};
    const PosEnvelope::MessageResult<PosCashRegisterModel> result = co_await m_repository.openCashRegister(std::move(body));
    if (!self)
        co_return false;
    // Cleared before the result is examined, so a refused opening leaves the loading state just as
    // a successful one does.
    m_opening = false;
    Q_EMIT statusRequestChanged();
    if (result.isFailure()) {
        KIT_LOG(lcRegister, QStringLiteral("❌ open register failed: ") + result.message());
        feedback::errorSnackbar(QStringLiteral("error"), result.message());
        co_return false;
    }
    if (kit::PreferencesStore *prefs = MyServices::preferences())
        prefs->setBool(QStringLiteral("is_pos_register_open"), true);
    // The copy is marked open whatever flag the answer carried, since the request's success is
    // what counts.
    PosCashRegisterModel record = result.value();
    record.isOpen = true;
    if (m_pos)
        m_pos->updateCashRegisterStatus(record);
    if (auto *customers = m_container.find<PosCustomerController>()) {
        customers->loadCustomers();
        customers->loadDefaultCustomer();
    }
    if (auto *sale = m_container.find<PosSaleController>())
        sale->resetCustomerToDefault();
    feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("cash_register_opened"));
    Q_EMIT opened();
    forwardToCashier();
    co_return true;
}

void PosCashRegisterController::forwardToCashier()
{
    kit::Router *router = nav::router();
    // Staying put when the cashier route is already current keeps that screen instead of
    // rebuilding the stack.
    if (router && router->currentRoute() != QLatin1String("/pos/cashier"))
        nav::offAllNamed(QStringLiteral("/pos/cashier"));
}

void PosCashRegisterController::leaveToDashboard() { nav::offAllNamed(QStringLiteral("/home_view")); }

void PosCashRegisterController::showCashRegisterDetails()
{
    KIT_LOG(lcRegister, QStringLiteral("register details asked for; the register screens show them"));
    nav::toNamed(QStringLiteral("/pos/shift-details"));
}
