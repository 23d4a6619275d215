#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/connection_service.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/core/utils/after_frame.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/office/controllers/pos_register_forms.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/office/controllers/pos_shift_rows.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "kit/router.h"

namespace {
Q_LOGGING_CATEGORY(lcRegister, "qalvorin.pos.cash_register")
Q_LOGGING_CATEGORY(lcUi, "qalvorin.pos.ui")

const QString kCashierRoute = QStringLiteral("/pos/cashier");
// A close found not made is sent again by the close's own button.
const QString kCloseAgain = QStringLiteral("change_not_saved_close_shift_again");
const QString kErrorTitle = QStringLiteral("error_title");

QString dialogPage(const char *name)
{
    return QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/pos/office/views/") + QLatin1String(name) + QStringLiteral(".qml");
}

// The till whose register the looks tell of: what a look reads of the register's state, the
// till takes as the server's word.
QPointer<PosCashRegisterController> &liveTill()
{
    static QPointer<PosCashRegisterController> till;
    return till;
}

// The register's state as the server tells it now, taken by the till; none when it cannot be read.
QCoro::Task<std::optional<PosCashRegisterModel>> registerStateSeen(PosCashRegisterRepository repository)
{
    std::optional<PosCashRegisterModel> state = co_await valueOrNone(repository.getRegisterState());
    if (state && liveTill())
        liveTill()->followServerState(*state);
    co_return state;
}

// The register as a list a look reads: the till's register under id -1, its print its state
// ("open" or "closed"), and the open register under its own id. An opening shows as the till's
// register open.
const QString kRegisterReader = QStringLiteral("posCashRegister");
constexpr qint64 kTillsRegister = -1;
const QString kOpenPrint = QStringLiteral("open");

QCoro::Task<std::optional<ListedRecords>> listedRegister(PosCashRegisterRepository repository)
{
    const std::optional<PosCashRegisterModel> status = co_await registerStateSeen(repository);
    if (!status)
        co_return std::nullopt;
    if (!status->isOpen)
        co_return ListedRecords{ListedRecord{kTillsRegister, QStringLiteral("closed")}};
    co_return ListedRecords{ListedRecord{kTillsRegister, kOpenPrint}, ListedRecord{status->id, kOpenPrint}};
}

// A closing as a list a look reads: the register the status shows open, under its id (print
// "open"); with none open, the shift the shift report shows, under the register the report
// names (kUnnamedRegister when it names none), its print its state and closing figures (see
// closedPrint). Empty when the report cannot be read: nothing shows the closing then.
const QString kClosingReader = QStringLiteral("posCashRegisterClosing");
constexpr qint64 kUnnamedRegister = -2;

QString closedPrint(double cash, const QString &note)
{
    return QStringLiteral("closed|") + numbers::fixed2(cash) + QLatin1Char('|') + note.trimmed();
}

// A register as the cashier knows it: "#3 Register closed · 120.00 · 2026-01-01 18:00".
QString registerNamed(qint64 id, bool open, double amount, const QString &time)
{
    const QString state = feedback::translate(open ? QStringLiteral("cash_register_open") : QStringLiteral("cash_register_closed"));
    const QString reference = id > 0 ? QStringLiteral("#%1 %2").arg(id).arg(state) : state;
    return recordNamed(reference, numbers::fixed2(amount), time);
}

QCoro::Task<std::optional<ListedRecords>> closingListed(PosCashRegisterRepository repository)
{
    const std::optional<PosCashRegisterModel> status = co_await registerStateSeen(repository);
    if (!status)
        co_return std::nullopt;
    if (status->isOpen) {
        const QString opened = status->openedAt ? status->openedAt->toString(Qt::ISODate) : QString();
        co_return ListedRecords{ListedRecord{status->id, kOpenPrint, registerNamed(status->id, true, status->cashInHand, opened)}};
    }
    const Result<PosRegisterShift> shift = co_await repository.getRegisterShift();
    if (shift.isFailure())
        co_return ListedRecords{};
    const PosShiftDetailsModel &details = shift.value().details;
    const qint64 id = shift.value().registerId.value_or(kUnnamedRegister);
    if (details.status == kOpenPrint)
        co_return ListedRecords{ListedRecord{id, kOpenPrint, registerNamed(id, true, details.cashInHand, details.openTime)}};
    const QString print = details.closingAmount ? closedPrint(*details.closingAmount, details.closingNote.value_or(QString()))
                                                : QStringLiteral("closed|");
    co_return ListedRecords{ListedRecord{id, print, registerNamed(id, false, details.closingAmount.value_or(0), details.closeTime.value_or(QString()))}};
}

// The closing as a look reads it, told to the till as well: a close found made shows the till's
// register closed, or shows it gone (see PosCashRegisterController::followClosingSeen).
QCoro::Task<std::optional<ListedRecords>> listedClosing(PosCashRegisterRepository repository)
{
    std::optional<ListedRecords> seen = co_await closingListed(repository);
    if (seen && liveTill())
        liveTill()->followClosingSeen(*seen);
    co_return seen;
}

QString closingArea(qint64 registerId) { return QStringLiteral("register/close/%1").arg(registerId); }
QString openingArea(qint64 location) { return QStringLiteral("register/open/%1").arg(location); }

bool mentionsAlreadyOpen(const QString &message)
{
    return message.contains(QStringLiteral("يوجد صندوق مفتوح بالفعل")) || message.contains(QStringLiteral("already open"));
}
} // namespace

const QString PosCashRegisterController::registerOpenKey = QStringLiteral("is_pos_register_open");
const QString PosCashRegisterController::openingNote = QStringLiteral("Register opened from the POS application");
const QString PosCashRegisterController::openDialogPage = dialogPage("PosOpenRegisterDialog");
const QString PosCashRegisterController::closeDialogPage = dialogPage("PosCloseRegisterDialog");
const QString PosCashRegisterController::detailsDialogPage = dialogPage("PosRegisterDetailsDialog");

PosCashRegisterController::PosCashRegisterController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_repository(registeredOrDefault<PosCashRegisterRepository>(container))
{
    // A look at an opening or a closing in doubt after a restart reads the register through this reader.
    listed_readers::add(kRegisterReader, [](const kit::Json &) -> ListedRecordsRead {
        return [repository = registeredOrDefault<PosCashRegisterRepository>(kit::Container::instance())]() { return listedRegister(repository); };
    });
    listed_readers::add(kClosingReader, [](const kit::Json &) -> ListedRecordsRead {
        return [repository = registeredOrDefault<PosCashRegisterRepository>(kit::Container::instance())]() { return listedClosing(repository); };
    });
    liveTill() = this;
    // Settled from the notice: the change in doubt pressed again on the user's word.
    m_notice.setRetry([this]() { return pressAgain(); });
    m_notice.setSendAgainText(kCloseAgain);
}

PosCashRegisterController::~PosCashRegisterController() { QObject::disconnect(m_connectionWatch); }

void PosCashRegisterController::onInit()
{
    m_posController = m_container.find<PosController>();
    m_kotService = m_container.find<KotPrintingService>();
    loadLocalRegisterState();
    checkCashRegisterStatus(false);
    runAfterFrame(this, [this] { checkCashRegisterStatus(true); });
    if (ConnectionService *connection = m_container.find<ConnectionService>())
        m_connectionWatch = connect(connection, &ConnectionService::isConnectedChanged, this, &PosCashRegisterController::onConnectivity);
}

void PosCashRegisterController::onClose() { QObject::disconnect(m_connectionWatch); }

void PosCashRegisterController::onConnectivity(bool connected)
{
    if (!connected)
        return;
    if (!m_shiftDetails && m_shiftDetailsStatus == StatusRequest::serverException)
        getShiftDetails();
    if (!m_cashRegister && m_registerStatus == StatusRequest::serverException)
        checkCashRegisterStatus(true);
}

// ---- state ---------------------------------------------------------------------------------

void PosCashRegisterController::loadLocalRegisterState()
{
    try {
        kit::PreferencesStore *prefs = MyServices::preferences();
        setRegisterOpen(prefs && prefs->getBool(registerOpenKey).value_or(false));
    } catch (...) {
        setRegisterOpen(false);
    }
}

void PosCashRegisterController::saveLocalRegisterState(bool open)
{
    try {
        if (kit::PreferencesStore *prefs = MyServices::preferences())
            prefs->setBool(registerOpenKey, open);
    } catch (...) {
        // The flag is only a hint for the next start; the server decides.
    }
}

void PosCashRegisterController::setRegisterOpen(bool open)
{
    kit::assign(this, m_isRegisterOpen, open, &PosCashRegisterController::isRegisterOpenChanged);
}

void PosCashRegisterController::setRegisterStatus(StatusRequest status)
{
    kit::assign(this, m_registerStatus, status, &PosCashRegisterController::registerStatusChanged);
}

void PosCashRegisterController::setShiftDetailsStatus(StatusRequest status)
{
    kit::assign(this, m_shiftDetailsStatus, status, &PosCashRegisterController::shiftDetailsStatusChanged);
}

void PosCashRegisterController::setCashRegister(std::optional<PosCashRegisterModel> record)
{
    m_cashRegister = std::move(record);
    Q_EMIT cashRegisterChanged();
    if (m_posController)
        m_posController->updateCashRegisterStatus(m_cashRegister);
}

void PosCashRegisterController::setShiftDetails(std::optional<PosShiftDetailsModel> details)
{
    m_shiftDetails = std::move(details);
    Q_EMIT shiftDetailsChanged();
}

void PosCashRegisterController::clearJustClosed()
{
    kit::assign(this, m_justClosed, false, &PosCashRegisterController::justClosedChanged);
}

QVariantMap PosCashRegisterController::shiftView() const
{
    return m_shiftDetails ? shiftRows::view(*m_shiftDetails) : QVariantMap();
}

void PosCashRegisterController::goToCashierUnlessThere()
{
    kit::Router *router = nav::router();
    if (!router || router->currentRoute() == kCashierRoute)
        return;
    // The gate opened over the till (from a notice's entry): back to that till, which holds its
    // customers, lists and carts; a till made anew over it would start without them.
    if (!router->backTo(kCashierRoute))
        nav::offAllNamed(kCashierRoute);
}

// ---- server operations -------------------------------------------------------------------------

QCoro::Task<void> PosCashRegisterController::checkCashRegisterStatus(bool navigateIfOpen)
{
    if (m_registerStatus == StatusRequest::loading)
        co_return;
    QPointer<PosCashRegisterController> self(this);
    setRegisterStatus(StatusRequest::loading);
    Result<PosCashRegisterModel> result;
    try {
        result = co_await m_repository.getCashRegisterStatus();
    } catch (...) {
        if (!self)
            co_return;
        KIT_LOG(lcRegister, QStringLiteral("Error checking cash register status: ") + kit::describeException(std::current_exception()));
        setRegisterStatus(StatusRequest::serverException);
        co_return;
    }
    if (!self)
        co_return;
    if (result.isFailure()) {
        setRegisterStatus(result.failure());
        setRegisterOpen(false);
        saveLocalRegisterState(false);
        setCashRegister(std::nullopt);
        co_return;
    }
    const PosCashRegisterModel record = result.value();
    setRegisterStatus(StatusRequest::success);
    setRegisterOpen(record.isOpen);
    saveLocalRegisterState(record.isOpen);
    setCashRegister(record);
    if (navigateIfOpen && record.isOpen && !m_justClosed)
        goToCashierUnlessThere();
}

QCoro::Task<bool> PosCashRegisterController::openCashRegister(double amount)
{
    QPointer<PosCashRegisterController> self(this);
    setRegisterStatus(StatusRequest::loading);
    const qint64 location = m_posController ? m_posController->locationId() : 1;
    kit::Json body = kit::Json::object();
    body["location_id"] = location;
    body["initial_amount"] = amount;
    body["opening_note"] = openingNote.toStdString();
    // An opening in doubt shows as an open register.
    ChangeProbe<ListedRecords> probe = change_probe::holds({ListedRecord{kTillsRegister, kOpenPrint}}, ListedReader{kRegisterReader},
                                                           [repository = m_repository]() { return listedRegister(repository); });
    const auto sendOpening = [repository = m_repository, body]() { return repository.openCashRegister(body); };
    // The register is open or not, whatever amount it was opened with: every attempt is the same.
    const ChangeKey key = ChangeKey::whole(openingArea(location), feedback::translate(QStringLiteral("open_cash_register")));
    m_openingSent = Opening{location, amount};
    GuardedChange<PosEnvelope::MessageResult<PosCashRegisterModel>> change;
    try {
        change = co_await m_changes.send(key, probe, sendOpening);
    } catch (...) {
        if (!self)
            co_return false;
        setRegisterStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_opening_cash_register"));
        co_return false;
    }
    // The opening on its way tells what becomes of it.
    if (!self || change.onItsWay())
        co_return false;
    const PosEnvelope::MessageResult<PosCashRegisterModel> &result = change.answer;
    if (change.outcome == ChangeOutcome::unknown) {
        // Never "failed": the register may have opened. The notice shows on the screen beneath,
        // so the opening dialog goes (its amount is the change in doubt, sent as it was by "send
        // it anyway"); the status is read again (an open register leads on to the cashier).
        setRegisterStatus(StatusRequest::none);
        m_notice.tell(change);
        closeAllDialogs();
        co_await checkCashRegisterStatus(true);
        co_return false;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setRegisterStatus(StatusRequest::none);
        co_return false;
    }
    if (change.outcome == ChangeOutcome::refused) {
        m_openingSent.reset();
        setRegisterStatus(StatusRequest::failure);
        if (mentionsAlreadyOpen(result.message())) {
            checkCashRegisterStatus(true);
            setRegisterStatus(StatusRequest::success);
            co_return true;
        }
        feedback::errorSnackbar(kErrorTitle, result.message());
        co_return false;
    }
    m_openingSent.reset();
    // What was told of the last shift's close (no longer open, found saved) is over: the till
    // sells on the register opened now.
    if (!m_notice.inDoubt())
        m_notice.dismiss();
    if (change.outcome == ChangeOutcome::foundDone) {
        setRegisterStatus(StatusRequest::none);
        co_await checkCashRegisterStatus(false);
        if (!self)
            co_return false;
    } else {
        setRegisterStatus(StatusRequest::success);
        setRegisterOpen(true);
        saveLocalRegisterState(true);
        setCashRegister(result.value());
    }
    // The opening is over: its dialog goes before its press ends (closing, it takes no press: a
    // second Open would be a second opening), and loading the till's customers is no part of it.
    closeAllDialogs();
    change.press.reset();
    if (QPointer<PosCustomerController> customers = m_container.find<PosCustomerController>()) {
        co_await customers->loadCustomers();
        if (customers)
            co_await customers->loadDefaultCustomer();
        if (!self)
            co_return false;
    }
    if (PosSaleController *sale = m_container.find<PosSaleController>())
        sale->resetCustomerToDefault();
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("cash_register_opened_successfully"));
    else
        m_notice.tell(change);
    Q_EMIT opened();
    closeAllDialogs();
    goToCashierUnlessThere();
    co_return true;
}

QCoro::Task<bool> PosCashRegisterController::closeCashRegister(QString note, double cash, double network)
{
    if (!m_cashRegister) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("no_cash_register_to_close"));
        co_return false;
    }
    // A record that states the user's rights must grant closing; one that states none leaves
    // the decision to the server.
    const bool rightsStated = m_cashRegister->abilities.has_value() || !m_cashRegister->permissions.isEmpty();
    if (rightsStated && !m_cashRegister->canCloseCashRegister()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("permission_denied"));
        co_return false;
    }
    const Closing closing{m_cashRegister->id, note.trimmed(), cash, network};
    co_return co_await sendClosing(closing);
}

QCoro::Task<bool> PosCashRegisterController::sendClosing(Closing closing)
{
    QPointer<PosCashRegisterController> self(this);
    setRegisterStatus(StatusRequest::loading);
    setClosing(true);
    kit::Json body = kit::Json::object();
    body["register_id"] = closing.registerId;
    body["closing_amount"] = closing.cash;
    body["closing_network_amount"] = closing.network;
    body["total_cheques"] = 0;
    body["closing_note"] = closing.note.toStdString();
    // A closing in doubt is made when the register it closed shows closed with the figures sent;
    // not made while it shows open; another register, or a closing of other figures, may be
    // someone else's: it is named for the cashier's word.
    ChangeProbe<ListedRecords> probe =
        change_probe::turned(closing.registerId, closedPrint(closing.cash, closing.note), kOpenPrint, ListedReader{kClosingReader},
                             [repository = m_repository]() { return listedClosing(repository); });
    const auto sendIt = [repository = m_repository, body]() { return repository.closeCashRegister(body); };
    const ChangeKey key = ChangeKey::whole(closingArea(closing.registerId), feedback::translate(QStringLiteral("close_shift")));
    m_closingSent = closing;
    GuardedChange<PosEnvelope::MessageResult<PosCashRegisterModel>> change;
    try {
        change = co_await m_changes.send(key, probe, sendIt);
    } catch (...) {
        if (!self)
            co_return false;
        setClosing(false);
        KIT_LOG(lcRegister, QStringLiteral("Error closing cash register: ") + kit::describeException(std::current_exception()));
        setRegisterStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_closing_cash_register"));
        co_return false;
    }
    // The closing on its way tells what becomes of it.
    if (!self || change.onItsWay())
        co_return false;
    setClosing(false);
    if (change.outcome == ChangeOutcome::unknown) {
        // Never "failed": the register may have closed. Its status is read again.
        setRegisterStatus(StatusRequest::none);
        m_notice.tell(change);
        co_await checkCashRegisterStatus(false);
        co_return false;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setRegisterStatus(StatusRequest::none);
        co_return false;
    }
    if (change.outcome == ChangeOutcome::refused) {
        // The server's reason (when it gave one); a register it no longer holds open takes the
        // till to the opening.
        const QString reason = change.answer.message();
        const bool told = !reason.isEmpty() && reason != PosEnvelope::kUnknownServerError && reason != PosEnvelope::kConnectFailure;
        setRegisterStatus(StatusRequest::failure);
        feedback::errorSnackbar(kErrorTitle, told ? reason : QStringLiteral("failed_to_close_cash_register"));
        co_await checkCashRegisterStatus(false);
        if (self && registerLeft(closing.registerId))
            followRegisterLeft(true);
        co_return false;
    }
    m_closingSent.reset();
    if (change.outcome == ChangeOutcome::foundDone && !closingSeenOf(closing.registerId)) {
        // The look showed the register gone, not closed by this close: told as it is.
        followRegisterLeft();
        co_return !m_isRegisterOpen;
    }
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("cash_register_closed_successfully"));
    else
        m_notice.tell(change);
    takeAsClosed();
    co_return true;
}

void PosCashRegisterController::followClosingSeen(const ListedRecords &seen) { m_closingSeen = seen; }

bool PosCashRegisterController::closingSeenOf(qint64 registerId) const
{
    return std::any_of(m_closingSeen.cbegin(), m_closingSeen.cend(), [registerId](const ListedRecord &record) { return record.id == registerId; });
}

bool PosCashRegisterController::registerGone() const
{
    // A status read that tells no register open (an exception tells nothing).
    return !m_isRegisterOpen && m_registerStatus == StatusRequest::failure;
}

bool PosCashRegisterController::registerLeft(qint64 registerId) const
{
    return registerGone() || (m_isRegisterOpen && m_cashRegister && m_cashRegister->id != registerId);
}

void PosCashRegisterController::followRegisterLeft(bool closeRefused)
{
    if (m_isRegisterOpen) {
        // Another register is open now: the till goes on with it.
        m_notice.tellText(closeRefused ? QStringLiteral("cash_register_close_refused_another_open")
                                       : QStringLiteral("cash_register_closed_another_open"));
        setRegisterStatus(StatusRequest::success);
        return;
    }
    leaveForTheOpening(closeRefused ? QStringLiteral("cash_register_close_refused_no_longer_open") : QStringLiteral("cash_register_no_longer_open"));
}

void PosCashRegisterController::leaveForTheOpening(const QString &noLongerOpen)
{
    m_notice.tellText(noLongerOpen);
    closeAllDialogs();
    takeAsClosed();
}

void PosCashRegisterController::takeAsClosed()
{
    setRegisterStatus(StatusRequest::success);
    setRegisterOpen(false);
    saveLocalRegisterState(false);
    setCashRegister(std::nullopt);
    setShiftDetails(std::nullopt);
    kit::assign(this, m_justClosed, true, &PosCashRegisterController::justClosedChanged);
    nav::offAllNamed(QStringLiteral("/pos"));
}

void PosCashRegisterController::setClosing(bool closing)
{
    kit::assign(this, m_closing, closing, &PosCashRegisterController::closingChanged);
}

void PosCashRegisterController::followServerState(const PosCashRegisterModel &state)
{
    setRegisterOpen(state.isOpen);
    saveLocalRegisterState(state.isOpen);
    setCashRegister(state.isOpen ? std::optional<PosCashRegisterModel>(state) : std::nullopt);
}

QCoro::Task<void> PosCashRegisterController::pressAgain()
{
    QPointer<PosCashRegisterController> self(this);
    // Pressed again as first sent: the guard gives it the user's word (made: nothing is sent
    // and the till goes on as after the change; not made: the very request goes out again).
    if (m_closingSent && m_changes.inDoubt(closingArea(m_closingSent->registerId))) {
        const Closing closing = *m_closingSent;
        co_await sendClosing(closing);
        co_return;
    }
    if (m_openingSent && m_changes.inDoubt(openingArea(m_openingSent->location))) {
        const double amount = m_openingSent->amount;
        co_await openCashRegister(amount);
        co_return;
    }
    // A closing whose figures this run never held (sent before a restart): settled on the word
    // alone, and the till goes on as after a close when it was made.
    for (const QString &area : m_changes.areasInDoubt()) {
        if (!area.startsWith(QStringLiteral("register/close/")))
            continue;
        const Appeared seen = co_await m_changes.settle(area);
        if (!self)
            co_return;
        if (seen == Appeared::yes) {
            const qint64 registerId = area.sliced(QStringLiteral("register/close/").size()).toLongLong();
            if (closingSeenOf(registerId)) {
                m_notice.tellText(QStringLiteral("change_found_saved"));
                takeAsClosed();
            } else {
                followRegisterLeft();
            }
        } else if (seen == Appeared::no) {
            m_notice.tellText(kCloseAgain);
            co_await checkCashRegisterStatus(false);
        }
        co_return;
    }
}

QCoro::Task<void> PosCashRegisterController::getShiftDetails()
{
    QPointer<PosCashRegisterController> self(this);
    setShiftDetailsStatus(StatusRequest::loading);
    Result<PosShiftDetailsModel> result;
    try {
        result = co_await m_repository.getShiftDetails();
    } catch (...) {
        result = fail(StatusRequest::serverException);
    }
    if (!self)
        co_return;
    if (result.isFailure()) {
        setShiftDetailsStatus(result.failure());
        if (result.failure() == StatusRequest::serverException)
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("failed_to_load_data"));
        co_return;
    }
    setShiftDetails(result.value());
    setShiftDetailsStatus(StatusRequest::success);
}

QCoro::Task<void> PosCashRegisterController::printShiftDetails()
{
    if (!m_shiftDetails)
        co_return;
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs)
        co_return;
    const PosPrinterStorage storage(*prefs);
    const QString printerId = storage.loadCashierPrinterId();
    if (printerId.isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("no_cashier_printer_selected"));
        co_return;
    }
    std::optional<SavedPrinter> printer;
    for (const SavedPrinter &saved : storage.loadPrinters()) {
        if (saved.id == printerId) {
            printer = saved;
            break;
        }
    }
    if (!printer) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("printer_not_found"));
        co_return;
    }
    QPointer<KotPrintingService> service = m_kotService ? m_kotService.data() : m_container.find<KotPrintingService>();
    if (!service) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("printer_not_found"));
        co_return;
    }
    feedback::infoSnackbar(QStringLiteral("printing"), QStringLiteral("printing_shift_report"));
    const PosShiftDetailsModel details = *m_shiftDetails;
    try {
        co_await service->printShiftReport(*printer, pos_print::shiftReportDocument(details));
    } catch (...) {
        feedback::errorSnackbar(QStringLiteral("error"), kit::describeException(std::current_exception()));
        co_return;
    }
    feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("printed_successfully"));
}

// ---- dialogs ---------------------------------------------------------------------------------

int PosCashRegisterController::openDialog(const QString &page, const QVariantMap &properties)
{
    DialogHost *host = rootDialogHost();
    if (!host) {
        KIT_LOG(lcRegister, QStringLiteral("No dialog host to show ") + page);
        return 0;
    }
    return host->open(page, properties);
}

void PosCashRegisterController::closeAllDialogs()
{
    if (DialogHost *host = rootDialogHost())
        for (int id : host->openDialogs())
            host->close(id);
}

namespace {
// The form goes with its dialog.
void bindFormToDialog(QObject *form, int id)
{
    DialogHost *host = rootDialogHost();
    if (!host || id == 0) {
        form->deleteLater();
        return;
    }
    QObject::connect(host, &DialogHost::dialogClosed, form, [form, id](int closed) {
        if (closed == id)
            form->deleteLater();
    });
}
} // namespace

void PosCashRegisterController::showOpenCashRegisterDialog()
{
    auto *form = new PosOpenRegisterForm(this, this);
    const int id = openDialog(openDialogPage, {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}});
    bindFormToDialog(form, id);
}

std::pair<QString, QString> PosCashRegisterController::closePrefill() const
{
    if (m_shiftDetails)
        return {numbers::fixed2(m_shiftDetails->expectedCashBalance), numbers::fixed2(m_shiftDetails->expectedNetworkBalance)};
    if (m_cashRegister)
        return {numbers::fixed2(m_cashRegister->cashInHand), numbers::fixed2(m_cashRegister->expectedNetworkBalance)};
    return {};
}

void PosCashRegisterController::showCloseCashRegisterDialog()
{
    const auto [cash, network] = closePrefill();
    auto *form = new PosCloseRegisterForm(this, cash, network, this);
    const int id = openDialog(closeDialogPage, {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}});
    form->setDialogId(id);
    bindFormToDialog(form, id);
}

QCoro::Task<bool> PosCashRegisterController::reloadRegisterAndShift()
{
    QPointer<PosCashRegisterController> self(this);
    const bool wasOpen = m_isRegisterOpen;
    co_await checkCashRegisterStatus(false);
    if (!self)
        co_return false;
    // Closed meanwhile (elsewhere): it has no shift to show; the till goes to the opening.
    if (wasOpen && registerGone()) {
        leaveForTheOpening();
        co_return false;
    }
    co_await getShiftDetails();
    co_return true;
}

QCoro::Task<void> PosCashRegisterController::showCashRegisterDetails()
{
    QPointer<PosCashRegisterController> self(this);
    if (m_isRegisterOpen && m_registerStatus != StatusRequest::loading) {
        const bool stillOpen = co_await reloadRegisterAndShift();
        if (!self || !stillOpen)
            co_return;
    }
    openDialog(detailsDialogPage, {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void PosCashRegisterController::openShiftReportScreen()
{
    runAfterFrame(this, [] { nav::toNamed(QStringLiteral("/pos/shift-details")); });
}

void PosCashRegisterController::openCloseDialogLater()
{
    runAfterFrame(this, [this] { showCloseCashRegisterDialog(); });
}

bool PosCashRegisterController::isCashier() const
{
    const kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs && prefs->getBool(QStringLiteral("is_cashier")).value_or(false);
}

void PosCashRegisterController::leaveToDashboard() { nav::offAllNamed(QStringLiteral("/home_view")); }

void PosCashRegisterController::systemBack()
{
    if (isCashier())
        return;
    const kit::Router *router = nav::router();
    KIT_LOG(lcUi, QStringLiteral("🔙 Admin back pressed | route=") + (router ? router->currentRoute() : QString()));
    leaveToDashboard();
}
