// After a sale: the awaited confirmation when automatic printing is off, the cashier receipt
// chain (full receipt or server HTML, the other of the two, then the compact receipt from the
// snapshot), the waiter ticket and the kitchen step; and the caches that make a reprint fast.
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

#include "app/core/printing/print_error.h"
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>
#include <QStringList>

using namespace print_logic;

namespace {

// Turns an unregistered service into a PrintError instead of a null dereference. The full and HTML
// receipts catch it themselves and answer false; from the compact receipt it travels up to
// handlePostSalePrinting, and from the waiter ticket to runDetached.
KotPrintingService &requireService(KotPrintingService *service)
{
    if (!service)
        throw PrintError(QStringLiteral("The print service is not registered"));
    return *service;
}

// A started step that nobody waits for: its failure is logged, never thrown further.
QCoro::Task<void> runDetached(QCoro::Task<void> step, QString what)
{
    // Both parameters are held by value in the coroutine frame, since the caller moves on while
    // this may still be suspended. Nobody awaits the returned task, so an exception that left this
    // block would reach no one.
    try {
        co_await std::move(step);
    } catch (...) {
        say(QStringLiteral("❌ ") + what + QStringLiteral(" failed: ") + errorText(std::current_exception()));
    }
}

} // namespace

QCoro::Task<void> PosPrintLogic::handlePostSalePrinting(PosSaleModel sale, PrintSnapshot snapshot)
{
    // The logic may be destroyed during any wait below, so self is tested after each co_await
    // before a member is touched again. The sale and snapshot are by-value parameters and outlive
    // the caller's copies.
    QPointer<PosPrintLogic> self(this);
    // Both wishes are read before the dialog opens, so the tickets it lists are the ones printed,
    // even if a setting changes while it is open.
    const bool waiterWanted = m_printingMode == kSeparateWaiterMode;
    const bool kitchenWanted = m_kotEnabled && m_kitchenMode != QLatin1String("off");

    if (!m_autoPrintAfterSale) {
        QString body = QStringLiteral("سيتم طباعة:\n- فاتورة الكاشير\n");
        if (kitchenWanted)
            body += QStringLiteral("- تذاكر المطبخ (KOT)\n");
        if (waiterWanted)
            body += QStringLiteral("- تذكرة الجرسون\n");
        body += QStringLiteral("\nهل تريد المتابعة؟");
        const QString title = QStringLiteral("معاينة قبل الطباعة");
        const QString printLabel = QStringLiteral("طباعة");
        const QString cancelLabel = QStringLiteral("إلغاء");
        kit::assign(this, m_askingBeforePrinting, true, &PosPrintLogic::askingBeforePrintingChanged);
        const bool go = co_await feedback::confirmDialog(title, body, printLabel, cancelLabel, false);
        // Without this check, clearing the flag below would write into a destroyed object if the
        // logic went away while the dialog was open.
        if (!self)
            co_return;
        kit::assign(this, m_askingBeforePrinting, false, &PosPrintLogic::askingBeforePrintingChanged);
        // A refusal ends the whole run: no receipt, no waiter ticket and no kitchen step.
        if (!go)
            co_return;
    }

    try {
        // Awaited, so the tickets below start after the cashier chain has ended. The full and HTML
        // receipts report failure as false, so what is caught here comes chiefly from the compact
        // receipt, the last resort.
        co_await printCashierReceiptChain(sale, snapshot);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        say(QStringLiteral("❌ handlePostSalePrinting error: ") + error);
        fail(QStringLiteral("printing_error"), error);
    }
    if (!self)
        co_return;
    // The waiter and the kitchen get their tickets whatever happened at the cashier printer:
    // a receipt printer out of paper must not lose the kitchen its order.
    if (waiterWanted)
        runDetached(printWaiterReceiptManual(snapshot.saleId), QStringLiteral("waiter ticket"));
    if (kitchenWanted)
        printKitchenAfterSale(snapshot);
}

QCoro::Task<void> PosPrintLogic::printCashierReceiptChain(PosSaleModel sale, PrintSnapshot snapshot)
{
    // Without a cashier printer the chain warns and returns normally, not by throwing, so
    // handlePostSalePrinting still goes on to the waiter and the kitchen.
    const std::optional<SavedPrinter> printer = resolveCurrentCashierPrinter();
    if (!printer) {
        warn(kSelectCashierPrinter);
        co_return;
    }
    QPointer<PosPrintLogic> self(this);
    const bool nativeFirst = m_thermalReceiptType == QLatin1String("native");
    const qint64 locationId = contextLocationId();
    // Tries both methods, the preferred one first. With the type "native" the order is true,
    // false: full receipt, then HTML. With any other type it is false, true: HTML, then full
    // receipt.
    for (const bool native : {nativeFirst, !nativeFirst}) {
        bool printed = false;
        if (native)
            printed = co_await printCashierNativeMirrorReceipt(*printer, sale);
        else
            printed = co_await printCashierHtmlReceipt(locationId, *printer, snapshot.saleId);
        // A destroyed logic stops the loop as success does, because the next round would call a
        // member function on it.
        if (!self || printed)
            co_return;
    }
    say(QStringLiteral("🔄 All primary methods failed, doing final snapshot raster fallback..."));
    // Nothing is caught here: when this last method throws, the exception reaches
    // handlePostSalePrinting, which shows it to the cashier.
    co_await printFinalSnapshotFallback(*printer, snapshot);
}

PosPrintLogic::ReceiptPlace PosPrintLogic::receiptPlaceFor(const PosSaleModel &sale, bool searchOtherLocations) const
{
    ReceiptPlace place;
    // A sale without a location gets id 0. The address and the first tax number come from the
    // controller's location list; without a controller the list is empty and the address stays
    // unset.
    const qint64 locationId = sale.location ? sale.location->id : 0;
    const PosController *context = posContext();
    const QList<BusinessLocation> locations = context ? context->locations() : QList<BusinessLocation>();
    for (const BusinessLocation &location : locations) {
        if (location.id != locationId)
            continue;
        QStringList parts;
        // Absent and empty parts are skipped, so no stray commas appear. A landmark "Mall", no
        // city, state "Giza" and country "Egypt" give "Mall, Giza, Egypt".
        for (const std::optional<QString> &part : {location.landmark, location.city, location.state, location.country})
            if (part && !part->isEmpty())
                parts << *part;
        place.address = parts.join(QStringLiteral(", "));
        place.taxNumber = location.taxNumber;
        break;
    }
    // The sale's own copy of the location is asked only when the list gave no tax number at all;
    // an empty text from the list counts as given here.
    if (!place.taxNumber && sale.location)
        place.taxNumber = sale.location->taxNumber;
    // With the wider search an empty number counts as missing too. It is reset first, so if no
    // location has one the result is nullopt and not an empty text; otherwise the first non-empty
    // number in list order wins.
    if (searchOtherLocations && (!place.taxNumber || place.taxNumber->isEmpty())) {
        place.taxNumber.reset();
        for (const BusinessLocation &location : locations) {
            if (location.taxNumber && !location.taxNumber->isEmpty()) {
                place.taxNumber = location.taxNumber;
                break;
            }
        }
    }
    return place;
}

// Gathers layout, logo, address and tax number, then prints one raster receipt. True means the
// print step finished without throwing; any exception becomes false, so the chain can try its next
// method. The flag searchOtherLocations widens the tax number search and also picks which log the
// error goes to.
QCoro::Task<bool> PosPrintLogic::printFullReceipt(SavedPrinter printer, PosSaleModel sale, bool searchOtherLocations)
{
    QPointer<PosPrintLogic> self(this);
    try {
        const qint64 locationId = sale.location ? sale.location->id : 0;
        const std::optional<PosInvoiceLayoutModel> layout = co_await fetchInvoiceLayoutCached(locationId);
        if (!self)
            co_return false;
        // The logo depends on the layout just fetched and on the paper size, so the two waits
        // cannot be swapped or run side by side.
        const std::optional<QImage> logo = co_await loadPreparedLogoCached(layout, printer.paperSize);
        if (!self)
            co_return false;
        const ReceiptPlace place = receiptPlaceFor(sale, searchOtherLocations);
        HighFidelityReceiptParams params;
        params.address = place.address;
        params.vatNumber = place.taxNumber;
        if (kit::PreferencesStore *prefs = MyServices::preferences())
            params.cashierName = prefs->getString(QStringLiteral("full_name"));
        params.layout = layout;
        // A missing logo becomes a null QImage and does not stop the receipt.
        params.logo = logo.value_or(QImage());
        params.qrText = sale.qrCode;
        params.templateMode = m_receiptTemplate;
        params.sale = sale;
        co_await printHighFidelityRasterReceipt(requireService(kotService()), params, printer);
        co_return true;
    } catch (...) {
        const QString error = errorText(std::current_exception());
        if (searchOtherLocations)
            say(QStringLiteral("❌ Error in printCashierNativeMirrorReceipt: ") + error);
        else
            KIT_LOG(lcUltraFastPrint, QStringLiteral("❌ UltraFast Print Error: ") + error);
        co_return false;
    }
}

QCoro::Task<bool> PosPrintLogic::printCashierNativeMirrorReceipt(SavedPrinter printer, PosSaleModel sale)
{
    // Not a coroutine itself: it hands on the task of printFullReceipt, with the arguments moved
    // into that coroutine's own parameters.
    return printFullReceipt(std::move(printer), std::move(sale), true);
}

QCoro::Task<bool> PosPrintLogic::printCashierUltraFastReceipt(SavedPrinter printer, PosSaleModel sale)
{
    return printFullReceipt(std::move(printer), std::move(sale), false);
}

// Answers nullopt when the request fails or the reply lacks data.html_content, and throws when
// that field holds something other than text. The caller, printCashierHtmlReceipt, treats both as
// a failed method.
QCoro::Task<std::optional<QString>> PosPrintLogic::fetchCashierHtml(qint64 locationId, qint64 saleId)
{
    const JsonResult result = co_await PosApiService::getReceiptHtml(int(locationId), int(saleId));
    if (result.isFailure())
        co_return std::nullopt;
    const kit::Json &reply = result.value();
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        co_return std::nullopt;
    const kit::Json &data = reply["data"];
    if (!data.contains("html_content") || data["html_content"].is_null())
        co_return std::nullopt;
    if (!data["html_content"].is_string())
        throw std::runtime_error("html_content is not a text");
    co_return QString::fromStdString(data["html_content"].get<std::string>());
}

QCoro::Task<bool> PosPrintLogic::printCashierHtmlReceipt(qint64 locationId, SavedPrinter printer, qint64 saleId)
{
    QPointer<PosPrintLogic> self(this);
    try {
        const std::optional<QString> html = co_await fetchCashierHtml(locationId, saleId);
        if (!self)
            co_return false;
        // Blank HTML would give an empty slip and count as printed, so it is refused here and the
        // chain moves on.
        if (!html || html->trimmed().isEmpty()) {
            say(QStringLiteral("⚠️ HTML receipt is empty or null"));
            co_return false;
        }
        HtmlToRasterService *raster = m_container.find<HtmlToRasterService>();
        if (!raster)
            throw std::runtime_error("the HTML raster service is not registered");
        // Only the size 80 gets the wide image; any other size, such as 58, is rendered 384 wide.
        const double width = printer.paperSize == 80 ? 576 : 384;
        const std::optional<QByteArray> image = co_await raster->convertHtmlToImage(*html, width);
        if (!self)
            co_return false;
        if (!image) {
            say(QStringLiteral("⚠️ Failed to convert HTML to Raster"));
            co_return false;
        }
        // The printer's own answer is the result, so a false from it also sends the chain to its
        // next method. Using co_await here, not a plain hand-over, keeps its exceptions inside
        // this try.
        co_return co_await requireService(kotService()).printImageDirect(*image, printer);
    } catch (...) {
        say(QStringLiteral("❌ Error in printCashierHtmlReceipt: ") + errorText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<void> PosPrintLogic::printFinalSnapshotFallback(SavedPrinter printer, PrintSnapshot snapshot)
{
    // Needs no network data: everything printed comes from the snapshot, so this still works when
    // the layout, the logo or the server's HTML cannot be had.
    const CashierReceiptDocument params = pos_print::cashierReceiptDocument(snapshot);
    co_await requireService(kotService()).printCashierRasterReceipt(params, printer);
}

QCoro::Task<void> PosPrintLogic::printWaiterReceiptManual(qint64 saleId)
{
    // Only the separate waiter mode uses the waiter's own printer; in any other mode the ticket
    // goes to the cashier printer.
    const QString id = m_printingMode == kSeparateWaiterMode ? m_waiterPrinterId : m_cashierPrinterId;
    const std::optional<SavedPrinter> printer = resolvePrinterById(id);
    if (!printer) {
        warn(QStringLiteral("حدد طابعة الجرسون/الكاشير أولاً"));
        co_return;
    }
    const QString title = QStringLiteral("WAITER TICKET #") + QString::number(saleId);
    co_await requireService(kotService()).testPrinter(*printer, title);
}

QCoro::Task<void> PosPrintLogic::warmUpReceiptPrintData(PosSaleModel sale)
{
    QPointer<PosPrintLogic> self(this);
    try {
        const qint64 locationId = sale.location ? sale.location->id : 0;
        // Stored before the first wait, so the sale is in the cache even if the layout request
        // fails later.
        m_saleCache.insert(sale.id, sale);
        const std::optional<PosInvoiceLayoutModel> layout = co_await fetchInvoiceLayoutCached(locationId);
        if (!self)
            co_return;
        const std::optional<SavedPrinter> printer = resolvePrinterById(m_cashierPrinterId);
        // Not awaited: a QCoro task starts at once and keeps running after its handle is dropped,
        // filling the logo cache in the background. Paper 80 is assumed when no cashier printer
        // resolves; a logo prepared for another size has a different key and would not be found
        // when printing.
        loadPreparedLogoCached(layout, printer ? printer->paperSize : 80);
    } catch (...) {
        say(QStringLiteral("⚠️ Warm-up receipt print data failed: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<std::optional<PosInvoiceLayoutModel>> PosPrintLogic::fetchInvoiceLayoutCached(qint64 locationId)
{
    if (m_invoiceLayoutCache.contains(locationId))
        co_return m_invoiceLayoutCache.value(locationId);
    QPointer<PosPrintLogic> self(this);
    std::optional<PosInvoiceLayoutModel> layout;
    try {
        const JsonResult result = co_await PosApiService::getInvoiceLayout(int(locationId));
        if (result.isFailure())
            say(QStringLiteral("⚠️ Failed to fetch invoice layout: ") + statusText(result.failure()));
        else
            layout = PosInvoiceLayoutModel::fromJson(result.value());
    } catch (...) {
        say(QStringLiteral("⚠️ Error fetching invoice layout settings: ") + errorText(std::current_exception()));
    }
    // The layout lives in this coroutine's frame, so it can still be returned after the logic is
    // gone; only the cache and the property must be left alone.
    if (!self)
        co_return layout;
    m_invoiceLayoutCache.insert(locationId, layout);
    setInvoiceLayoutValue(layout);
    co_return layout;
}

QCoro::Task<std::optional<QImage>> PosPrintLogic::loadPreparedLogoCached(std::optional<PosInvoiceLayoutModel> layout, int paperWidth)
{
    // A layout with showLogo off, or without a logo address, counts as having no logo, and nothing
    // is loaded.
    const QString url = layout && layout->showLogo ? layout->logo.value_or(QString()) : QString();
    if (url.isEmpty())
        co_return std::nullopt;
    // The paper size is part of the key because the prepared width depends on it.
    const QString key = logoCacheKey(url, paperWidth);
    if (m_logoCache.contains(key))
        co_return m_logoCache.value(key);
    KotPrintingService *service = kotService();
    if (!service)
        co_return std::nullopt;
    QPointer<PosPrintLogic> self(this);
    std::optional<QImage> loaded;
    try {
        loaded = co_await service->loadNetworkImage(url);
    } catch (...) {
        say(QStringLiteral("⚠️ Failed to load invoice layout logo (") + url + QStringLiteral("): ") + errorText(std::current_exception()));
        // A failed load is not cached, so the next receipt tries the logo again.
        co_return std::nullopt;
    }
    if (!loaded)
        co_return std::nullopt;
    const int target = paperWidth == 80 ? 180 : 130;
    QImage prepared = *loaded;
    try {
        // Logos are only shrunk, never enlarged. On paper 80 a logo 400 wide is brought down to
        // 180, while one 120 wide stays as it is.
        if (loaded->width() > target)
            prepared = KotPrintingService::decodeUiImageFromBytes(KotPrintingService::resizeUiImage(*loaded, target));
    } catch (...) {
        say(QStringLiteral("⚠️ Failed to prepare backend logo cache: ") + errorText(std::current_exception()));
        // If shrinking throws, the logo is used, and cached, at its loaded size.
        prepared = *loaded;
    }
    if (self)
        m_logoCache.insert(key, prepared);
    co_return prepared;
}
