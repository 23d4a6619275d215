/*
 * Takes a cart from checkout to receipt and holds what goes with it: customer, credit flag, note
 * and submit status. createSale checks the cart, customer and register, builds the request and
 * gives it to m_outcome; follow waits for the verdict, and finishSale stores the receipt snapshot,
 * prints and resets the screen. Progress is kept by cart session id, as the cashier may switch
 * carts during a wait. While m_outcome keeps a cart, changes to its customer, credit flag and note
 * are refused. onInit looks up the other controllers, and without a PosController no new sale goes
 * out.
 */
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/core/utils/after_frame.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

// The sale's log channel, shared with its payment options.
Q_LOGGING_CATEGORY(lcPosSale, "qalvorin.pos.sale")

namespace {

const QString kWarning = QStringLiteral("warning");
const QString kErrorTitle = QStringLiteral("error_title");
void say(const QString &message) { KIT_LOG(lcPosSale, message); }
void warn(const QString &message) { feedback::warningSnackbar(kWarning, message); }

// The shortest text that reads back as the same double, so 0.1 is logged as 0.1 and no digit that
// matters is lost.
QString num(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
QString id(const std::optional<qint64> &value) { return value ? QString::number(*value) : QStringLiteral("null"); }

// Every amount of the request is finite and within the amount bound.
bool figuresAreUsable(const SaleRequest &request)
{
    const auto usable = [](double value) { return pos::isUsableAmount(value); };
    if (!usable(request.finalTotal) || !usable(request.totalBeforeTax) || !usable(request.taxAmount) || !usable(request.discountAmount)
        || !usable(request.changeReturn))
        return false;
    for (const SaleRequestItem &item : request.products)
        if (!usable(item.quantity) || !usable(item.unitPriceBeforeDiscount) || !usable(item.unitPrice) || !usable(item.unitPriceIncTax)
            || !usable(item.itemTax) || !usable(item.lineDiscountAmount) || !usable(item.lineTotal))
            return false;
    for (const SaleRequestPayment &payment : request.payment)
        if (!usable(payment.amount))
            return false;
    return true;
}

} // namespace

// History, printing and outcome reach back through these callbacks, and some use one another: the
// history's callbacks write to m_printing and m_outcome. None of them may be called before all
// members are built.
PosSaleController::PosSaleController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_saleRepository(registeredOrDefault<PosSaleRepository>(container)),
      m_cart(container, this),
      m_history(container,
                {
                    [this](qint64 saleId) { setCurrentCashierSaleById(saleId); },
                    [this](StatusRequest status) { setSubmitStatus(status); },
                    [this] { return m_printing.invoiceLayout(); },
                    [this](std::optional<PosInvoiceLayoutModel> layout) { m_printing.setInvoiceLayoutValue(std::move(layout)); },
                    [this](qint64 locationId, const QList<PosSaleModel> &sales) { m_outcome.noteSalesSeen(locationId, sales); },
                },
                this),
      m_printing(container,
                 {
                     [this] { return m_cart.cartLines(); },
                     [this] { return selectedTableName(); },
                     [this] { return selectedWaiterName(); },
                 },
                 this),
      m_payments(container, this),
      m_outcome(container,
                {
                    [this] { return m_currentSessionId; },
                    [this](const QString &sessionId, const QList<PosCartLine> &lines) { setLinesInFlight(sessionId, lines); },
                },
                this)
{
    // The seconds are worked out on reading, so the tick only has to announce that they moved on.
    connect(&m_sendingTick, &kit::Timer::timeout, this, &PosSaleController::sendingSecondsChanged);
    // A cart whose sale is in doubt takes no change; what is scanned then goes to a fresh cart.
    m_cart.closeWhile([this](bool tell) { return m_outcome.keepsCart(m_currentSessionId, tell); }, [this] { openFreshCashierSession(); });
    connect(&m_editDebounce, &kit::Timer::timeout, this, &PosSaleController::settlePendingEdit);
    // A payment settled from the sales' notice: the list shows what the server holds.
    connect(&m_paymentNotice, &ChangeNotice::settledByHand, this, [this] { m_history.refreshSales(); });
}

PosSaleController::~PosSaleController() = default;

// ---- hooks -------------------------------------------------------------------------------------

void PosSaleController::onInit()
{
    // Each controller is looked up only when not already set, and each may remain null; later code
    // checks before use.
    if (!m_posController)
        m_posController = m_container.find<PosController>();
    if (!m_customerController)
        m_customerController = m_container.find<PosCustomerController>();
    if (!m_restaurantController)
        m_restaurantController = m_container.find<PosRestaurantController>();
    // The restaurant controller stores this function and may outlive the sale controller, hence
    // the QPointer. Once this object is gone the answer is false and the selectors are open again.
    if (m_restaurantController)
        m_restaurantController->closeWhile([self = QPointer<PosSaleController>(this)](bool tell) {
            return self && self->m_outcome.keepsCart(self->m_currentSessionId, tell);
        });
    if (!m_kotService)
        m_kotService = m_container.find<KotPrintingService>();

    runAfterFrame(this, [this] { afterFirstFrame(); });

    if (m_customerController) {
        // Customers may already be loaded, in which case no signal would follow. The two
        // connections below cover a default or a list that arrives later.
        presetCustomer();
        m_customerWorkers << connect(m_customerController, &PosCustomerController::defaultCustomerChanged, this, [this] {
            // A default arriving late may replace an empty selection or a customer preset merely
            // for being first in the list, but not one chosen otherwise. m_firstListedPreset tells
            // the two apart.
            if (!m_customerController || !m_customerController->defaultCustomer() || (m_selectedCustomer && !m_firstListedPreset))
                return;
            if (presetCustomer())
                say(QStringLiteral("🛒 SALE CONTROLLER: Auto-selecting default customer"));
        });
        m_customerWorkers << connect(m_customerController, &PosCustomerController::customersChanged, this, [this] {
            // The list only fills a gap: with a customer already selected, a reloaded list changes
            // nothing.
            if (m_selectedCustomer || !m_customerController || m_customerController->customers().isEmpty())
                return;
            if (presetCustomer())
                say(QStringLiteral("🛒 SALE CONTROLLER: Auto-selecting first customer after list loaded"));
        });
    }

    ensureInitialCartSession();
}

void PosSaleController::afterFirstFrame() { runAfterFirstFrame(); }

QCoro::Task<void> PosSaleController::runAfterFirstFrame()
{
    QPointer<PosSaleController> self(this);
    // The steps run one after another, and the controller may be destroyed during each wait, so
    // every one is followed by a check.
    co_await m_printing.loadPrintSettings();
    if (!self)
        co_return;
    co_await m_printing.syncPrintersFromServer();
    if (!self)
        co_return;
    co_await m_printing.syncPrinterSettingsFromServer(m_posController ? m_posController->locationId() : 0);
    if (!self)
        co_return;
    co_await m_history.loadSalesList(true);
    if (!self)
        co_return;
    // The position is set only when there is none yet, because a sale finished or a receipt opened
    // during the waits above may have set it already.
    if (!m_history.salesList().isEmpty() && m_invoicePosition < 0)
        m_invoicePosition = 0;
    updateCashierInvoiceNavigationState();
}

void PosSaleController::onClose()
{
    // Without this, customer signals arriving after closing would go on presetting a customer.
    for (const QMetaObject::Connection &worker : std::as_const(m_customerWorkers))
        disconnect(worker);
    m_customerWorkers.clear();
    m_printing.closePrinting();
}

// ---- customer, flags ---------------------------------------------------------------------------

void PosSaleController::setSelectedCustomer(std::optional<PosCustomerModel> customer)
{
    // Two customers are the same when their ids match, or when both are absent.
    const bool same = customer.has_value() == m_selectedCustomer.has_value() && (!customer || customer->id == m_selectedCustomer->id);
    // Only a real change is refused. Setting the same customer again passes, and replaces the
    // stored record without a signal.
    if (!same && m_outcome.keepsCart(m_currentSessionId, true))
        return;
    m_selectedCustomer = std::move(customer);
    // Any customer set through here counts as chosen; presetCustomer raises the flag again
    // afterwards when it took the first in the list.
    m_firstListedPreset = false;
    if (!same)
        Q_EMIT selectedCustomerChanged();
}

QVariant PosSaleController::selectedCustomerVariant() const
{
    return m_selectedCustomer ? kit::jsonToVariant(m_selectedCustomer->toJson()) : QVariant();
}

void PosSaleController::setCreditSale(bool value)
{
    // The guard is asked with false, so the refusal is silent. The value already held needs no
    // permission.
    if (value == m_creditSale || !m_outcome.keepsCart(m_currentSessionId, false))
        kit::assign(this, m_creditSale, value, &PosSaleController::creditSaleChanged);
}

void PosSaleController::setSaleNote(const QString &note)
{
    const QString trimmed = note.trimmed();
    if (m_outcome.keepsCart(m_currentSessionId, false))
        return;
    // A note of nothing but spaces is stored as no note.
    m_saleNote = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

void PosSaleController::setInlineEditing(bool value) { kit::assign(this, m_inlineEditing, value, &PosSaleController::inlineEditingChanged); }
void PosSaleController::setSending(const QString &sessionId, bool value)
{
    // A repeated call changes nothing. follow marks the session again after createSale did, and
    // the first start time must stay, or the seconds would jump back to zero.
    if (value == m_sendingSince.contains(sessionId))
        return;
    if (value)
        m_sendingSince.insert(sessionId, kit::Clock::instance().elapsedMs());
    else
        m_sendingSince.remove(sessionId);
    // One timer serves all carts: it starts with the first sale under way and stops when the last
    // is done.
    if (m_sendingSince.isEmpty())
        m_sendingTick.stop();
    else if (!m_sendingTick.isActive())
        m_sendingTick.start(1000, true);
    // sendingSeconds reads the current session only, so a sale under way in another cart gives the
    // screen nothing to refresh.
    if (sessionId == m_currentSessionId) {
        Q_EMIT submittingChanged();
        Q_EMIT sendingSecondsChanged();
    }
}

int PosSaleController::sendingSeconds() const
{
    const auto since = m_sendingSince.constFind(m_currentSessionId);
    if (since == m_sendingSince.cend())
        return 0;
    // Rounded down to whole seconds: 2999 ms gives 2.
    return int((kit::Clock::instance().elapsedMs() - *since) / 1000);
}

void PosSaleController::setLinesInFlight(const QString &sessionId, const QList<PosCartLine> &lines)
{
    // An empty list means the session has nothing on its way any more.
    if (lines.isEmpty())
        m_linesInFlight.remove(sessionId);
    else
        m_linesInFlight.insert(sessionId, lines);
    // The cart keeps every line on its way as sent, whichever cart it was sold from.
    QList<PosCartLine> all;
    // The cart gets the lines of all sessions together: two lines sent from one cart and one from
    // another make three. Passing only this session's lines would release those of the others.
    for (const QList<PosCartLine> &sent : std::as_const(m_linesInFlight))
        all += sent;
    m_cart.setLinesInFlight(all);
}
void PosSaleController::setSubmitStatus(StatusRequest status) { kit::assign(this, m_submitStatus, status, &PosSaleController::submitStatusChanged); }

void PosSaleController::resetCustomerToDefault() { presetCustomer(true); }

// Offers the default customer, or else the first in the list. With neither, the selection is left
// alone unless evenToNone asks for it to be emptied, as the reset after a sale does. Returns true
// only when the selection really changed.
bool PosSaleController::presetCustomer(bool evenToNone)
{
    std::optional<PosCustomerModel> customer;
    bool firstListed = false;
    if (m_customerController) {
        if (m_customerController->defaultCustomer()) {
            customer = m_customerController->defaultCustomer();
        } else if (!m_customerController->customers().isEmpty()) {
            customer = m_customerController->customers().first();
            firstListed = true;
        }
    }
    if (!customer && !evenToNone)
        return false;
    // Compared before setting, since afterwards the old selection is gone.
    const bool same = customer.has_value() == m_selectedCustomer.has_value() && (!customer || customer->id == m_selectedCustomer->id);
    setSelectedCustomer(customer);
    // setSelectedCustomer may refuse while the cart is kept, so the outcome is read back instead
    // of assumed.
    const bool taken = m_selectedCustomer.has_value() == customer.has_value() && (!customer || m_selectedCustomer->id == customer->id);
    // Has to follow setSelectedCustomer, which lowers this flag.
    if (taken)
        m_firstListedPreset = firstListed;
    return taken && !same;
}

// ---- sale creation -----------------------------------------------------------------------------

SaleRequest PosSaleController::buildSaleRequest(const PosCustomerModel &customer) const
{
    // Summed as decimals, because doubles drift: 0.1 + 0.2 is not exactly 0.3, and that could make
    // a fully paid sale look unsettled.
    kit::Decimal paid;
    for (const PosPaymentRow &row : m_cart.payments())
        paid += PosMoney::exact(row.amount);
    SaleRequest request;
    request.locationId = m_posController ? m_posController->locationId() : 0;
    request.contactId = customer.id;
    for (const PosCartLine &line : m_cart.cartLines())
        request.products << SaleRequestItem::fromCartItem(*line);
    // With nothing to pay, the cart's payment rows are left out and a single cash payment of 0 is
    // sent in their place.
    if (m_cart.finalTotal() > 0) {
        for (const PosPaymentRow &row : m_cart.payments())
            request.payment << row.toRequestPayment();
    } else {
        SaleRequestPayment free;
        free.method = QStringLiteral("cash");
        free.amount = 0;
        free.paidOn = PosPaymentRow::paidOnText(pos::now());
        request.payment << free;
    }
    request.discountType = m_cart.discountType();
    const bool percentage = m_cart.discountType() == QLatin1String("percentage");
    // For a percentage the rate itself is sent, otherwise the money amount: 10 percent off 200
    // sends 10, not 20.
    request.discountAmount = percentage ? m_cart.discountValue() : m_cart.invoiceDiscountAmount();
    request.finalTotal = m_cart.finalTotal();
    // The server reads the subtotal here: the lines' totals without tax, before the invoice
    // discount (the discount is taken off by discount_type and discount_amount).
    request.totalBeforeTax = m_cart.subtotal();
    request.taxAmount = m_cart.taxAmount();
    // The change handed over: against the total as shown, in whole cents.
    request.changeReturn = PosMoney::settle(m_cart.finalTotal(), paid).change.toDouble();
    request.additionalNotes = m_saleNote;
    // Without a chosen table the id stays unset; the waiter below is handled alike.
    if (m_restaurantController && m_restaurantController->selectedTable())
        request.resTableId = m_restaurantController->selectedTable()->id;
    if (m_restaurantController && m_restaurantController->selectedWaiter())
        request.resWaiterId = m_restaurantController->selectedWaiter()->id;
    // A sale the payment settles, by the rule completion checks, is not put on credit.
    request.isCreditSale = m_creditSale || !PosMoney::settle(m_cart.finalTotal(), paid).settled;
    return request;
}

QCoro::Task<std::optional<PosSaleModel>> PosSaleController::createSale()
{
    // One cart gives one sale: a second call while its sale is on its way does nothing. Other
    // carts may be sold meanwhile.
    if (submitting())
        co_return std::nullopt;
    QPointer<PosSaleController> self(this);
    // Copied, because m_currentSessionId moves when the cashier switches carts during a wait.
    const QString sessionId = m_currentSessionId;

    // This cart's last sale got no answer: it goes out again, as it was sent, only once the
    // sales history shows that sale was not recorded.
    if (m_outcome.inDoubt(sessionId)) {
        // Comes before the empty cart check, so a cart emptied since then can still have its open
        // sale looked up.
        QCoro::Task<std::optional<PosSaleModel>> settling = follow(sessionId, m_outcome.check(sessionId));
        co_return co_await std::move(settling);
    }

    if (m_cart.cartLines().isEmpty()) {
        warn(QStringLiteral("cart_is_empty"));
        co_return std::nullopt;
    }
    // Falls back in the same order as presetCustomer: the default, then the first in the list.
    std::optional<PosCustomerModel> customer = m_selectedCustomer;
    if (!customer && m_customerController) {
        if (m_customerController->defaultCustomer())
            customer = m_customerController->defaultCustomer();
        else if (!m_customerController->customers().isEmpty())
            customer = m_customerController->customers().first();
    }
    if (!customer) {
        warn(QStringLiteral("please_select_customer"));
        co_return std::nullopt;
    }
    // Puts a customer found by the fallback on screen as well, so the cashier sees who the sale is
    // for.
    setSelectedCustomer(customer);
    if (!m_posController || !m_posController->isCashRegisterOpen()) {
        warn(QStringLiteral("cash_register_not_open"));
        co_return std::nullopt;
    }
    // The name is compared in lower case, so any customer whose name contains "Walk-In" skips the
    // credit limit check.
    if (!customer->name.toLower().contains(QLatin1String("walk-in")) && customer->isCreditLimitExceeded(m_cart.finalTotal())) {
        warn(QStringLiteral("credit_limit_exceeded"));
        co_return std::nullopt;
    }

    // Set before the first wait, so that a second press during it is stopped at the top. From here
    // on each way out has to lower the mark again.
    setSending(sessionId, true);
    setSubmitStatus(StatusRequest::loading);
    try {
        // Which sales of the location were there before this one goes out: only a sale
        // recorded after them can be this one, should its answer not come.
        co_await m_outcome.learnNewestSale(m_posController->locationId());
        if (!self)
            co_return std::nullopt;
        if (m_currentSessionId != sessionId) {
            // The cashier moved to another cart before anything went out: nothing is sent.
            setSending(sessionId, false);
            setSubmitStatus(StatusRequest::none);
            co_return std::nullopt;
        }
        // Checked a second time, as lines may have been removed during the wait.
        if (m_cart.cartLines().isEmpty()) {
            setSending(sessionId, false);
            setSubmitStatus(StatusRequest::none);
            warn(QStringLiteral("cart_is_empty"));
            co_return std::nullopt;
        }
        for (const PosCartLine &line : m_cart.cartLines()) {
            const PosProductModel &p = line->product();
            say(QStringLiteral("POS TAX PRECHECK => name=") + p.name + QStringLiteral(" | productId=") + QString::number(p.productId)
                + QStringLiteral(" | variationId=") + QString::number(p.variationId) + QStringLiteral(" | taxId=") + id(p.taxId)
                + QStringLiteral(" | itemTax=") + num(line->itemTax()) + QStringLiteral(" | sellPrice=") + num(p.sellingPrice)
                + QStringLiteral(" | sellPriceIncTax=") + num(p.sellingPriceIncTax) + QStringLiteral(" | quantity=") + num(line->quantity()));
            // Tax shows either as an amount on the line or as a gap between the two prices: 10.00
            // against 11.50 counts as taxed even when the line's own tax is 0. Such a product
            // without a tax id stops the whole sale before anything is sent.
            const bool taxed = line->itemTax() > 0 || p.sellingPrice < p.sellingPriceIncTax;
            if (taxed && !p.taxId) {
                setSending(sessionId, false);
                setSubmitStatus(StatusRequest::failure);
                say(QStringLiteral("❌ POS TAX VALIDATION FAILED => name=") + p.name + QStringLiteral(" | productId=")
                    + QString::number(p.productId) + QStringLiteral(" | variationId=") + QString::number(p.variationId)
                    + QStringLiteral(" | itemTax=") + num(line->itemTax()) + QStringLiteral(" | sellPrice=") + num(p.sellingPrice)
                    + QStringLiteral(" | sellPriceIncTax=") + num(p.sellingPriceIncTax) + QStringLiteral(" | taxId=null"));
                feedback::errorSnackbar(kErrorTitle, QStringLiteral("المنتج ") + p.name + QStringLiteral(" يحتوي على ضريبة لكن tax_id غير موجود"));
                co_return std::nullopt;
            }
        }

        // Built after the wait, so it holds the lines, payments and figures as they are now. There
        // is no further wait before the snapshot below is taken, which keeps the two in agreement.
        const SaleRequest request = buildSaleRequest(*customer);
        if (!figuresAreUsable(request)) {
            setSending(sessionId, false);
            setSubmitStatus(StatusRequest::failure);
            say(QStringLiteral("❌ POS SALE REFUSED => a figure of the sale is not a finite amount"));
            warn(QStringLiteral("please_enter_valid_amount"));
            co_return std::nullopt;
        }
        for (const SaleRequestItem &item : request.products)
            say(QStringLiteral("POS SALE REQUEST ITEM => ") + kit::dumpJsonText(item.toJson()));
        // Built once, so the payload logged is the one handed over for sending.
        kit::Json body = request.toJson();
        say(QStringLiteral("POS SALE PAYLOAD => ") + kit::dumpJsonText(body));

        // What is sold is what is sent now: the receipt is taken of these lines and figures,
        // and these lines of this cashier session are the ones cleared once the server took
        // the sale, whatever the cashier scans or switches to meanwhile.
        PosSoldCart sold{m_cart.cartLines(), m_currentSessionId, request.locationId,
                         buildPrintSnapshot(PosPrintLogic::snapshotCart(m_cart.cartLines()))};
        QCoro::Task<std::optional<PosSaleModel>> sending = follow(sessionId, m_outcome.send(request, std::move(body), std::move(sold)));
        co_return co_await std::move(sending);
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        m_cart.setLinesInFlight({});
        say(QStringLiteral("Error creating sale: ") + kit::describeException(std::current_exception()));
        // Whatever was thrown, the mark has to go, or this cart would count as being sent for
        // good.
        setSending(sessionId, false);
        setSubmitStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_creating_sale"));
        co_return std::nullopt;
    }
}

// Follows a sale being sent or looked up until its verdict is known, and updates the status
// accordingly. The parameters are taken by value because they must last through the wait.
QCoro::Task<std::optional<PosSaleModel>> PosSaleController::follow(QString sessionId, QCoro::Task<PosSaleOutcome::Verdict> outcome)
{
    QPointer<PosSaleController> self(this);
    setSending(sessionId, true);
    setSubmitStatus(StatusRequest::loading);
    const PosSaleOutcome::Verdict verdict = co_await std::move(outcome);
    if (!self)
        co_return std::nullopt;
    switch (verdict.kind) {
    case PosSaleOutcome::Verdict::recorded:
        // finishSale lowers the sending mark itself, for the session the sale was sent from.
        finishSale(*verdict.sale, verdict.sold, verdict.message);
        co_return verdict.sale;
    case PosSaleOutcome::Verdict::refused:
        setSending(sessionId, false);
        setSubmitStatus(StatusRequest::failure);
        say(QStringLiteral("❌ POS SALE CREATE FAILED => ") + verdict.message);
        // Kept back by the guard, which told why: one refusal, one message.
        if (!verdict.told)
            feedback::errorSnackbar(kErrorTitle, verdict.message);
        co_return std::nullopt;
    case PosSaleOutcome::Verdict::notRecorded:
    case PosSaleOutcome::Verdict::unknown:
        // Told as unknown, never as failed; the list shows what the server holds.
        setSending(sessionId, false);
        setSubmitStatus(StatusRequest::serverException);
        // Started without waiting for it, so the caller gets its answer while the list is still
        // loading.
        m_history.loadSalesList(true);
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

QCoro::Task<void> PosSaleController::checkSaleInDoubtAgain()
{
    // Does nothing while the cart's sale is under way or when there is no doubt to settle.
    if (submitting() || !m_outcome.inDoubt(m_currentSessionId))
        co_return;
    QCoro::Task<std::optional<PosSaleModel>> looking = follow(m_currentSessionId, m_outcome.lookAgain(m_currentSessionId));
    co_await std::move(looking);
}

// The lines come from the caller but the figures come from the cart on screen, so this must be
// called while the sold cart is still there. createSale compares the session after its wait and
// calls this without waiting again.
PrintSnapshot PosSaleController::buildPrintSnapshot(QList<PosCartLine> lines) const
{
    PrintSnapshot snapshot;
    snapshot.items = std::move(lines);
    snapshot.subtotal = m_cart.subtotal();
    snapshot.taxAmount = m_cart.taxAmount();
    snapshot.total = m_cart.finalTotal();
    snapshot.discountAmount = m_cart.discountBeforeTax();
    if (!m_cart.payments().isEmpty()) {
        // Only the first payment names the method: a sale split into card and then cash prints as
        // card. A blank name becomes cash.
        const QString method = m_cart.payments().first().method.trimmed();
        snapshot.paymentMethod = method.isEmpty() ? QStringLiteral("cash") : method;
    } else {
        snapshot.paymentMethod = m_creditSale ? QStringLiteral("credit_sale") : QStringLiteral("cash");
    }
    // Stays when the current location is not among the listed ones; the tax and registration
    // numbers then remain unset.
    snapshot.locationName = QStringLiteral("POS");
    if (m_posController) {
        for (const BusinessLocation &location : m_posController->locations()) {
            if (location.id == m_posController->locationId()) {
                snapshot.locationName = location.name;
                snapshot.taxNumber = location.taxNumber;
                snapshot.registrationNumber = location.registrationNumber;
                break;
            }
        }
    }
    snapshot.tableName = selectedTableName();
    snapshot.waiterName = selectedWaiterName();
    if (kit::PreferencesStore *prefs = MyServices::preferences())
        snapshot.cashierName = prefs->getString(QStringLiteral("last_employee_username"));
    return snapshot;
}

// Gives no value when no table is chosen, where the restaurant controller's own selectedTableName
// gives an empty string.
std::optional<QString> PosSaleController::selectedTableName() const
{
    if (m_restaurantController && m_restaurantController->selectedTable())
        return m_restaurantController->selectedTable()->name;
    return std::nullopt;
}

std::optional<QString> PosSaleController::selectedWaiterName() const
{
    if (m_restaurantController && m_restaurantController->selectedWaiter())
        return m_restaurantController->selectedWaiter()->fullName;
    return std::nullopt;
}

void PosSaleController::finishSale(const PosSaleModel &sale, PosSoldCart sent, const QString &message)
{
    // The session comes from the sold cart, since another cart may be on screen by now.
    setSending(sent.sessionId, false);
    setSubmitStatus(StatusRequest::success);
    say(QStringLiteral("✅ POS SALE CREATE SUCCESS => saleId=") + QString::number(sale.id) + QStringLiteral(" | invoiceNo=") + sale.invoiceNo
        + QStringLiteral(" | taxAmount=") + num(sale.taxAmount));
    // Lines and figures were fixed when the sale was sent. Only the id, invoice number and time
    // are added now.
    PrintSnapshot snapshot = std::move(sent.snapshot);
    snapshot.saleId = sale.id;
    // A sale without an invoice number shows its id instead: sale 512 prints as 512.
    snapshot.invoiceNo = sale.invoiceNo.isEmpty() ? QString::number(sale.id) : sale.invoiceNo;
    snapshot.createdAt = pos::now();
    m_printing.setLastPrintSnapshot(snapshot);
    // A later check for a sale that got no answer never takes this one for it.
    m_outcome.noteCompleted(sale.id, sent.locationId);
    m_history.setSelectedSale(sale);
    // Not awaited, so the call after it searches the list as it stands at that moment. The history
    // can set the position again through its callback.
    m_history.loadSalesList(true);
    setCurrentCashierSaleById(sale.id);
    m_printing.warmUpReceiptPrintData(sale);
    m_printing.handlePostSalePrinting(sale, snapshot);
    // The payments, customer, note and table on screen are the sold cart's only while it is the
    // cart on screen: another cart the cashier went on with meanwhile keeps its own.
    const bool onScreen = sent.sessionId == m_currentSessionId;
    clearSoldSession(sent);
    if (onScreen) {
        m_cart.setPayments({});
        m_cart.calculateChangeReturn(0);
        // This and the customer reset below ask m_outcome first, so they take effect only when it
        // no longer keeps this cart.
        setCreditSale(false);
        setInlineEditing(false);
        m_saleNote.reset();
        // May leave no customer at all when there is neither a default nor a listed one, so the
        // sold cart's customer does not carry over.
        resetCustomerToDefault();
        if (m_restaurantController)
            m_restaurantController->clearSelection();
        Q_EMIT nextCartOnScreen();
    }
    feedback::successSnackbar(QStringLiteral("success"), message);
}

// Pays the whole total with one method and sells the cart in a single step. It makes its checks
// before touching the payments, so a press refused here leaves the rows the cashier entered.
QCoro::Task<bool> PosSaleController::processExpressSale(QString method)
{
    if (submitting())
        co_return false;
    QPointer<PosSaleController> self(this);
    if (m_cart.cartLines().isEmpty()) {
        // An emptied cart whose sale got no answer: the key still reads the history for it.
        if (m_outcome.inDoubt(m_currentSessionId))
            co_return (co_await createSale()).has_value();
        warn(QStringLiteral("cart_is_empty"));
        co_return false;
    }
    if (!m_posController || !m_posController->isCashRegisterOpen()) {
        warn(QStringLiteral("cash_register_not_open"));
        co_return false;
    }
    say(QStringLiteral("🚀 SALE CONTROLLER: processExpressSale started for ") + method);
    std::optional<qint64> accountId;
    // Only cash and card must have a default account. Any other method goes on without one.
    if (method == QLatin1String("cash") || method == QLatin1String("card")) {
        accountId = m_payments.getDefaultAccountIdForMethod(method);
        if (!accountId) {
            warn(method == QLatin1String("cash") ? QStringLiteral("لم يتم تحديد حساب نقدي افتراضي")
                                                 : QStringLiteral("لم يتم تحديد حساب شبكة افتراضي"));
            co_return false;
        }
    }
    // Replaces all payment rows with one for the full total; a split entered earlier is gone, even
    // if createSale then refuses the sale.
    m_cart.setPayments({m_payments.paymentRowFor(method, accountId, m_cart.finalTotal(), QStringLiteral("Express checkout"))});
    m_cart.calculateChangeReturn(0);
    // The whole total is paid: no earlier split's open credit part carries over.
    setCreditSale(false);
    const std::optional<PosSaleModel> sale = co_await createSale();
    if (self && sale)
        say(QStringLiteral("✅ SALE CONTROLLER: Express sale completed successfully"));
    // False covers a refused sale as well as one whose answer never came, so it does not prove
    // that the server recorded nothing.
    co_return sale.has_value();
}
