/*
 * Runs the sales history of the cashier screen: it loads sales page by page, opens one sale with
 * its details, fetches receipts and the invoice layout, and deletes drafts. Requests are
 * coroutines that set a loading status, wait for the repository or API, and then store the result
 * and signal the views. Since the object may be destroyed during a wait, they check a QPointer
 * before touching members again. The owner is reached through optional hooks, which also hold the
 * invoice layout and the general request status. Deletions go through a change guard that can look
 * up the sale when an answer is lost.
 */
#include "app/modules/pos/sale/controllers/history/pos_history_logic.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/log.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcSale, "qalvorin.pos.sale_history")

const QString kErrorTitle = QStringLiteral("error_title");

// Call this only inside a catch block: it describes the exception being handled, and outside one
// there is none.
void logError(const QString &prefix) { KIT_LOG(lcSale, prefix + kit::describeException(std::current_exception())); }

// The sale as a list a look reads: itself when the server still holds it (its details read),
// nothing when they are refused as not found, none when that cannot be told.
QCoro::Task<std::optional<ListedRecords>> listedSale(PosSaleRepository repository, int saleId)
{
    const Result<PosSaleModel> details = co_await repository.getSaleDetails(saleId);
    if (details.isSuccess())
        co_return ListedRecords{ListedRecord{saleId, QStringLiteral("held")}};
    // Both conditions are needed: a lost answer or another kind of failure proves nothing about
    // the sale, and an empty list here would make a sale that still exists look deleted.
    if (!details.outcomeUnknown() && details.failure() == StatusRequest::failure)
        co_return ListedRecords{};
    co_return std::nullopt;
}

// The constructor registers the reader under this name and deleteSale puts the same name into its
// probe, so the two must stay equal.
const QString kSaleReader = QStringLiteral("posSale");
} // namespace

PosSaleListModel::PosSaleListModel(QObject *parent)
    : kit::RecordListModel<PosSaleModel>(
          {
              {"saleId", [](const PosSaleModel &s) { return QVariant(s.id); }},
              {"invoiceNo", [](const PosSaleModel &s) { return QVariant(s.invoiceNo); }},
              {"status", [](const PosSaleModel &s) { return QVariant(s.status); }},
              {"paymentStatus", [](const PosSaleModel &s) { return QVariant(s.paymentStatus); }},
              {"transactionDate", [](const PosSaleModel &s) { return QVariant(pos::dateTimeText(s.transactionDate)); }},
              {"finalTotal", [](const PosSaleModel &s) { return QVariant(s.finalTotal); }},
              {"contactName", [](const PosSaleModel &s) { return QVariant(s.contact ? s.contact->name : QString()); }},
              {"contactMobile", [](const PosSaleModel &s) { return QVariant(s.contact ? s.contact->mobile.value_or(QString()) : QString()); }},
              {"hasContact", [](const PosSaleModel &s) { return QVariant(s.contact.has_value()); }},
          },
          parent)
{
}

// The hooks are moved in, and the repository comes from the container or is a default one. The
// constructor also registers the reader for deletions in doubt.
PosHistoryLogic::PosHistoryLogic(kit::Container &container, Hooks hooks, QObject *parent)
    : QObject(parent), m_container(container), m_hooks(std::move(hooks)),
      m_saleRepository(registeredOrDefault<PosSaleRepository>(container))
{
    // A look at a deletion in doubt after a restart reads the sale through this reader.
    listed_readers::add(kSaleReader, [](const kit::Json &params) -> ListedRecordsRead {
        // The id is the one deleteSale stores in the reader's parameters. The lambdas capture no
        // pointer to this object and take the repository from the global container, so a look does
        // not depend on this object being alive.
        const int saleId = params.value("id", 0);
        return [repository = registeredOrDefault<PosSaleRepository>(kit::Container::instance()), saleId]() { return listedSale(repository, saleId); };
    });
}

std::optional<PosInvoiceLayoutModel> PosHistoryLogic::invoiceLayout() const
{
    return m_hooks.invoiceLayout ? m_hooks.invoiceLayout() : std::nullopt;
}

void PosHistoryLogic::setRequestStatus(StatusRequest status)
{
    if (m_hooks.requestStatus)
        m_hooks.requestStatus(status);
}

std::optional<QString> PosHistoryLogic::noneWhenEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The setters start no load themselves. The status and date filters take effect when loadSalesList
// next passes them to the repository; the search text is not part of that request.
void PosHistoryLogic::setSalesSearchText(const QString &text) { kit::assign(this, m_salesSearchText, text, &PosHistoryLogic::filtersChanged); }
void PosHistoryLogic::setStatusFilter(std::optional<QString> value) { kit::assign(this, m_statusFilter, std::move(value), &PosHistoryLogic::filtersChanged); }
void PosHistoryLogic::setPaymentStatusFilter(std::optional<QString> value)
{
    kit::assign(this, m_paymentStatusFilter, std::move(value), &PosHistoryLogic::filtersChanged);
}
void PosHistoryLogic::setStartDateFilter(std::optional<QString> value) { kit::assign(this, m_startDateFilter, std::move(value), &PosHistoryLogic::filtersChanged); }
void PosHistoryLogic::setEndDateFilter(std::optional<QString> value) { kit::assign(this, m_endDateFilter, std::move(value), &PosHistoryLogic::filtersChanged); }

void PosHistoryLogic::setSelectedSale(std::optional<PosSaleModel> sale)
{
    m_selectedSale = std::move(sale);
    Q_EMIT selectedSaleChanged();
}

void PosHistoryLogic::setSalesStatus(StatusRequest status) { kit::assign(this, m_salesStatus, status, &PosHistoryLogic::salesStatusChanged); }

// Page and flag change together under one signal, so a listener never sees the new page with the
// old flag.
void PosHistoryLogic::setPaging(int page, bool hasMore)
{
    if (page == m_salesPage && hasMore == m_hasMoreSales)
        return;
    m_salesPage = page;
    m_hasMoreSales = hasMore;
    Q_EMIT pagingChanged();
}

void PosHistoryLogic::setSaleDetailsStatus(StatusRequest status)
{
    kit::assign(this, m_saleDetailsStatus, status, &PosHistoryLogic::saleDetailsStatusChanged);
}

// Callers that only change the status pass m_receiptData back in, which keeps the receipt already
// shown while loading and after a failure.
void PosHistoryLogic::setReceipt(std::optional<kit::Json> data, StatusRequest status)
{
    m_receiptData = std::move(data);
    m_receiptStatus = status;
    Q_EMIT receiptChanged();
}

QVariant PosHistoryLogic::receiptDataVariant() const { return m_receiptData ? kit::jsonToVariant(*m_receiptData) : QVariant(); }

// The layout itself lives with the owner, behind the hook; only its status is kept here. The
// signal comes last so that listeners read both new values.
void PosHistoryLogic::setInvoiceLayout(std::optional<PosInvoiceLayoutModel> layout, StatusRequest status)
{
    m_invoiceLayoutStatus = status;
    if (m_hooks.setInvoiceLayout)
        m_hooks.setInvoiceLayout(std::move(layout));
    Q_EMIT invoiceLayoutChanged();
}

QCoro::Task<void> PosHistoryLogic::ensureSalesLoadedForNavigation()
{
    if (salesList().isEmpty())
        co_await loadSalesList(true);
}

// A refresh empties the list and starts again at page 1; otherwise the next page is appended, and
// nothing happens once the last page has been read.
QCoro::Task<void> PosHistoryLogic::loadSalesList(bool refresh)
{
    QPointer<PosHistoryLogic> self(this);
    if (refresh) {
        m_sales.clear();
        setPaging(1, true);
        Q_EMIT salesListChanged();
    }
    if (!m_hasMoreSales && !refresh)
        co_return;
    // Each load takes a new number, and an answer whose number is no longer current is dropped. If
    // a refresh starts as load 5 while load 4 is waiting, the answer to 4 changes neither list nor
    // status. The number is taken after the early return, so a call with nothing to load does not
    // cancel a running one.
    const quint64 generation = ++m_salesGeneration;
    setSalesStatus(StatusRequest::loading);
    const PosController *context = m_container.find<PosController>();
    // Without a registered controller the sales of location 1 are asked for. Location and page are
    // copied before the wait, so the answer is handled with the values it was requested with.
    const int location = context ? int(context->locationId()) : 1;
    const int page = m_salesPage;
    Result<QList<PosSaleModel>> result;
    try {
        result = co_await m_saleRepository.getSalesList(location, page, kSalesPerPage, m_statusFilter, m_paymentStatusFilter,
                                                        m_startDateFilter, m_endDateFilter);
    } catch (...) {
        if (!self || generation != m_salesGeneration)
            co_return;
        logError(QStringLiteral("Error loading sales list: "));
        setSalesStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_loading_sales"));
        co_return;
    }
    // A later load (a refresh, or the same page asked again) owns the list now.
    if (!self || generation != m_salesGeneration)
        co_return;
    if (result.isFailure()) {
        setSalesStatus(result.failure());
        // Other kinds of failure show through the status alone, without a message. The page number
        // stays, so the next load asks for the same page again.
        if (result.failure() == StatusRequest::failure)
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("failed_to_load_sales"));
        co_return;
    }
    // The hook must run before the list is moved out of the result on the next step.
    if (m_hooks.salesRead)
        m_hooks.salesRead(location, result.value());
    takeSalesPage(std::move(result).value(), page);
    setSalesStatus(StatusRequest::success);
}

void PosHistoryLogic::takeSalesPage(QList<PosSaleModel> sales, int page)
{
    // Only a full page suggests that more follows. When the number of sales is an exact multiple
    // of the page size, one further load returns an empty page and ends the paging.
    const bool full = sales.size() == kSalesPerPage;
    m_sales.append(std::move(sales));
    setPaging(full ? page + 1 : page, full);
    Q_EMIT salesListChanged();
}

void PosHistoryLogic::onScrolled(double pixels, double maxExtent)
{
    // The load sets the loading status before its first wait, so the many scroll events near the
    // end start one load and not several.
    if (pixels >= maxExtent - kPagingThreshold && m_salesStatus != StatusRequest::loading && m_hasMoreSales)
        loadSalesList(false);
}

// Gives true only when the sale is known to be gone, and then also drops it from the list and the
// selection. A refusal, an error or an unknown outcome gives false.
QCoro::Task<bool> PosHistoryLogic::deleteSale(int saleId)
{
    QPointer<PosHistoryLogic> self(this);
    // Only a draft may go; a final sale is kept with its payments and stock.
    QList<PosSaleModel> held = salesList();
    // The open sale may not be among the loaded pages, so it is checked as well. A sale found in
    // neither place passes this check, and the server decides.
    if (m_selectedSale)
        held << *m_selectedSale;
    // The user knows the sale by its invoice number.
    QString invoiceNo = QStringLiteral("#%1").arg(saleId);
    for (const PosSaleModel &sale : held) {
        if (sale.id == saleId && !sale.invoiceNo.isEmpty())
            invoiceNo = sale.invoiceNo;
        if (sale.id == saleId && sale.status != QStringLiteral("draft")) {
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("permission_denied"));
            co_return false;
        }
    }
    setRequestStatus(StatusRequest::loading);
    // A deletion whose answer was lost shows as a sale the server no longer holds.
    ChangeProbe<ListedRecords> probe = change_probe::removed(saleId, ListedReader{kSaleReader, {{"id", saleId}}},
                                                             [repository = m_saleRepository, saleId]() { return listedSale(repository, saleId); });
    // The lambda holds its own copies of the repository and id, so it stays valid if this object
    // is destroyed during the wait.
    const auto sendDeletion = [repository = m_saleRepository, saleId]() { return repository.deleteSale(saleId); };
    // The key is built from the sale id, so two requests to delete the same sale carry the same
    // key; the translated text with the invoice number is the readable part.
    const ChangeKey key(QStringLiteral("sale/delete/%1").arg(saleId), feedback::translate(QStringLiteral("delete")) + QLatin1Char(' ') + invoiceNo);
    ChangeGuard &guard = deletions();
    GuardedChange<SaleDeletion> change;
    try {
        change = co_await guard.send(key, probe, sendDeletion);
    } catch (...) {
        if (!self)
            co_return false;
        logError(QStringLiteral("Error deleting sale: "));
        setRequestStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_deleting_sale"));
        co_return false;
    }
    // The deletion on its way tells what becomes of it.
    if (!self || change.onItsWay())
        co_return false;
    const SaleDeletion &outcome = change.answer;
    if (change.outcome == ChangeOutcome::unknown) {
        // Never "failed": the sale may be gone. The list shows what the server holds.
        setRequestStatus(change.sent ? outcome.status : StatusRequest::none);
        m_deletionNotice.tell(change);
        co_await loadSalesList(true);
        co_return false;
    }
    m_deletionNotice.tell(change);
    // This must come before the general refusal below, which would show a second message for the
    // same refusal.
    if (change.refusedAndTold()) {
        // Kept back by the guard, which told why: one refusal, one message.
        setRequestStatus(StatusRequest::none);
        co_return false;
    }
    if (change.outcome == ChangeOutcome::refused) {
        setRequestStatus(outcome.status);
        feedback::errorSnackbar(kErrorTitle, outcome.message);
        co_return false;
    }
    setRequestStatus(StatusRequest::success);
    // The success message is for a deletion done by this request; with any other outcome that gets
    // this far the sale is still taken off the screen, but without that message.
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("sale_deleted_successfully"));
    if (m_sales.removeIf([saleId](const PosSaleModel &s) { return s.id == saleId; }) > 0)
        Q_EMIT salesListChanged();
    if (m_selectedSale && m_selectedSale->id == saleId)
        setSelectedSale(std::nullopt);
    co_return true;
}

// The sale becomes the selected one only after its details have arrived; a failure leaves the
// earlier selection in place.
QCoro::Task<void> PosHistoryLogic::loadSaleDetails(int saleId)
{
    QPointer<PosHistoryLogic> self(this);
    setSaleDetailsStatus(StatusRequest::loading);
    try {
        const Result<PosSaleModel> result = co_await m_saleRepository.getSaleDetails(saleId);
        if (!self)
            co_return;
        if (result.isFailure()) {
            setSaleDetailsStatus(result.failure());
            if (result.failure() == StatusRequest::failure)
                feedback::errorSnackbar(kErrorTitle, QStringLiteral("failed_to_load_sale_details"));
            co_return;
        }
        const PosSaleModel sale = result.value();
        // Loads the list first if it is still empty, so that the opened sale has a list around it
        // to move through. A list that fails to load does not stop the sale from opening, as
        // loadSalesList handles its own errors.
        co_await ensureSalesLoadedForNavigation();
        if (!self)
            co_return;
        // Selection and hook come before the success status, so whoever reacts to success already
        // finds the sale in place.
        setSelectedSale(sale);
        if (m_hooks.saleOpened)
            m_hooks.saleOpened(sale.id);
        setSaleDetailsStatus(StatusRequest::success);
    } catch (...) {
        if (!self)
            co_return;
        logError(QStringLiteral("Error loading sale details: "));
        setSaleDetailsStatus(StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_loading_sale_details"));
    }
}

QCoro::Task<void> PosHistoryLogic::loadReceipt(int saleId)
{
    QPointer<PosHistoryLogic> self(this);
    setReceipt(m_receiptData, StatusRequest::loading);
    try {
        const JsonResult result = co_await m_saleRepository.getReceipt(saleId);
        if (!self)
            co_return;
        if (result.isFailure()) {
            setReceipt(m_receiptData, result.failure());
            if (result.failure() == StatusRequest::failure)
                feedback::errorSnackbar(kErrorTitle, QStringLiteral("failed_to_load_receipt"));
            co_return;
        }
        setReceipt(result.value(), StatusRequest::success);
    } catch (...) {
        if (!self)
            co_return;
        logError(QStringLiteral("Error loading receipt: "));
        setReceipt(m_receiptData, StatusRequest::serverException);
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("error_loading_receipt"));
    }
}

QCoro::Task<void> PosHistoryLogic::loadInvoiceLayout(int locationId)
{
    QPointer<PosHistoryLogic> self(this);
    // Passing the current layout back in changes only the status, so the old layout stays usable
    // during the request.
    setInvoiceLayout(invoiceLayout(), StatusRequest::loading);
    const JsonResult result = co_await PosApiService::getInvoiceLayout(locationId);
    if (!self)
        co_return;
    if (result.isFailure()) {
        setInvoiceLayout(invoiceLayout(), result.failure());
        co_return;
    }
    // A layout that cannot be read is a failure like any other: the old layout stays, no message.
    try {
        // The layout is parsed into a local first; if that throws, the owner's layout has not been
        // touched.
        PosInvoiceLayoutModel layout = PosInvoiceLayoutModel::fromJson(result.value());
        setInvoiceLayout(std::move(layout), StatusRequest::success);
    } catch (...) {
        logError(QStringLiteral("Error reading invoice layout: "));
        setInvoiceLayout(invoiceLayout(), StatusRequest::failure);
    }
}
