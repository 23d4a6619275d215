/*
 * Drives the screen that shows one sale's HTML receipt, steps between sales and prints the page on
 * the cashier printer. The route's arguments fix the sale, location and design; start() then loads
 * the neighbouring sales and after them the receipt, from the cache or the server. Stepping to a
 * neighbour replaces the route with new arguments, so a controller keeps its sale for life.
 * Printing works on copies and guarded pointers, because these coroutines can resume after the
 * controller or a service is gone. The property setters at the end carry each change of state to
 * the screen.
 */
#include "app/modules/pos/printing/controllers/pos_receipt_html_controller.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/server_url.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/receipt_cache_service.h"
#include "app/core/services/web_engine_rasterizer.h"
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/printing/services/receipt_html_presentation.h"
#include "app/modules/pos/printing/services/receipt_html_service.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace {
Q_LOGGING_CATEGORY(lcReceiptHtmlScreen, "qalvorin.pos.receipt_html")

std::optional<qint64> truncatedNumber(const QVariant &value)
{
    // Numeric variants count and text does not: 12.9 gives 12, while the string "12" gives
    // nothing. The value passes through double, so whole numbers stay exact up to 2^53.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(value.toDouble());
    default:
        return std::nullopt;
    }
}

// The fallback key is also tried when the first key is present but holds no number: sale_id "12"
// as text with saleId 7 gives 7.
std::optional<qint64> firstNumber(const QVariantMap &map, const char *key, const char *fallback)
{
    if (auto n = truncatedNumber(map.value(QString::fromLatin1(key))))
        return n;
    return truncatedNumber(map.value(QString::fromLatin1(fallback)));
}

// Absent and empty parts are both dropped, so no stray commas appear: city "Cairo", state "" and
// country "Egypt" give "Cairo, Egypt". With nothing present the result is an empty string.
QString joinPresent(std::initializer_list<std::optional<QString>> parts)
{
    QStringList out;
    for (const std::optional<QString> &part : parts)
        if (part && !part->isEmpty())
            out << *part;
    return out.join(QStringLiteral(", "));
}

} // namespace

// ---- arguments --------------------------------------------------------------------------

PosReceiptHtmlArguments PosReceiptHtmlArguments::read(const QVariant &arguments)
{
    // A variant that holds no map converts to an empty one, which leaves both ids at 0 and the
    // design unset.
    const QVariantMap map = arguments.toMap();
    PosReceiptHtmlArguments out;
    out.saleId = firstNumber(map, "sale_id", "saleId").value_or(0);
    out.locationId = firstNumber(map, "location_id", "locationId").value_or(0);
    const QVariant design = map.value(QStringLiteral("design"));
    // moveTo() passes a null variant when there is no design; this test keeps that as "none"
    // instead of turning it into an empty design name.
    if (design.isValid() && !design.isNull())
        out.design = design.toString();
    return out;
}

QString PosReceiptHtmlArguments::describe() const
{
    return QStringLiteral(" | saleId=%1 | locationId=%2 | design=%3").arg(saleId).arg(locationId).arg(design.value_or(QStringLiteral("null")));
}

// ---- controller -------------------------------------------------------------------------

PosReceiptHtmlController::PosReceiptHtmlController(PosReceiptHtmlArguments arguments, ReceiptHtmlService &html,
                                                   ReceiptCacheService &cache, HtmlToRasterService &raster,
                                                   KotPrintingService &printing, PosSaleRepository saleRepository,
                                                   kit::Container &container, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_html(html), m_cache(cache), m_raster(raster), m_printService(printing),
      m_saleRepository(std::move(saleRepository)), m_container(container)
{
}

void PosReceiptHtmlController::onInit()
{
    // With this as the timer's context, Qt drops the call if the controller is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, this, [this] { start(); });
}

QCoro::Task<void> PosReceiptHtmlController::start()
{
    // The coroutine may resume after the controller is destroyed. The guarded pointer lives in the
    // coroutine's own frame, so it can be tested after each wait before a member is touched.
    QPointer<PosReceiptHtmlController> self(this);
    // A failed load leaves the list empty, so a later start() would ask for the sales again.
    if (m_navigableSales.isEmpty()) {
        co_await loadNavigableSales();
        if (!self)
            co_return;
    }
    // Runs even when the list of sales failed to load: the receipt is still shown, with both steps
    // unavailable.
    co_await loadReceipt(true);
}

QString PosReceiptHtmlController::titleId() const { return m_invoiceNumber.value_or(QString::number(m_arguments.saleId)); }

QUrl PosReceiptHtmlController::baseUrl() const { return ServerOrigin::settingsBase(); }


// The default branch takes the states not named here, so a status without its own text still
// yields a message key.
QString PosReceiptHtmlController::errorMessageKey(StatusRequest status)
{
    switch (status) {
    case StatusRequest::offlinefailure:
        return QStringLiteral("no_internet_connection");
    case StatusRequest::serverException:
        return QStringLiteral("server_exception");
    case StatusRequest::serverfailure:
        return QStringLiteral("server_error");
    case StatusRequest::failure:
        return QStringLiteral("failed_to_load_receipt");
    default:
        return QStringLiteral("error_loading_receipt");
    }
}

QCoro::Task<void> PosReceiptHtmlController::loadReceipt(bool allowCache)
{
    QPointer<PosReceiptHtmlController> self(this);
    // The HTML already shown is not cleared, so a refresh keeps the old receipt in place while it
    // runs and also when it fails.
    setLoading(true);
    setErrorMessage(std::nullopt);
    setStatus(StatusRequest::loading);
    try {
        if (allowCache) {
            // The sale, location and design together pick the cached entry, the same three values
            // that cacheReceipt() is given below, so two designs of one sale are looked up
            // separately.
            const std::optional<QString> cached =
                co_await m_cache.getCachedReceipt(m_arguments.saleId, m_arguments.locationId, m_arguments.design);
            if (!self)
                co_return;
            // A blank cached page counts as a miss and the server is asked. A hit ends the load
            // here without setting the invoice number, so until a server load sets one the title
            // shows the sale id.
            if (cached && !cached->trimmed().isEmpty()) {
                // The cache holds the receipt as it was shown; one kept before its dates were
                // set apart gets them set apart now.
                setHtmlContent(receipt_html::present(*cached, std::nullopt));
                setLoading(false);
                setStatus(StatusRequest::success);
                KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("✅ Loaded receipt from cache"));
                co_return;
            }
        }
        const Result<PosReceiptHtmlModel> result =
            co_await m_html.getReceiptHtml(m_arguments.saleId, m_arguments.locationId, m_arguments.design);
        if (!self)
            co_return;
        if (result.isFailure()) {
            setLoading(false);
            setStatus(result.failure());
            setErrorMessage(feedback::translate(errorMessageKey(result.failure())));
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("❌ Failed to load receipt HTML"),
                    QStringLiteral("Status: ") + statusText(result.failure()));
            co_return;
        }
        const PosReceiptHtmlModel &model = result.value();
        // Shown as the paper prints it: the QR payload as its code, dates as written.
        const QString shown = receipt_html::present(model.htmlContent, model.qrCode);
        // The prepared page, not the server's raw one, is both shown and cached. That is why the
        // cache branch above has no QR payload to pass to present().
        setHtmlContent(shown);
        setInvoiceNumber(model.invoiceNo);
        // Not awaited: the screen shows the receipt while the cache is written.
        m_cache.cacheReceipt(m_arguments.saleId, m_arguments.locationId, m_arguments.design, shown);
        setLoading(false);
        setStatus(StatusRequest::success);
        KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("✅ Receipt HTML loaded successfully"),
                QStringLiteral("InvoiceNo: ") + model.invoiceNo);
    } catch (...) {
        KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("❌ Exception loading receipt HTML"),
                kit::describeException(std::current_exception()));
        // The exception is logged in either case, but the state may be written only while the
        // controller still exists.
        if (self) {
            setLoading(false);
            setStatus(StatusRequest::serverException);
            // The status is serverException, yet the message is the general one and not the
            // "server_exception" text that errorMessageKey() would pick.
            setErrorMessage(feedback::translate(QStringLiteral("error_loading_receipt")));
        }
    }
}

QCoro::Task<void> PosReceiptHtmlController::loadNavigableSales()
{
    QPointer<PosReceiptHtmlController> self(this);
    // Asks for the first page alone, up to 200 sales. A sale beyond it is not found below, so its
    // index stays unset and both steps are unavailable.
    const Result<QList<PosSaleModel>> result =
        co_await m_saleRepository.getSalesList(int(m_arguments.locationId), 1, kNavigablePerPage);
    if (!self)
        co_return;
    // Cleared before the search, so that an index into the former list cannot outlive that list.
    m_currentIndex.reset();
    if (result.isFailure()) {
        m_navigableSales.clear();
    } else {
        m_navigableSales = result.value();
        for (int i = 0; i < m_navigableSales.size(); ++i) {
            if (m_navigableSales[i].id == m_arguments.saleId) {
                m_currentIndex = i;
                break;
            }
        }
    }
    updateNavigationState();
}

// "Previous" moves to a higher index and "next" to a lower one. With three sales, index 0 offers
// previous alone, index 1 both and index 2 next alone; a single sale offers neither.
void PosReceiptHtmlController::updateNavigationState()
{
    const int length = int(m_navigableSales.size());
    const bool inRange = m_currentIndex && *m_currentIndex >= 0 && *m_currentIndex < length;
    const bool previous = inRange && *m_currentIndex < length - 1;
    const bool next = inRange && *m_currentIndex > 0;
    // One signal serves both flags, and it is sent when at least one of them has changed.
    if (previous == m_previousAvailable && next == m_nextAvailable)
        return;
    m_previousAvailable = previous;
    m_nextAvailable = next;
    Q_EMIT navigationChanged();
}

void PosReceiptHtmlController::goToNextInvoice()
{
    // The index must be at least 1, because the sale at index - 1 is read next; an index equal to
    // the list's size would still read its last entry.
    if (m_navigating || !m_currentIndex || *m_currentIndex <= 0 || *m_currentIndex > m_navigableSales.size())
        return;
    moveTo(m_navigableSales.at(*m_currentIndex - 1));
}

void PosReceiptHtmlController::goToPreviousInvoice()
{
    // The size is signed, so an empty list gives -1 here and any index returns early. With three
    // sales, index 2 stops and index 1 moves on to 2.
    if (m_navigating || !m_currentIndex || *m_currentIndex < 0 || *m_currentIndex >= m_navigableSales.size() - 1)
        return;
    moveTo(m_navigableSales.at(*m_currentIndex + 1));
}

void PosReceiptHtmlController::moveTo(const PosSaleModel &sale)
{
    // The flag makes goToNextInvoice() and goToPreviousInvoice() return at once while the route is
    // being replaced, so one move cannot start another.
    setNavigating(true);
    QVariantMap arguments{{QStringLiteral("sale_id"), sale.id}, {QStringLiteral("location_id"), m_arguments.locationId}};
    // The design travels along, so the neighbour opens in the same design; the key is present even
    // without one, holding a null value.
    arguments.insert(QStringLiteral("design"), m_arguments.design ? QVariant(*m_arguments.design) : QVariant());
    // This controller is released with its route, after the current event.
    nav::offNamed(QStringLiteral("/pos/sales/") + QString::number(sale.id) + QStringLiteral("/receipt-html"), arguments);
    setNavigating(false);
}

void PosReceiptHtmlController::backToCashier()
{
    // The cashier screen this receipt was opened from is still below it, with its carts: back
    // to it. Opened from elsewhere (a design's preview), the cashier screen takes its place.
    const QString cashier = QStringLiteral("/pos/cashier");
    if (!nav::backTo(cashier))
        nav::offNamed(cashier);
}

QCoro::Task<void> PosReceiptHtmlController::printToThermal()
{
    // This check and setPrinting(true) below have no wait between them, so a second press cannot
    // slip in and start another print.
    if (m_printing)
        co_return;
    // Stands before the busy flags are set, so this exit has nothing to undo.
    if (!m_htmlContent || m_htmlContent->trimmed().isEmpty()) {
        feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")), feedback::translate(QStringLiteral("receipt_not_loaded")));
        co_return;
    }
    // The screen may be left while the print runs: after the first wait only these are used.
    QPointer<PosReceiptHtmlController> self(this);
    // The raster fallback prints the page as it stood when the button was pressed, even if a
    // refresh replaces it meanwhile.
    const QString html = *m_htmlContent;
    const PosReceiptHtmlArguments arguments = m_arguments;
    const PosSaleRepository repository = m_saleRepository;
    // The members are references and cannot tell when a service has gone. These pointers turn null
    // then, and are tested after the waits.
    const QPointer<ReceiptHtmlService> htmlService(&m_html);
    const QPointer<HtmlToRasterService> raster(&m_raster);
    const QPointer<KotPrintingService> printing(&m_printService);
    // Each exit after the flags are set must call this while the screen exists; otherwise
    // m_printing stays true and later presses are ignored. It captures self by reference, which
    // holds because both live in the coroutine's frame.
    const auto finish = [&self] {
        if (self) {
            self->setLoading(false);
            self->setPrinting(false);
        }
    };
    setPrinting(true);
    setLoading(true);
    try {
        kit::PreferencesStore *prefs = MyServices::preferences();
        if (!prefs)
            throw std::runtime_error("the preferences store is not open");
        const PosPrinterStorage storage(*prefs);
        const QString cashierId = storage.loadCashierPrinterId();
        // No cashier printer has been chosen: the user gets a warning, not an error, and nothing
        // is sent.
        if (cashierId.isEmpty()) {
            finish();
            feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")),
                                      QStringLiteral("حدد طابعة الكاشير أولاً من الإعدادات"));
            co_return;
        }
        std::optional<SavedPrinter> printer;
        for (const SavedPrinter &saved : storage.loadPrinters()) {
            if (saved.id == cashierId) {
                printer = saved;
                break;
            }
        }
        // The stored id can name a printer that is no longer in the saved list, which gets its own
        // warning.
        if (!printer) {
            finish();
            feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")), QStringLiteral("الطابعة المحددة غير موجودة"));
            co_return;
        }

        HighFidelityReceiptParams params;
        params.cashierName = prefs->string(QStringLiteral("full_name"));
        params.templateMode = prefs->string(QStringLiteral("pos_receipt_template"), QStringLiteral("arabic"));
        // The address and tax number are optional extras: a failure while reading them must not
        // stop the print.
        try {
            if (m_container.isLive<PosController>()) {
                const PosController *context = m_container.find<PosController>();
                for (const BusinessLocation &location : context->locations()) {
                    // The receipt's own location is matched by id; without a match neither value
                    // is set here.
                    if (location.id == arguments.locationId) {
                        params.address = joinPresent({location.landmark, location.city, location.state, location.country});
                        params.vatNumber = location.taxNumber;
                        break;
                    }
                }
            }
        } catch (...) {
            // Both are cleared together, so a throw between the two assignments cannot leave an
            // address without its tax number.
            params.address.reset();
            params.vatNumber.reset();
        }
        const QString logoBase = prefs->string(QStringLiteral("api_base_url"));

        // Takes copies and guarded pointers, nothing of this controller, so it can finish after
        // the screen is left. False means the HTML picture is tried next.
        const bool mirrored = co_await printNativeMirror(arguments, repository, htmlService, printing, params, logoBase, *printer);
        if (mirrored) {
            finish();
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("✅ Printed using High-Fidelity Native Mirror"));
            co_return;
        }

        KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("🔄 Falling back to HTML-to-Raster printing..."));
        // Either service may have closed during the mirror attempt. The throw lands in the catch
        // below, which resets the flags and tells the user.
        if (!raster || !printing)
            throw std::runtime_error("the print services were closed");
        // The picture's width follows the paper: size 80 gives 576, and other sizes, 58 for
        // instance, give 384.
        const double width = printer->paperSize == 80 ? 576 : 384;
        const std::optional<QByteArray> image = co_await raster->convertHtmlToImage(html, width);
        if (!image) {
            finish();
            feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")), QStringLiteral("فشل تحويل الفاتورة لصورة للطباعة"));
            co_return;
        }
        // The conversion was another wait, so the print service is tested again before it is used.
        if (!printing)
            throw std::runtime_error("the print service was closed");
        const bool printed = co_await printing->printImageDirect(*image, *printer);
        finish();
        if (printed)
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("✅ Printed to thermal successfully (Raster)"));
        else
            feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")), QStringLiteral("فشل إرسال البيانات للطابعة"));
    } catch (...) {
        // Works after the screen is gone too, since the lambda tests self; the message below is
        // shown either way.
        finish();
        KIT_LOG(lcReceiptHtmlScreen,
                QStringLiteral("❌ Error in printToThermal: ") + kit::describeException(std::current_exception()));
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")), QStringLiteral("حدث خطأ أثناء الطباعة الحرارية"));
    }
}

QCoro::Task<bool> PosReceiptHtmlController::printNativeMirror(PosReceiptHtmlArguments arguments, PosSaleRepository repository,
                                                              QPointer<ReceiptHtmlService> html,
                                                              QPointer<KotPrintingService> printing,
                                                              HighFidelityReceiptParams params, QString logoBase,
                                                              SavedPrinter printer)
{
    KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("🔄 Attempting High-Fidelity Native Mirror print..."));
    // The whole attempt sits in one try, so an exception becomes false and the caller goes on to
    // the HTML picture instead of failing the print.
    try {
        const Result<PosSaleModel> sale = co_await repository.getSaleDetails(int(arguments.saleId));
        if (sale.isFailure()) {
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("⚠️ Failed to fetch full sale for native mirror: ") + statusText(sale.failure()));
            co_return false;
        }
        if (!html)
            throw std::runtime_error("the receipt service was closed");
        // The receipt is requested again for its QR payload: the controller keeps just the
        // prepared HTML, and a page from the cache came without the payload.
        const Result<PosReceiptHtmlModel> receipt = co_await html->getReceiptHtml(arguments.saleId, arguments.locationId, arguments.design);
        if (receipt.isFailure()) {
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("⚠️ Failed to fetch metadata for native mirror: ") + statusText(receipt.failure()));
            co_return false;
        }
        params.sale = sale.value();
        params.qrText = receipt.value().qrCode;
        // The layout is optional: a failure or an exception is logged and the receipt is printed
        // without it, whereas a missing sale or receipt ends the attempt.
        try {
            const JsonResult layout = co_await PosApiService::getInvoiceLayout(int(arguments.locationId));
            if (layout.isFailure())
                KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("⚠️ Failed to fetch layout for mirror: ") + statusText(layout.failure()));
            else
                params.layout = PosInvoiceLayoutModel::fromJson(layout.value());
        } catch (...) {
            KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("⚠️ Error fetching layout settings: ")
                                             + kit::describeException(std::current_exception()));
        }
        if (!printing)
            throw std::runtime_error("the print service was closed");
        std::optional<QImage> logo;
        // Both the business and its logo may be absent; either case gives an empty string and
        // skips the download.
        const QString businessLogo = params.sale.business ? params.sale.business->logo.value_or(QString()) : QString();
        if (!businessLogo.isEmpty())
            logo = co_await printing->loadNetworkImage(server_url::join(businessLogo, logoBase));
        // Loading the logo may have waited, and the pointer is dereferenced both for the built-in
        // image and for the print itself.
        if (!printing)
            throw std::runtime_error("the print service was closed");
        // Without a business logo, or when it could not be loaded, the program's own image is
        // used; if that is missing too, params.logo is left as it was.
        if (!logo)
            logo = printing->loadAssetImage();
        if (logo)
            params.logo = *logo;
        // An exception from printing is caught below and reported as false, which starts the
        // raster fallback.
        co_await printHighFidelityRasterReceipt(*printing, params, printer);
        co_return true;
    } catch (...) {
        KIT_LOG(lcReceiptHtmlScreen, QStringLiteral("⚠️ Native Mirror print failed, falling back to Raster: ")
                                         + kit::describeException(std::current_exception()));
        co_return false;
    }
}

void PosReceiptHtmlController::setLoading(bool value) { kit::assign(this, m_loading, value, &PosReceiptHtmlController::loadingChanged); }
void PosReceiptHtmlController::setStatus(StatusRequest value) { kit::assign(this, m_status, value, &PosReceiptHtmlController::statusChanged); }
// hasError() tests for presence, not for text: nullopt clears the error, while an empty message
// would still count as one.
void PosReceiptHtmlController::setErrorMessage(std::optional<QString> value)
{
    kit::assign(this, m_errorMessage, std::move(value), &PosReceiptHtmlController::errorMessageChanged);
}
void PosReceiptHtmlController::setHtmlContent(std::optional<QString> value)
{
    kit::assign(this, m_htmlContent, std::move(value), &PosReceiptHtmlController::htmlContentChanged);
}
// The title has no setter of its own; the titleId property listens to this signal.
void PosReceiptHtmlController::setInvoiceNumber(std::optional<QString> value)
{
    kit::assign(this, m_invoiceNumber, std::move(value), &PosReceiptHtmlController::invoiceNumberChanged);
}
void PosReceiptHtmlController::setNavigating(bool value)
{
    kit::assign(this, m_navigating, value, &PosReceiptHtmlController::navigatingChanged);
}
// The same flag is shown to the screen and tested by printToThermal(), so what the user sees and
// what blocks a second print agree.
void PosReceiptHtmlController::setPrinting(bool value) { kit::assign(this, m_printing, value, &PosReceiptHtmlController::printingChanged); }
