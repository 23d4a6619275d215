#pragma once
// The server's HTML receipt of one sale in a chosen design: loading it (through the cache),
// stepping to the neighbouring sales of the location, and printing it on the cashier
// printer, first as the program's own full receipt and, when that fails, as the HTML turned
// into a picture.
#include "app/core/class/status_request.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/core/printing/models/saved_printer.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class HtmlToRasterService;
class KotPrintingService;
class ReceiptCacheService;
class ReceiptHtmlService;

// What the route is opened with: `sale_id` else `saleId`, `location_id` else `locationId`
// (numbers, truncated; 0 when absent) and `design` (any value as its text; none when absent).
struct PosReceiptHtmlArguments {
    qint64 saleId = 0;
    qint64 locationId = 0;
    std::optional<QString> design;

    static PosReceiptHtmlArguments read(const QVariant &arguments);
    QString describe() const;
};

class PosReceiptHtmlController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the HTML receipt route")
    Q_PROPERTY(QString htmlContent READ htmlContent NOTIFY htmlContentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    // The invoice number, else the sale id: what the title shows.
    Q_PROPERTY(QString titleId READ titleId NOTIFY invoiceNumberChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool previousAvailable READ previousAvailable NOTIFY navigationChanged)
    Q_PROPERTY(bool nextAvailable READ nextAvailable NOTIFY navigationChanged)
    Q_PROPERTY(bool navigating READ navigating NOTIFY navigatingChanged)
    Q_PROPERTY(bool printing READ printing NOTIFY printingChanged)
    // The base the receipt's relative addresses resolve against: the business server.
    Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT)
public:
    static constexpr int kNavigablePerPage = 200;

    PosReceiptHtmlController(PosReceiptHtmlArguments arguments, ReceiptHtmlService &html, ReceiptCacheService &cache,
                             HtmlToRasterService &raster, KotPrintingService &printing, PosSaleRepository saleRepository,
                             kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Loads the neighbouring sales when none are known, then the receipt (cache allowed), once
    // the current event has finished.
    void onInit() override;

    qint64 saleId() const { return m_arguments.saleId; }
    qint64 locationId() const { return m_arguments.locationId; }
    const std::optional<QString> &design() const { return m_arguments.design; }

    QString htmlContent() const { return m_htmlContent.value_or(QString()); }
    bool loading() const { return m_loading; }
    bool hasError() const { return m_errorMessage.has_value(); }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    const std::optional<QString> &invoiceNumber() const { return m_invoiceNumber; }
    QString titleId() const;
    StatusRequest status() const { return m_status; }
    bool previousAvailable() const { return m_previousAvailable; }
    bool nextAvailable() const { return m_nextAvailable; }
    bool navigating() const { return m_navigating; }
    bool printing() const { return m_printing; }
    const QList<PosSaleModel> &navigableSales() const { return m_navigableSales; }
    std::optional<int> currentIndex() const { return m_currentIndex; }
    QUrl baseUrl() const;

    QCoro::Task<void> start();
    QCoro::Task<void> loadReceipt(bool allowCache);
    Q_INVOKABLE void refreshReceipt() { loadReceipt(false); }
    QCoro::Task<void> loadNavigableSales();
    Q_INVOKABLE void goToNextInvoice();
    Q_INVOKABLE void goToPreviousInvoice();
    // A press while a print runs is ignored.
    Q_INVOKABLE void print() { printToThermal(); }
    QCoro::Task<void> printToThermal();
    Q_INVOKABLE void backToCashier();

    // The translation key of the message shown for a failed load.
    static QString errorMessageKey(StatusRequest status);

Q_SIGNALS:
    void htmlContentChanged();
    void loadingChanged();
    void errorMessageChanged();
    void invoiceNumberChanged();
    void statusChanged();
    void navigationChanged();
    void navigatingChanged();
    void printingChanged();

private:
    void setLoading(bool value);
    void setStatus(StatusRequest value);
    void setErrorMessage(std::optional<QString> value);
    void setHtmlContent(std::optional<QString> value);
    void setInvoiceNumber(std::optional<QString> value);
    void setNavigating(bool value);
    void setPrinting(bool value);
    void updateNavigationState();
    void moveTo(const PosSaleModel &sale);
    // The program's own full receipt of the sale, from its full record, the receipt's QR
    // payload, the location's layout and the business logo; false when it was not printed.
    // Static: it runs on after the screen has gone.
    static QCoro::Task<bool> printNativeMirror(PosReceiptHtmlArguments arguments, PosSaleRepository repository,
                                               QPointer<ReceiptHtmlService> html, QPointer<KotPrintingService> printing,
                                               HighFidelityReceiptParams params, QString logoBase, SavedPrinter printer);

    PosReceiptHtmlArguments m_arguments;
    ReceiptHtmlService &m_html;
    ReceiptCacheService &m_cache;
    HtmlToRasterService &m_raster;
    KotPrintingService &m_printService;
    PosSaleRepository m_saleRepository;
    kit::Container &m_container;

    std::optional<QString> m_htmlContent;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_invoiceNumber;
    StatusRequest m_status = StatusRequest::none;
    bool m_previousAvailable = false;
    bool m_nextAvailable = false;
    bool m_navigating = false;
    bool m_printing = false;
    QList<PosSaleModel> m_navigableSales;
    std::optional<int> m_currentIndex;
};
