/*
 * Carries a return against an invoice from its number to a priced refund. validateReturn asks the
 * server, startLines turns the invoice into editable rows, the quantity methods keep each row
 * within what is available, calculateReturnTotal prices the rows, and refundPayment packs the
 * amount with the chosen method, account and note. The rows, m_validatedInvoice and the refund
 * choice are shared by all these steps, so an invoice has to be validated first. m_heldNow, when
 * set, takes the invoice's place in line lookups. Coroutines such as validateReturn may outlive
 * the controller, so they hold a QPointer and test it after each wait.
 */
#include "app/modules/pos/returns/controllers/pos_return_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/returns/controllers/pos_return_sending.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/decimal.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcReturn, "qalvorin.pos.return")

const QString kWarning = QStringLiteral("warning");
// validateReturnAndNavigate and startReturnForSale both open this route with the sale under the
// key "sale", the key returnSaleFacts reads.
const QString kReturnRoute = QStringLiteral("/pos/return");

void say(const QString &message) { KIT_LOG(lcReturn, message); }

QString idText(const std::optional<qint64> &value) { return value ? QString::number(*value) : QStringLiteral("null"); }

// The repository of payments the POS bindings registered, else one over the registered data
// source.
PosPaymentRepository paymentRepositoryOf(kit::Container &container)
{
    // Returned by value, so the controller keeps its own repository object and not a reference
    // into the container.
    if (PosPaymentRepository *registered = container.find<PosPaymentRepository>())
        return *registered;
    if (PosPaymentRemoteDataSource *source = container.find<PosPaymentRemoteDataSource>())
        return PosPaymentRepository(*source);
    return PosPaymentRepository();
}

} // namespace

// Most roles read the row alone, for example 2 pieces at 11.50 with tax give a lineTotal of 23.
// The sold and returned-before figures aren't stored in the row: they are looked up in the
// controller at each read, so they follow whichever invoice invoiceLine answers from. The captured
// controller pointer must therefore stay valid as long as the model is read.
PosReturnItemListModel::PosReturnItemListModel(const PosReturnController *controller, QObject *parent)
    : kit::RecordListModel<PosReturnItemModel>(
          {
              {"sellLineId", [](const PosReturnItemModel &i) { return kit::variantOf(i.sellLineId); }},
              {"productName", [](const PosReturnItemModel &i) { return QVariant(i.productName); }},
              {"quantity", [](const PosReturnItemModel &i) { return QVariant(i.quantity); }},
              {"unitPrice", [](const PosReturnItemModel &i) { return QVariant(i.unitPrice); }},
              {"unitPriceIncTax", [](const PosReturnItemModel &i) { return QVariant(i.unitPriceIncTax); }},
              {"lineTotal", [](const PosReturnItemModel &i) { return QVariant(i.quantity * i.unitPriceIncTax); }},
              {"maxQuantity", [](const PosReturnItemModel &i) { return QVariant(i.maxQuantity); }},
              {"isFreeLine", [](const PosReturnItemModel &i) { return QVariant(i.isFreeLine); }},
              {"soldQuantity",
               [controller](const PosReturnItemModel &i) {
                   // A row without a line id, or whose line the invoice doesn't hold, shows 0 here
                   // and for returnedBefore.
                   const PosReturnLineModel *line = i.sellLineId ? controller->invoiceLine(*i.sellLineId) : nullptr;
                   return QVariant(line ? line->quantity : 0.0);
               }},
              {"returnedBefore",
               [controller](const PosReturnItemModel &i) {
                   const PosReturnLineModel *line = i.sellLineId ? controller->invoiceLine(*i.sellLineId) : nullptr;
                   return QVariant(line ? line->quantityReturned : 0.0);
               }},
          },
          parent)
{
}

// A return without a final total is shown with 0, so a view can't tell the two apart.
PosReturnListModel::PosReturnListModel(QObject *parent)
    : kit::RecordListModel<PosReturnValidationModel>(
          {
              {"returnId", [](const PosReturnValidationModel &r) { return QVariant(r.id); }},
              {"invoiceNo", [](const PosReturnValidationModel &r) { return QVariant(r.invoiceNo); }},
              {"transactionDate", [](const PosReturnValidationModel &r) { return QVariant(r.transactionDate); }},
              {"finalTotal", [](const PosReturnValidationModel &r) { return QVariant(r.finalTotal.value_or(0)); }},
          },
          parent)
{
}

// m_returnItems receives `this` while the controller is still being built. That works because its
// constructor only stores the pointer in the role functions; the controller is first asked for a
// line when a role is read.
PosReturnController::PosReturnController(kit::Container &container, QObject *parent)
    : QObject(parent),
      m_container(container),
      m_returnRepository(registeredOrDefault<PosReturnRepository>(container)),
      m_paymentRepository(paymentRepositoryOf(container)),
      m_returnItems(this),
      m_directTaxName(QStringLiteral("لا يوجد ضريبة")),
      m_directItems(this)
{
    // A return in doubt is looked for through these, also after a restart.
    pos_return_sending::addReaders();
    // The totals follow every keystroke of the discount and the note; the three searches
    // follow what the person types.
    connect(&m_directDiscount, &kit::FormTextField::textChanged, this, &PosReturnController::refreshDirectSummary);
    connect(&m_refundNote, &kit::FormTextField::textChanged, this, &PosReturnController::refreshDirectSummary);
    connect(&m_directCustomerSearch, &kit::FormTextField::edited, this,
            [this](const QString &text) { searchCustomersForDirectReturn(text); });
    connect(&m_directInvoiceSearch, &kit::FormTextField::edited, this,
            [this](const QString &text) { searchInvoicesForDirectReturn(text); });
    connect(&m_directProductSearch, &kit::FormTextField::edited, this,
            [this](const QString &text) { searchProductsForDirectReturn(text); });
    // A look from the notice that leaves the return in doubt: the invoice shows what the server
    // holds now (another till's return meanwhile), the lines as entered.
    connect(&m_notice, &ChangeNotice::looked, this, [this] {
        // A look that comes back after another invoice was loaded is ignored, as the sale the
        // notice belongs to is no longer the one in the form.
        if (m_noticeSale && m_validatedInvoice && m_validatedInvoice->id == *m_noticeSale)
            showWhatIsHeld();
    });
    // Rows added or removed, values changed in place and a full replacement are announced by three
    // different signals. Each of them can change the refund total, so all three are passed on as
    // the one returnItemsChanged.
    connect(&m_returnItems, &kit::ListModelBase::countChanged, this, &PosReturnController::returnItemsChanged);
    connect(&m_returnItems, &QAbstractItemModel::dataChanged, this, &PosReturnController::returnItemsChanged);
    connect(&m_returnItems, &QAbstractItemModel::modelReset, this, &PosReturnController::returnItemsChanged);
}

PosReturnController::~PosReturnController() = default;

// A location given by the caller wins, then the one the cashier's screen is working in; 1 is used
// only when neither exists.
int PosReturnController::resolveLocation(std::optional<int> locationId) const
{
    if (locationId)
        return *locationId;
    if (PosController *pos = m_container.find<PosController>())
        return int(pos->locationId());
    return 1;
}

void PosReturnController::setValidateStatus(StatusRequest status)
{
    kit::assign(this, m_validateStatus, status, &PosReturnController::validateStatusChanged);
}

void PosReturnController::setProcessStatus(StatusRequest status)
{
    kit::assign(this, m_processStatus, status, &PosReturnController::processStatusChanged);
}

// ---- return against an invoice ------------------------------------------------------------------

QCoro::Task<bool> PosReturnController::validateReturn(QString invoiceNo, std::optional<int> locationId)
{
    // A pasted number often carries a blank at its end; the server knows the number without it.
    const QString number = invoiceNo.trimmed();
    if (number.isEmpty()) {
        feedback::warningSnackbar(kWarning, QStringLiteral("enter_invoice_no"));
        co_return false;
    }
    // The controller can be destroyed while a request is pending. After every co_await below
    // `self` is tested before a member is touched, and a new wait added here needs the same test.
    QPointer<PosReturnController> self(this);
    try {
        const int location = resolveLocation(locationId);
        setValidateStatus(StatusRequest::loading);
        const Result<PosReturnValidationModel> result = co_await m_returnRepository.validateReturn(number, location);
        if (!self)
            co_return false;
        // On failure the invoice, the rows and the note of an earlier validation stay as they
        // were; only the status changes.
        if (result.isFailure()) {
            setValidateStatus(result.failure());
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_validate_return"));
            co_return false;
        }
        // Cleared only once the new invoice has arrived, so a note written for the previous return
        // isn't sent with this one.
        m_refundNote.clear();
        startLines(result.value());
        noticeFollowsSale(result.value().id);
        // The outcome isn't tested here: a failure to load the options is kept in their own status
        // and doesn't stop the return, as refundPayment can fall back to cash.
        co_await loadPaymentOptions(location);
        if (!self)
            co_return false;
        co_await settleReturnShownMade(result.value().id);
        if (!self)
            co_return false;
        // Set last, so whoever waits for success finds the rows and the refund choice already in
        // place.
        setValidateStatus(StatusRequest::success);
        co_return true;
    } catch (...) {
        say(QStringLiteral("Error validating return: ") + kit::describeException(std::current_exception()));
        // The exception may arrive after the controller is gone, hence the test here too; say is a
        // free function and needs no object.
        if (self)
            setValidateStatus(StatusRequest::serverException);
        co_return false;
    }
}

// Makes `invoice` the one being returned and rebuilds the rows from its lines, dropping the
// quantities entered before.
void PosReturnController::startLines(PosReturnValidationModel invoice)
{
    m_validatedInvoice = std::move(invoice);
    // Dropped before the rows are replaced: invoiceLine prefers m_heldNow, so the new rows would
    // otherwise show sold and returned figures from the earlier look.
    m_heldNow.reset();
    QList<PosReturnItemModel> items;
    for (const PosReturnLineModel &line : m_validatedInvoice->sellLines)
        items << PosReturnItemModel::fromLine(line);
    m_returnItems.replace(items);
    // A line's field outlives an earlier look at the invoice: it shows the fresh quantity.
    for (const PosReturnItemModel &item : items)
        if (item.sellLineId)
            syncQtyController(*item.sellLineId, item.quantity);
}

// The number is taken by value because the coroutine goes on after the caller has returned, when a
// reference could be dangling.
QCoro::Task<void> PosReturnController::validateReturnAndNavigate(QString invoiceNo)
{
    // Stops only a truly empty number. One made of blanks goes on to validateReturn, which trims
    // it and gives the same warning.
    if (invoiceNo.isEmpty()) {
        feedback::warningSnackbar(kWarning, QStringLiteral("enter_invoice_no"));
        co_return;
    }
    QPointer<PosReturnController> self(this);
    // The screen the invoice was asked for on (the cashier's) gives way to the return, unless
    // the cashier has gone elsewhere meanwhile.
    const nav::Screen asked = nav::Screen::onTop();
    const bool valid = co_await validateReturn(invoiceNo);
    if (!self || !valid || !m_validatedInvoice || !asked.isOnTop())
        co_return;
    // This reference into m_validatedInvoice is sound only because no co_await follows; a wait
    // added below could let another validation replace the invoice under it.
    const PosReturnValidationModel &invoice = *m_validatedInvoice;
    // The return route takes a sale, but only the invoice's check is at hand, so a sale is put
    // together from it. Its status and payment status are fixed texts and its total before tax is
    // simply the final total, so these fields say nothing about the real sale.
    PosSaleModel stub;
    stub.id = invoice.id;
    stub.invoiceNo = invoice.invoiceNo;
    stub.status = QStringLiteral("final");
    stub.paymentStatus = QStringLiteral("due");
    // A date that can't be read becomes the present moment, so the screen has a date to show.
    stub.transactionDate = pos::parseDateTime(invoice.transactionDate).value_or(pos::now());
    stub.finalTotal = invoice.finalTotal.value_or(0);
    stub.totalBeforeTax = stub.finalTotal;
    stub.createdAt = pos::now();
    // The asking screen is left before the return opens, so going back from the return doesn't
    // lead to it.
    asked.leave();
    nav::toNamed(kReturnRoute, QVariantMap{{QStringLiteral("sale"), QVariant::fromValue(stub)}});
}

// The caller has the full sale here, so it is passed on as it is. Unlike
// validateReturnAndNavigate, this neither leaves the screen it started from nor checks that it is
// still on top.
QCoro::Task<void> PosReturnController::startReturnForSale(PosSaleModel sale)
{
    QPointer<PosReturnController> self(this);
    const bool valid = co_await validateReturn(sale.invoiceNo, resolveLocation());
    if (self && valid)
        nav::toNamed(kReturnRoute, QVariantMap{{QStringLiteral("sale"), QVariant::fromValue(sale)}});
}

// Gives the shortest text that reads back as the same number, so 2.0 becomes "2" and 1.5 stays
// "1.5", with a decimal point whatever the system's locale.
QString PosReturnController::quantityText(double quantity)
{
    return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

// One field is made per line id and reused from then on, owned by the controller. `quantity`
// counts only at the first call; a field that exists keeps its text, and syncQtyController is the
// way to change it.
kit::FormTextField *PosReturnController::getQtyController(qint64 sellLineId, double quantity)
{
    auto it = m_qtyControllers.find(sellLineId);
    if (it == m_qtyControllers.end())
        it = m_qtyControllers.emplace(sellLineId, new kit::FormTextField(quantityText(quantity), this)).first;
    return it->second;
}

// Does nothing for a line whose field hasn't been asked for yet; getQtyController will create it
// with the quantity of that moment.
void PosReturnController::syncQtyController(qint64 sellLineId, double quantity)
{
    const auto it = m_qtyControllers.find(sellLineId);
    if (it != m_qtyControllers.end())
        it->second->setText(quantityText(quantity));
}

// The pointer leads into the line list of m_heldNow or m_validatedInvoice and dangles once that
// invoice is replaced, so use it at once and don't keep it over a wait. It is null without an
// invoice or for an unknown line.
const PosReturnLineModel *PosReturnController::invoiceLine(qint64 sellLineId) const
{
    const std::optional<PosReturnValidationModel> &shown = m_heldNow ? m_heldNow : m_validatedInvoice;
    if (!shown)
        return nullptr;
    for (const PosReturnLineModel &line : shown->sellLines)
        if (line.id == sellLineId)
            return &line;
    return nullptr;
}

// Gives the first row of the line, or -1. A row without a line id never matches, so its quantity
// can't be edited through the methods below.
int PosReturnController::itemIndex(qint64 sellLineId) const
{
    const QList<PosReturnItemModel> &items = m_returnItems.items();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).sellLineId == sellLineId)
            return i;
    return -1;
}

// Typed and stepped quantities both pass through here, which keeps them between 0 and what is
// available. With 3 available, 5 is stored as 3 with a warning, while -1 becomes 0 silently. A
// line the invoice doesn't know counts as 0 available. Only the row is changed; bringing the text
// field in line is left to the callers.
void PosReturnController::updateReturnQuantity(qint64 sellLineId, double quantity)
{
    const int index = itemIndex(sellLineId);
    if (index < 0)
        return;
    const PosReturnLineModel *line = invoiceLine(sellLineId);
    const double available = line ? line->availableQuantity : 0;
    double value = std::max(0.0, quantity);
    if (value > available) {
        feedback::warningSnackbar(kWarning, QStringLiteral("quantity_exceeds_available"));
        value = available;
    }
    m_returnItems.set(index, m_returnItems.at(index).copyWith(value));
}

void PosReturnController::editReturnQuantity(qint64 sellLineId, const QString &text)
{
    const int index = itemIndex(sellLineId);
    if (index < 0 || text.trimmed().isEmpty())
        return; // an emptied field waits for the digits
    const std::optional<double> asked = pos::typedAmount(text);
    if (!asked) {
        // Refused aloud; the quantity stays and the field shows it again.
        feedback::warningSnackbar(kWarning, QStringLiteral("please_enter_valid_amount"));
        syncQtyController(sellLineId, m_returnItems.at(index).quantity);
        return;
    }
    updateReturnQuantity(sellLineId, *asked);
    // The field shows what was stored when it was clamped. Text that reads as the stored
    // number ("1." while typing "1.5", "٢") stays as typed.
    const double stored = m_returnItems.at(index).quantity;
    // With 3 available, a typed 5 is stored as 3; the two differ, so the field is rewritten to
    // "3".
    if (*asked != stored)
        syncQtyController(sellLineId, stored);
}

void PosReturnController::stepReturnQuantity(qint64 sellLineId, int step)
{
    const int index = itemIndex(sellLineId);
    if (index < 0)
        return;
    const double current = m_returnItems.at(index).quantity;
    // At zero a step down ends here. From 0.5 it goes on as -0.5, which updateReturnQuantity
    // raises to 0.
    if (step < 0 && current <= 0)
        return;
    updateReturnQuantity(sellLineId, current + step);
    // Rewritten every time, unlike in editReturnQuantity, because no half-typed text has to be
    // spared.
    syncQtyController(sellLineId, m_returnItems.at(index).quantity);
}

// Works out the refund as the amount due for everything returned including this return, less the
// amount due for what was returned before, and never below zero. Take 3 pieces at 10.00 on a sale
// whose final total is 20.00, returned one by one: the running amounts are 6.67, 13.33 and 20.00,
// so the refunds are 6.67, 6.66 and 6.67. Rounding each piece alone would pay out 20.01.
double PosReturnController::calculateReturnTotal() const
{
    if (!m_validatedInvoice)
        return 0;
    // Rows that share a line id are added together, so the cap at the sold quantity below holds
    // for the line as a whole. Lines not being returned read as 0 from the hash.
    QHash<qint64, double> returning;
    for (const PosReturnItemModel &item : m_returnItems.items())
        if (item.sellLineId && item.quantity > 0)
            returning[*item.sellLineId] += item.quantity;
    // The invoice's lines at their prices with tax (after their own discounts, as the server
    // sent them), kept exact: as sold, as returned before, and with this return. No line
    // comes back beyond what was sold of it, whatever the server offers.
    kit::Decimal sold;
    kit::Decimal before;
    kit::Decimal after;
    for (const PosReturnLineModel &line : m_validatedInvoice->sellLines) {
        const double returnedBefore = std::min(line.quantityReturned, line.quantity);
        // With 2 sold, 1 returned before and 3 entered now, this counts 2, so only one more piece
        // is priced.
        const double returnedAfter = std::min(line.quantityReturned + returning.value(line.id), line.quantity);
        sold += PosMoney::exact(line.quantity * line.unitPriceIncTax);
        before += PosMoney::exact(returnedBefore * line.unitPriceIncTax);
        after += PosMoney::exact(returnedAfter * line.unitPriceIncTax);
    }
    // What the customer paid for a part of the lines: its share, by line amount, of the sale's
    // final total, so that an invoice discount, an order tax and shipping are shared alike.
    // All the lines are the whole final total to the cent.
    const std::optional<kit::Decimal> finalTotal =
        m_validatedInvoice->finalTotal ? std::optional(PosMoney::shown(*m_validatedInvoice->finalTotal)) : std::nullopt;
    // Turns an amount at line prices into what the customer paid for it. Without a final total the
    // line amount itself is taken, rounded to the cent.
    const auto paid = [&](kit::Decimal part) {
        // The full amount skips the division and its rounding. The comparison is exact because,
        // once all is returned, `after` is summed from the same products as `sold`. If the lines
        // add up to zero, both calls give the final total and cancel out.
        if (finalTotal && part == sold)
            return *finalTotal;
        // Multiplying two unit counts can exceed a 64-bit integer, so the share is worked out in
        // long double.
        long double units = part.units();
        // The test for a positive sum keeps the division from a zero divisor.
        if (finalTotal)
            units = sold.isPositive() ? units * finalTotal->units() / sold.units() : 0;
        constexpr std::int64_t cent = kit::Decimal::kScale / 100;
        // Since `units` is floating, the division keeps its fraction and llround takes the nearest
        // cent, halves away from zero: 6.6667 becomes 6.67.
        return kit::Decimal::fromUnits(std::llround(units / cent) * cent);
    };
    // Priced on everything returned so far less what was paid back before, so that the last
    // return takes the remainder and one sale's refunds add up to exactly its final total.
    return std::max(paid(after) - paid(before), kit::Decimal()).toDouble();
}

PosReturnPaymentModel PosReturnController::refundPayment(double amount) const
{
    PosReturnPaymentModel payment;
    payment.amount = amount;
    // The same fallback as in getRefundAccountsForSelectedMethod, so the accounts offered and the
    // payment sent agree on the method; change both together.
    payment.method = m_selectedRefundMethod.value_or(QStringLiteral("cash"));
    const QString note = m_refundNote.text().trimmed();
    if (!note.isEmpty())
        payment.note = note;
    payment.accountId = m_selectedAccountId;
    return payment;
}

// Starts the sending and returns at once; the form closes only if the return went through. The
// lambda captures nothing on purpose: it is a temporary that dies at the end of this statement,
// and captures would die with it, whereas parameters live on in the coroutine. The form is noted
// before sending, so a screen opened meanwhile isn't the one closed.
void PosReturnController::submitReturn(qint64 transactionId)
{
    [](QPointer<PosReturnController> self, qint64 id, nav::Screen form) -> QCoro::Task<void> {
        // No test of `self` is needed before this call, as the coroutine runs straight away up to
        // its first wait.
        const bool done = co_await self->processReturn(id);
        if (self && done)
            form.leave();
    }(QPointer<PosReturnController>(this), transactionId, nav::Screen::onTop());
}

QVariantMap PosReturnController::returnSaleFacts(const QVariant &argument)
{
    const QVariant sale = argument.toMap().value(QStringLiteral("sale"));
    // An argument that isn't a map, or a map without a sale, ends here as well and gives an empty
    // map.
    if (!sale.canConvert<PosSaleModel>())
        return {};
    const PosSaleModel model = sale.value<PosSaleModel>();
    return {{QStringLiteral("id"), model.id},
            {QStringLiteral("invoiceNo"), model.invoiceNo},
            {QStringLiteral("dateText"), pos::dateTimeText(model.transactionDate)}};
}

// ---- refund choice ----------------------------------------------------------------------------

QVariantList PosReturnController::paymentOptionItems() const
{
    QVariantList out;
    for (const PosPaymentOptionModel &option : m_paymentOptions)
        out << QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("name"), option.name}};
    return out;
}

QCoro::Task<void> PosReturnController::loadPaymentOptions(int locationId)
{
    QPointer<PosReturnController> self(this);
    kit::assign(this, m_paymentOptionsStatus, StatusRequest::loading, &PosReturnController::paymentOptionsChanged);
    const JsonResult result = co_await m_paymentRepository.getPaymentOptions(locationId);
    if (!self)
        co_return;
    if (result.isFailure()) {
        // The options, accounts and choice from an earlier load stay in use; only the status tells
        // that this load failed.
        m_paymentOptionsStatus = result.failure();
    } else {
        try {
            pos::PaymentOptionsReply read;
            // Read into a local first, so a reply that throws halfway leaves the options held so
            // far whole and not mixed with new ones.
            pos::PaymentOptionsReply::readInto(result.value(), read);
            m_paymentOptions = read.options;
            m_paymentMethodMeta = read.methodMeta;
            m_accountsByMethod = read.accountsByMethod;
            m_defaultCashAccountId = read.defaultCash;
            m_defaultCardAccountId = read.defaultCard;
            m_defaultBankTransferAccountId = read.defaultBankTransfer;
            m_defaultOtherAccountId = read.defaultOther;

            if (!m_paymentOptions.isEmpty()) {
                // Every successful load chooses anew: the first option in the server's order, with
                // its default account, replaces whatever was picked before.
                const QString first = m_paymentOptions.first().value;
                setRefundChoice(first, defaultAccountIdForMethod(first));
            } else {
                setRefundChoice(QStringLiteral("cash"), m_defaultCashAccountId);
            }
            m_paymentOptionsStatus = StatusRequest::success;
        } catch (...) {
            say(QStringLiteral("Error reading payment options: ") + kit::describeException(std::current_exception()));
            m_paymentOptionsStatus = StatusRequest::failure;
        }
    }
    QStringList types;
    for (const PosPaymentOptionModel &option : std::as_const(m_paymentOptions))
        types << option.value;
    say(QStringLiteral("Payment options loaded => types=[") + types.join(QStringLiteral(", ")) + QStringLiteral("] | groups=[")
        + QStringList(m_accountsByMethod.keys()).join(QStringLiteral(", ")) + QStringLiteral("] | selectedRefundMethod=")
        + m_selectedRefundMethod.value_or(QStringLiteral("null")) + QStringLiteral(" | selectedAccountId=") + idText(m_selectedAccountId));
    Q_EMIT paymentOptionsChanged();
    // Sent even if the choice is the same: setRefundChoice stays silent then, yet the accounts
    // offered for that method may have changed with this load.
    Q_EMIT refundChoiceChanged();
}

// A method may be listed under its bare name or with a prefix: for "card" the key "card" is tried
// first, then "payment_method_card".
std::optional<PosPaymentMethodMetaModel> PosReturnController::methodMeta(const QString &method) const
{
    auto it = m_paymentMethodMeta.constFind(method);
    if (it == m_paymentMethodMeta.cend())
        it = m_paymentMethodMeta.constFind(QStringLiteral("payment_method_") + method);
    if (it == m_paymentMethodMeta.cend())
        return std::nullopt;
    return *it;
}

QList<PosAccountOptionModel> PosReturnController::accountsForPaymentType(const QString &method) const
{
    // A method without meta data is still looked up, just without a category to go by.
    const std::optional<PosPaymentMethodMetaModel> meta = methodMeta(method);
    return pos::accountsForPaymentMethod(method, meta ? std::optional<QString>(meta->category) : std::nullopt, m_accountsByMethod);
}

// Only these four methods have a default account; any other gets none, and setRefundMethod then
// leaves the account empty.
std::optional<qint64> PosReturnController::defaultAccountIdForMethod(const QString &method) const
{
    if (method == QLatin1String("cash"))
        return m_defaultCashAccountId;
    if (method == QLatin1String("card"))
        return m_defaultCardAccountId;
    if (method == QLatin1String("bank_transfer"))
        return m_defaultBankTransferAccountId;
    if (method == QLatin1String("other"))
        return m_defaultOtherAccountId;
    return std::nullopt;
}

// Method and account are both stored before the signal goes out, so a listener never sees the new
// method with the old account.
void PosReturnController::setRefundChoice(std::optional<QString> method, std::optional<qint64> accountId)
{
    if (m_selectedRefundMethod == method && m_selectedAccountId == accountId)
        return;
    m_selectedRefundMethod = std::move(method);
    m_selectedAccountId = accountId;
    Q_EMIT refundChoiceChanged();
}

void PosReturnController::setRefundMethod(std::optional<QString> method)
{
    std::optional<qint64> account = method ? defaultAccountIdForMethod(*method) : std::nullopt;
    // The default account is kept only if the method offers it. With default 7 and accounts 3 and
    // 9 on offer, 3 is taken; with none on offer the account is left empty. A method without a
    // default isn't given the first offered account.
    if (method && *method != QLatin1String("advance") && account) {
        const QList<PosAccountOptionModel> offered = accountsForPaymentType(*method);
        const bool isOffered = std::any_of(offered.cbegin(), offered.cend(), [&](const PosAccountOptionModel &a) { return a.id == *account; });
        if (!isOffered)
            account = offered.isEmpty() ? std::nullopt : std::optional<qint64>(offered.first().id);
    }
    setRefundChoice(std::move(method), account);
}

void PosReturnController::setRefundMethodValue(const QString &method)
{
    // An empty text stands for no method, and clears the account too.
    setRefundMethod(method.isEmpty() ? std::nullopt : std::optional<QString>(method));
}

QList<PosAccountOptionModel> PosReturnController::getRefundAccountsForSelectedMethod() const
{
    return accountsForPaymentType(m_selectedRefundMethod.value_or(QStringLiteral("cash")));
}

QVariantList PosReturnController::refundAccountItems() const
{
    QVariantList out;
    for (const PosAccountOptionModel &account : getRefundAccountsForSelectedMethod())
        out << QVariantMap{{QStringLiteral("id"), account.id}, {QStringLiteral("name"), account.name}};
    return out;
}

// Changes the account and keeps the method. An invalid or null value, or one that isn't a whole
// number, clears the account; the text "12" is taken as 12. The id isn't compared with the
// accounts offered, so the caller should pass one from refundAccountItems.
void PosReturnController::setSelectedAccount(const QVariant &accountId)
{
    std::optional<qint64> id;
    if (accountId.isValid() && !accountId.isNull()) {
        bool ok = false;
        const qint64 value = accountId.toLongLong(&ok);
        if (ok)
            id = value;
    }
    setRefundChoice(m_selectedRefundMethod, id);
}
