// The return without an invoice: branch, customer, lines by search, picker or a loaded
// invoice, discount and order tax, the totals and the request.
#include "app/modules/pos/returns/controllers/pos_return_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_sending.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/decimal.h"
#include "services/api/pos_api_service.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Opening the form loads the branches, the order taxes and the refund options; a search, the
// picker or a loaded invoice then fills m_directItems. The totals are not stored: they are
// computed anew from the lines, the discount and the tax rate, for the screen and for the request
// alike, and a counter tells the screen when to ask again. Submitting checks the form, sends
// through m_changes and keeps the lines of a lost answer in m_directInDoubt, so that a later press
// can take them off. After a wait for the server, members are touched only once a QPointer shows
// that the controller still exists.
const QString kWarning = QStringLiteral("warning");
const QString kNoTax = QStringLiteral("لا يوجد ضريبة");

// The hits of a search reply: `data` when it is a list, else `data.data` when that is one.
QVariantList hitsOf(const kit::Json &reply)
{
    // A reply comes either as a plain list or as a page object with the list one level deeper. Any
    // other shape gives no hits instead of an error.
    const kit::Json &data = pos::at(reply, "data");
    const kit::Json &list = data.is_array() ? data : pos::at(data, "data");
    QVariantList out;
    if (list.is_array())
        for (const kit::Json &hit : list)
            if (hit.is_object())
                out << kit::jsonToVariant(hit);
    return out;
}

} // namespace

// Example: 2 pieces at 10 before tax and 11.5 with it, 10 percent discount, order tax 5 percent.
// The sub-total is 23, the discount 2.3, the order tax 20.7 * 5 / 100 = 1.035 and the refund 23 +
// 1.035 - 2.3 = 21.735. The line tax of 3 falls to 2.7 by the discount, so the total tax is 3.735.
// The total before tax stays 20, as the discount is not taken from it.
PosDirectReturnTotals PosDirectReturnTotals::compute(const QList<PosReturnItemModel> &lines, const QString &discountType,
                                                     double discountValue, double taxRate)
{
    PosDirectReturnTotals totals;
    for (const PosReturnItemModel &line : lines)
        totals.subTotal += line.quantity * line.unitPriceIncTax;
    if (discountType == QLatin1String("percentage"))
        totals.discount = discountValue / 100 * totals.subTotal;
    else if (discountType != QLatin1String("none"))
        totals.discount = discountValue;
    // The order tax is reckoned on what is left after the discount, so the discount has to be
    // known by this point.
    if (taxRate > 0)
        totals.orderTax = (totals.subTotal - totals.discount) * taxRate / 100;

    // The gross of all lines must be complete before the second loop, which divides each line's
    // gross by it to find that line's share of the discount.
    double chosenGross = 0;
    bool anyChosen = false;
    for (const PosReturnItemModel &line : lines) {
        if (line.quantity > 0) {
            anyChosen = true;
            chosenGross += line.quantity * line.unitPriceIncTax;
            totals.totalBeforeTax += line.quantity * line.unitPrice;
        }
    }
    // With no line above 0 the total tax stays 0, and the order tax is not added to it either.
    if (anyChosen) {
        // The discount lowers each line's tax in proportion to its share of the gross.
        for (const PosReturnItemModel &line : lines) {
            if (line.quantity <= 0)
                continue;
            const double gross = line.quantity * line.unitPriceIncTax;
            const double lineTax = line.quantity * line.unitItemTax;
            // When all chosen lines are priced 0 there is no gross to share the discount by, so
            // the tax counts in full and a division by 0 is avoided.
            if (chosenGross > 0)
                totals.totalTax += (gross - gross / chosenGross * totals.discount) * (gross > 0 ? lineTax / gross : 0);
            else
                totals.totalTax += lineTax;
        }
        totals.totalTax += totals.orderTax;
    }
    // The line taxes are already inside the sub-total, since it uses prices with tax; only the
    // order tax is added, otherwise the line taxes would be refunded twice.
    totals.finalTotal = totals.subTotal + totals.orderTax - totals.discount;
    return totals;
}

void PosReturnController::ensureDirectReturnData()
{
    noticeFollowsDirectReturns();
    loadDirectReturnCreateData();
}

QCoro::Task<void> PosReturnController::loadDirectReturnCreateData()
{
    // The check for loading keeps a second opening from starting the same requests while the first
    // still waits.
    if (m_directCreateDataLoaded || m_directCreateDataStatus == StatusRequest::loading)
        co_return;
    QPointer<PosReturnController> self(this);
    m_directCreateDataStatus = StatusRequest::loading;
    Q_EMIT directFormChanged();
    const JsonResult result = co_await m_returnRepository.getDirectReturnCreateData();
    if (!self)
        co_return;
    if (result.isFailure()) {
        // Not marked loaded: the next opening asks again.
        m_directCreateDataStatus = result.failure();
        Q_EMIT directFormChanged();
        co_return;
    }
    const kit::Json &reply = result.value();
    // The fields may sit under "data" or at the top of the reply. Both names refer into `result`,
    // which lives until the coroutine ends.
    const kit::Json &data = pos::at(reply, "data").is_object() ? pos::at(reply, "data") : reply;

    QVariantList locations;
    const kit::Json &branches = pos::at(data, "locations");
    if (branches.is_object()) {
        for (auto it = branches.begin(); it != branches.end(); ++it) {
            // The branches come as an object from id to name, so the id is read from the key; a
            // key that is not an integer is left out, as it could not be sent back as a branch.
            const std::optional<qint64> id = pos::parseInteger(kit::fromStd(it.key()));
            if (id)
                locations << QVariantMap{{QStringLiteral("id"), *id}, {QStringLiteral("name"), pos::textOr(it.value(), QString())}};
        }
    }
    // The entry for no tax comes first and has a null id. setDirectTax relies on this place when
    // it falls back to the first entry.
    QVariantList taxes{QVariantMap{{QStringLiteral("id"), QVariant()}, {QStringLiteral("name"), kNoTax}, {QStringLiteral("rate"), 0.0}}};
    const kit::Json &taxNames = pos::at(data, "taxes");
    const kit::Json &attributes = pos::at(data, "tax_attributes");
    if (taxNames.is_object()) {
        for (auto it = taxNames.begin(); it != taxNames.end(); ++it) {
            if (it.key().empty())
                continue;
            const QString key = kit::fromStd(it.key());
            // The rate is a number; a number sent as text is read as one.
            const kit::Json &rate = pos::at(pos::at(attributes, it.key()), "data-rate");
            taxes << QVariantMap{{QStringLiteral("id"), kit::variantOf(pos::parseInteger(key))},
                                 {QStringLiteral("name"), pos::textOr(it.value(), QStringLiteral("ضريبة"))},
                                 {QStringLiteral("rate"), pos::numberOrNone(rate).value_or(0.0)}};
        }
    }
    m_directLocations = locations;
    m_directTaxes = taxes;
    // The first branch is only a default: one chosen before, for instance ahead of a repeated
    // load, is kept.
    if (!m_directLocationId && !locations.isEmpty())
        m_directLocationId = locations.first().toMap().value(QStringLiteral("id")).toLongLong();
    // The tax list was just replaced, so the choice goes back to no tax, with id, rate and name
    // reset together.
    m_directTaxId.reset();
    m_directTaxRate = 0;
    m_directTaxName = kNoTax;
    Q_EMIT directFormChanged();
    if (m_directLocationId) {
        co_await loadPaymentOptions(int(*m_directLocationId));
        if (!self)
            co_return;
    }
    // Set only after the refund options have been waited for. Until then the status is still
    // loading, which also turns away a second load.
    m_directCreateDataLoaded = true;
    m_directCreateDataStatus = StatusRequest::success;
    Q_EMIT directFormChanged();
    refreshDirectSummary();
}

QCoro::Task<void> PosReturnController::changeDirectLocation(std::optional<qint64> locationId)
{
    if (!locationId)
        co_return;
    QPointer<PosReturnController> self(this);
    m_directLocationId = locationId;
    m_directInvoiceResults.clear();
    m_directProductResults.clear();
    // Replies still on their way belong to the branch just left; a new generation makes them
    // stale, so they cannot refill the lists cleared above.
    ++m_invoiceSearchGeneration;
    ++m_productSearchGeneration;
    m_directInvoiceSearch.clear();
    m_directProductSearch.clear();
    Q_EMIT directFormChanged();
    Q_EMIT directResultsChanged();
    co_await loadPaymentOptions(int(*locationId));
    if (self)
        refreshDirectSummary();
}

void PosReturnController::chooseDirectLocation(const QVariant &locationId)
{
    bool ok = false;
    const qint64 id = locationId.toLongLong(&ok);
    // A null or unreadable id becomes none, which changeDirectLocation ignores, so the current
    // branch stays.
    changeDirectLocation(ok && !locationId.isNull() ? std::optional<qint64>(id) : std::nullopt);
}

QCoro::Task<void> PosReturnController::searchCustomersForDirectReturn(QString text)
{
    // The number moves on before the blank check, so emptying the field also cancels the search on
    // its way. If the search for "al" got 5 and clearing the field makes it 6, the reply to 5 is
    // dropped.
    const quint64 generation = ++m_customerSearchGeneration;
    const QString term = text.trimmed();
    if (term.isEmpty()) {
        m_directCustomerResults.clear();
        Q_EMIT directResultsChanged();
        co_return;
    }
    QPointer<PosReturnController> self(this);
    const JsonResult result = co_await PosApiService::getCustomers(1, term);
    if (!self || generation != m_customerSearchGeneration)
        co_return;
    // A failed search shows as an empty list, without a message.
    m_directCustomerResults = result.isFailure() ? QVariantList() : hitsOf(result.value());
    Q_EMIT directResultsChanged();
}

void PosReturnController::selectDirectCustomer(const QVariantMap &customer)
{
    bool ok = false;
    const qint64 id = customer.value(QStringLiteral("id")).toLongLong(&ok);
    // An id that cannot be read leaves no customer chosen, and submitDirectReturn then refuses to
    // send.
    m_directCustomerId = ok ? std::optional<qint64>(id) : std::nullopt;
    QString name = customer.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = customer.value(QStringLiteral("supplier_business_name")).toString();
    m_directCustomerName = name;
    m_directCustomerSearch.setText(name);
    // Advanced after the text is set, so that a late reply to a search begun before the choice
    // cannot open the list again.
    ++m_customerSearchGeneration;
    m_directCustomerResults.clear();
    Q_EMIT directFormChanged();
    Q_EMIT directResultsChanged();
}

QCoro::Task<void> PosReturnController::searchInvoicesForDirectReturn(QString text)
{
    if (!m_directLocationId)
        co_return;
    const quint64 generation = ++m_invoiceSearchGeneration;
    QPointer<PosReturnController> self(this);
    const Result<QList<kit::Json>> result = co_await m_returnRepository.searchReturnInvoices(int(*m_directLocationId), text);
    if (!self || generation != m_invoiceSearchGeneration)
        co_return;
    QVariantList hits;
    if (!result.isFailure())
        for (const kit::Json &hit : result.value())
            hits << kit::jsonToVariant(hit);
    // A failed search leaves `hits` empty, so results of an older text do not stay on screen as if
    // they matched the new one.
    m_directInvoiceResults = hits;
    Q_EMIT directResultsChanged();
}

QCoro::Task<void> PosReturnController::loadInvoiceToDirectReturn(QString invoiceNo)
{
    if (!m_directLocationId)
        co_return;
    QPointer<PosReturnController> self(this);
    // validateReturn writes m_validatedInvoice, which this form shares with the return against an
    // invoice. On false it has already told the user, so nothing is reported here and the form
    // stays as it was.
    const bool valid = co_await validateReturn(invoiceNo, int(*m_directLocationId));
    if (!self || !valid || !m_validatedInvoice)
        co_return;
    // A reference into the member, good only while nothing replaces the invoice; no wait may be
    // put between here and the last use of it.
    const PosReturnValidationModel &invoice = *m_validatedInvoice;
    m_directCustomerId = invoice.contactId;
    m_directCustomerName = invoice.contactName;
    m_directCustomerSearch.setText(invoice.contactName.value_or(QString()));
    m_directInvoiceNo = invoice.invoiceNo;
    QList<PosReturnItemModel> lines;
    for (const PosReturnLineModel &line : invoice.sellLines)
        lines << PosReturnItemModel::fromLine(line);
    m_directItems.replace(lines);
    // A late reply to the invoice search would otherwise bring back the hits cleared on the next
    // line.
    ++m_invoiceSearchGeneration;
    m_directInvoiceResults.clear();
    Q_EMIT directFormChanged();
    Q_EMIT directResultsChanged();
    refreshDirectSummary();
}

QCoro::Task<void> PosReturnController::searchProductsForDirectReturn(QString text)
{
    const quint64 generation = ++m_productSearchGeneration;
    if (!m_directLocationId) {
        m_directProductResults.clear();
        Q_EMIT directResultsChanged();
        co_return;
    }
    QPointer<PosReturnController> self(this);
    ProductSuggestionOptions options;
    // A blank text is not refused here: the request goes out without a term, and its reply is
    // shown like any other.
    const QString term = text.trimmed();
    if (!term.isEmpty())
        options.term = term;
    options.perPage = 20;
    const JsonResult result = co_await PosApiService::getProductSuggestions(int(*m_directLocationId), options);
    if (!self || generation != m_productSearchGeneration)
        co_return;
    m_directProductResults = result.isFailure() ? QVariantList() : hitsOf(result.value());
    Q_EMIT directResultsChanged();
}

QCoro::Task<void> PosReturnController::selectDirectReturnProduct(QVariantMap product)
{
    const QVariant raw = product.value(QStringLiteral("variation_id"));
    // Read through its text, so an id that arrives as a number and one that arrives as digits in a
    // string are both accepted.
    const std::optional<qint64> variationId = pos::parseInteger(raw.toString());
    if (!variationId) {
        feedback::warningSnackbar(kWarning, QStringLiteral("تعذر تحديد المتغير للمنتج"));
        co_return;
    }
    QPointer<PosReturnController> self(this);
    co_await addDirectReturnProduct(*variationId);
    if (!self)
        co_return;
    m_directProductSearch.clear();
    ++m_productSearchGeneration;
    m_directProductResults.clear();
    Q_EMIT directResultsChanged();
}

QCoro::Task<void> PosReturnController::addDirectReturnProduct(qint64 variationId)
{
    if (!m_directLocationId)
        co_return;
    QPointer<PosReturnController> self(this);
    const Result<PosReturnLineModel> row = co_await m_returnRepository.getDirectReturnProductRow(int(*m_directLocationId), int(variationId));
    if (!self)
        co_return;
    if (row.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_load_data"));
        co_return;
    }
    // Looked up only after the row has arrived, because the lines may have changed during the
    // wait.
    const QList<PosReturnItemModel> &items = m_directItems.items();
    for (int i = 0; i < items.size(); ++i) {
        // Only a free line grows; a line copied from an invoice stays as it came.
        if (items.at(i).isFreeLine && items.at(i).variationId == row.value().variationId) {
            m_directItems.set(i, items.at(i).copyWith(items.at(i).quantity + 1));
            refreshDirectSummary();
            co_return;
        }
    }
    // An invoice line of the same variation does not count as a match, so the picked product then
    // gets a free line of its own beside it.
    m_directItems.append(PosReturnItemModel::fromDirectLine(row.value()));
    refreshDirectSummary();
}

// The list is taken by value because the coroutine outlives the caller's call: a reference could
// dangle after the first wait.
QCoro::Task<void> PosReturnController::addDirectReturnProducts(QList<qint64> variationIds)
{
    QPointer<PosReturnController> self(this);
    for (const qint64 id : std::as_const(variationIds)) {
        co_await addDirectReturnProduct(id);
        if (!self)
            co_return;
    }
    refreshDirectSummary();
}

void PosReturnController::addPickedProducts(const QVariantList &variationIds)
{
    QList<qint64> ids;
    for (const QVariant &id : variationIds)
        ids << id.toLongLong();
    if (!ids.isEmpty())
        addDirectReturnProducts(ids);
}

PosMultiProductSelectorState *PosReturnController::createProductPicker()
{
    // Without a parent, the QML engine takes ownership of an object returned by an invokable
    // method; with the controller as parent, each picker would live as long as the controller.
    return new PosMultiProductSelectorState(m_container.find<PosProductController>(), nullptr);
}

void PosReturnController::updateDirectReturnQuantityByIndex(int index, double quantity)
{
    // The index comes from the view, which may still show a line that has since been removed.
    if (!m_directItems.contains(index))
        return;
    const PosReturnItemModel &line = m_directItems.at(index);
    // Negative input becomes 0. The order of the arguments matters: with 0.0 first, std::max gives
    // 0.0 for a value that is not a number as well.
    double value = std::max(0.0, quantity);
    // A line copied from an invoice never returns more than is left of it, 0 included, so
    // goods already returned cannot be refunded twice.
    if (!line.isFreeLine && value > line.maxQuantity) {
        feedback::warningSnackbar(kWarning, QStringLiteral("quantity_exceeds_available"));
        value = line.maxQuantity;
    }
    // With 3 left of an invoice line, 5 is stored as 3 after the warning, while a free line keeps
    // 5. `line` refers into the model, so it should not be read after this call.
    m_directItems.set(index, line.copyWith(value));
    refreshDirectSummary();
}

void PosReturnController::removeDirectReturnItemAt(int index)
{
    if (!m_directItems.contains(index))
        return;
    m_directItems.removeAt(index);
    refreshDirectSummary();
}

void PosReturnController::setDirectDiscountType(const QString &type)
{
    m_directDiscountType = type.isEmpty() ? QStringLiteral("none") : type;
    // The old number is wiped so that it does not return when a type is chosen later. A change
    // between "fixed" and "percentage" keeps the text, so a fixed 50 then reads as 50 percent.
    if (m_directDiscountType == QLatin1String("none"))
        m_directDiscount.setText(QStringLiteral("0"));
    Q_EMIT directFormChanged();
    refreshDirectSummary();
}

void PosReturnController::setDirectTax(const QVariant &taxId)
{
    // QML may hand over a whole number as a double, so 3.0 is taken as id 3, while 3.5, text and
    // null mean no order tax.
    const bool integer = taxId.typeId() == QMetaType::Int || taxId.typeId() == QMetaType::LongLong
                         || (taxId.typeId() == QMetaType::Double && taxId.toDouble() == std::floor(taxId.toDouble()));
    m_directTaxId = integer ? std::optional<qint64>(taxId.toLongLong()) : std::nullopt;
    // The fallback when no entry matches is the first one, no tax. Before the taxes are loaded it
    // is an empty map, which gives the rate 0 and the name for no tax below.
    QVariantMap chosen = m_directTaxes.isEmpty() ? QVariantMap() : m_directTaxes.first().toMap();
    for (const QVariant &entry : std::as_const(m_directTaxes)) {
        const QVariant id = entry.toMap().value(QStringLiteral("id"));
        if (m_directTaxId ? (!id.isNull() && id.toLongLong() == *m_directTaxId) : id.isNull()) {
            chosen = entry.toMap();
            break;
        }
    }
    const QVariant name = chosen.value(QStringLiteral("name"));
    m_directTaxName = name.isNull() ? kNoTax : name.toString();
    m_directTaxRate = chosen.value(QStringLiteral("rate")).toDouble();
    Q_EMIT directFormChanged();
    refreshDirectSummary();
}

void PosReturnController::refreshDirectSummary()
{
    // The totals are invokable methods without a change signal of their own; a binding that also
    // reads this counter is evaluated again when it moves. Code that changes the lines, the
    // discount or the tax must therefore end here.
    ++m_directSummaryTick;
    Q_EMIT directSummaryTickChanged();
}

double PosReturnController::directDiscountValue() const
{
    // Empty or unreadable text counts as 0, so the totals still work while the user types;
    // submitDirectReturn does the strict check.
    return pos::typedAmount(m_directDiscount.text()).value_or(0);
}

PosDirectReturnTotals PosReturnController::directTotals() const
{
    return PosDirectReturnTotals::compute(m_directItems.items(), m_directDiscountType, directDiscountValue(), m_directTaxRate);
}

QCoro::Task<bool> PosReturnController::submitDirectReturn()
{
    // A second press while the first still waits is ignored. Each way out after the status is set
    // to loading must therefore set it to something else, or the form could not be sent again.
    if (m_directSubmitStatus == StatusRequest::loading)
        co_return false;
    if (!m_directLocationId) {
        feedback::warningSnackbar(kWarning, QStringLiteral("يجب اختيار الفرع"));
        co_return false;
    }
    if (!m_directCustomerId) {
        feedback::warningSnackbar(kWarning, QStringLiteral("يجب اختيار العميل"));
        co_return false;
    }
    // A copy of the lines as they are at the press. The request and, after a lost answer,
    // m_directInDoubt both use it, whatever is edited on the form meanwhile.
    QList<PosReturnItemModel> selected;
    for (const PosReturnItemModel &line : m_directItems.items())
        if (line.quantity > 0)
            selected << line;
    if (selected.isEmpty()) {
        feedback::warningSnackbar(kWarning, QStringLiteral("يجب إضافة منتج واحد على الأقل"));
        co_return false;
    }
    // A discount that cannot be read is refused, not taken as none.
    if (m_directDiscountType != QLatin1String("none") && !m_directDiscount.text().trimmed().isEmpty()
        && !pos::typedAmount(m_directDiscount.text())) {
        feedback::warningSnackbar(kWarning, QStringLiteral("قيمة الخصم غير صحيحة"));
        co_return false;
    }
    // Computed over all lines, not just the selected ones; the result is the same, since lines at
    // 0 add nothing.
    const PosDirectReturnTotals totals = directTotals();
    const double value = directDiscountValue();
    // A negative discount would raise the refund and one above the sub-total would record a
    // negative return.
    const bool percentOk = m_directDiscountType != QLatin1String("percentage") || (value >= 0 && value <= 100);
    // With a sub-total of 100, a fixed 120 is refused and 100 still passes. The percentage needs
    // its own range check, because 150 percent of a sub-total of 0 is a discount of 0 and would
    // pass the other two.
    if (!percentOk || totals.discount < 0 || totals.discount > totals.subTotal) {
        feedback::warningSnackbar(kWarning, QStringLiteral("قيمة الخصم غير صحيحة"));
        co_return false;
    }

    QPointer<PosReturnController> self(this);
    m_directSubmitStatus = StatusRequest::loading;
    Q_EMIT directFormChanged();
    PosReturnRequestModel request;
    request.locationId = *m_directLocationId;
    request.contactId = *m_directCustomerId;
    request.products = selected;
    request.invoiceNo = m_directInvoiceNo;
    request.transactionDate = posReturnTimestamp(pos::now());
    // The number goes out as typed together with its type: 10 percent is sent as 10, not as the
    // money it comes to. Without a discount both fields stay unset.
    if (m_directDiscountType != QLatin1String("none")) {
        request.discountType = m_directDiscountType;
        request.discountAmount = value;
    }
    request.taxId = m_directTaxId;
    // This is the tax of the lines after the discount plus the order tax, not the order tax alone.
    request.taxAmount = totals.totalTax;
    request.totalBeforeTax = totals.totalBeforeTax;
    request.finalTotal = totals.finalTotal;
    // A return that refunds nothing, for instance one discounted in full, carries no payment.
    if (totals.finalTotal > 0)
        request.payment << refundPayment(totals.finalTotal);
    // A return whose answer was lost is looked for among the newest returns listed: a new return of this
    // customer for this refund. Another till's like refund looks the same: the one found is named
    // for the user to tell.
    const ChangeProbe<NewestListed> probe = pos_return_sending::directReturnProbe(request.contactId, totals.finalTotal);
    // Settled from the notice, this form's save is pressed again.
    m_notice.setRetry([self = QPointer<PosReturnController>(this)]() { return self ? self->directReturnAgain() : ChangeNotice::nothingToPress(); });
    const ChangeKey key = pos_return_sending::directReturnChange(m_changes, request, totals.finalTotal);
    // The repository and the request are captured as copies, so the sending does not depend on
    // members of the controller or on later edits to the form.
    const auto sendReturn = [repository = m_returnRepository, request]() { return repository.processReturn(request); };
    const GuardedChange<JsonResult> change = co_await m_changes.send(key, probe, sendReturn);
    if (!self)
        co_return false;
    switch (change.outcome) {
    case ChangeOutcome::done:
    case ChangeOutcome::foundDone:
        // The return is known to be recorded, so no lines are left in doubt that a later press
        // would have to take off.
        m_directInDoubt.clear();
        m_directSubmitStatus = StatusRequest::success;
        Q_EMIT directFormChanged();
        m_notice.tell(change);
        // A return that was found, not sent now, is told by the notice alone; a success message on
        // top would announce it twice.
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("return_processed_successfully"));
        co_return true;
    case ChangeOutcome::earlierFoundDone: // an earlier, different return of this customer was recorded: nothing sent
    case ChangeOutcome::unknown:
        // Never "failed": the refund may have been recorded. The form stays as entered and the
        // returns list shows what the server holds.
        m_directSubmitStatus = change.sent ? change.answer.failure() : StatusRequest::none;
        Q_EMIT directFormChanged();
        // Only lines that really went out can be in doubt. When nothing was sent, the lines
        // remembered from the earlier press must stay, as takeOffDirectReturnInDoubt needs them
        // just below.
        if (change.sent)
            m_directInDoubt = selected;
        // The order of the two conditions matters: the call changes the form, so it may run only
        // once the earlier return is known to be recorded, not while it is still unknown.
        if (change.outcome == ChangeOutcome::earlierFoundDone && takeOffDirectReturnInDoubt())
            m_notice.tellEarlierSaved(QStringLiteral("return_earlier_taken_off_lines"), change.earlier);
        else
            m_notice.tell(change);
        co_await loadReturnsList(true);
        co_return false;
    case ChangeOutcome::onItsWay:
        // Another screen's return for this customer is on its way: it tells what becomes of it.
        m_directSubmitStatus = StatusRequest::none;
        Q_EMIT directFormChanged();
        co_return false;
    case ChangeOutcome::refused:
        if (change.refusedAndTold()) {
            // Nothing was sent, and the user was told why: one refusal, one message.
            m_directSubmitStatus = StatusRequest::none;
            Q_EMIT directFormChanged();
            co_return false;
        }
        break;
    }
    // Reached by a refusal the user has not been told of yet; the other outcomes return inside the
    // switch.
    m_directSubmitStatus = change.answer.failure();
    Q_EMIT directFormChanged();
    feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_process_return"));
    co_return false;
}

bool PosReturnController::takeOffDirectReturnInDoubt()
{
    // The work is done on a copy and put back in one go, so the model never shows lines that are
    // only partly reduced.
    QList<PosReturnItemModel> items = m_directItems.items();
    bool taken = false;
    for (const PosReturnItemModel &recorded : std::as_const(m_directInDoubt)) {
        // What is still to be taken off for this recorded line. If 3 were recorded and the form
        // now holds 5, 2 remain; if two lines match with 2 and 4, the first falls to 0 and the
        // second to 3.
        double left = recorded.quantity;
        for (PosReturnItemModel &line : items) {
            if (left <= 0)
                break;
            // All three ids must agree, so a quantity recorded for one invoice line is not taken
            // from another line of the same product.
            if (line.productId != recorded.productId || line.variationId != recorded.variationId || line.sellLineId != recorded.sellLineId)
                continue;
            const double part = std::min(left, line.quantity);
            line.quantity -= part;
            left -= part;
            taken = taken || part > 0;
        }
    }
    m_directInDoubt.clear();
    // When nothing matched, the form is left untouched and the caller shows the ordinary notice
    // instead.
    if (!taken)
        return false;
    // Lines used up leave the form, along with those that already stood at 0.
    items.removeIf([](const PosReturnItemModel &line) { return line.quantity <= 0; });
    m_directItems.replace(items);
    refreshDirectSummary();
    return true;
}

QCoro::Task<void> PosReturnController::directReturnAgain()
{
    // Taken before the wait, so that it names the form the press came from and not whatever screen
    // is on top when the answer arrives. After the wait only locals are used, so the controller
    // need not be checked.
    const nav::Screen form = nav::Screen::onTop();
    const bool done = co_await submitDirectReturn();
    if (done)
        form.leave();
}

void PosReturnController::saveDirectReturn()
{
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the first wait. The first use of
    // `self` needs no check, as a QCoro task starts running at once, inside this call.
    [](QPointer<PosReturnController> self, nav::Screen form) -> QCoro::Task<void> {
        const bool done = co_await self->submitDirectReturn();
        if (self && done)
            form.leave();
    }(QPointer<PosReturnController>(this), nav::Screen::onTop());
}
