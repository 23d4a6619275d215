#pragma once
// The sales-invoice editor: header, customer, payment method and lines whose prices are typed
// with the 15 % VAT included. Every edit recomputes the subtotal before tax, the invoice
// discount, the tax and the total, in whole cents that add up as shown. Saves the invoice as a sale, hands it
// to the workbook writer and the print path, and fills itself from a merged scanned invoice.
#include "app/core/class/change_notice.h"
#include "app/core/class/status_request.h"
#include "app/core/services/pdf_generator_service.h"
#include "app/data/models/accounting/invoice/invoice_models.h"
#include "app/modules/invoice/controllers/invoice_item.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "kit/object_list_model.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class CrudJson;
class ExcelExportService;
class InvoiceRepository;
class PrintService;
class ShareService;

class InvoiceController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by InvoiceBinding")
    Q_PROPERTY(StatusRequestNs::StatusRequest pageStatus READ pageStatus NOTIFY pageStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest saveStatus READ saveStatus NOTIFY saveStatusChanged)
    Q_PROPERTY(QString invoiceName READ invoiceName WRITE setInvoiceName NOTIFY headerChanged)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumber WRITE setInvoiceNumber NOTIFY headerChanged)
    Q_PROPERTY(QString discount READ discountText WRITE setDiscountText NOTIFY headerChanged)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY headerChanged)
    Q_PROPERTY(QStringList contactLabels READ contactLabels NOTIFY listsChanged)
    Q_PROPERTY(QStringList productLabels READ productLabels NOTIFY listsChanged)
    Q_PROPERTY(QStringList paymentMethodNames READ paymentMethodNames NOTIFY listsChanged)
    Q_PROPERTY(int selectedCustomerIndex READ selectedCustomerIndex NOTIFY selectionChanged)
    Q_PROPERTY(int selectedPaymentMethodIndex READ selectedPaymentMethodIndex NOTIFY selectionChanged)
    Q_PROPERTY(kit::ObjectListModel *items READ itemsModel CONSTANT)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY totalsChanged)
    Q_PROPERTY(double discountAmount READ discountAmount NOTIFY totalsChanged)
    Q_PROPERTY(double taxAmount READ taxAmount NOTIFY totalsChanged)
    Q_PROPERTY(double grandTotal READ grandTotal NOTIFY totalsChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY totalsChanged)
    Q_PROPERTY(bool isBatchProcessing READ isBatchProcessing NOTIFY isBatchProcessingChanged)
    // An invoice in doubt and what became of the last save, until the user acts.
    Q_PROPERTY(ChangeNotice *saveNotice READ saveNotice CONSTANT)
public:
    static constexpr double vatRate = 0.15;

    InvoiceController(InvoiceRepository *repository, CrudJson *crudJson, ExcelExportService *excel, ShareService *share, PrintService *print,
                      QObject *parent = nullptr);
    ~InvoiceController() override;

    void onInit() override;

    StatusRequest pageStatus() const { return m_pageStatus; }
    StatusRequest saveStatus() const { return m_saveStatus; }
    QString invoiceName() const { return m_invoiceName; }
    void setInvoiceName(const QString &text);
    QString invoiceNumber() const { return m_invoiceNumber; }
    void setInvoiceNumber(const QString &text);
    QString discountText() const { return m_discountText; }
    void setDiscountText(const QString &text);
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &type);

    const QList<ContactModel> &contacts() const { return m_contacts; }
    const QList<ProductModel> &products() const { return m_products; }
    const QList<PaymentMethodModel> &paymentMethods() const { return m_paymentMethods; }
    QStringList contactLabels() const;
    QStringList productLabels() const;
    QStringList paymentMethodNames() const;
    const std::optional<ContactModel> &selectedCustomer() const { return m_selectedCustomer; }
    const std::optional<PaymentMethodModel> &selectedPaymentMethod() const { return m_selectedPaymentMethod; }
    int selectedCustomerIndex() const;
    int selectedPaymentMethodIndex() const;

    kit::ObjectListModel *itemsModel() { return &m_itemsModel; }
    const QList<InvoiceItem *> &items() const { return m_items; }
    double subtotal() const { return m_subtotal; }
    double discountAmount() const { return m_discountAmount; }
    double taxAmount() const { return m_taxAmount; }
    double grandTotal() const { return m_grandTotal; }
    // The rule of the export button: a line, a customer and a product on every line.
    bool canExport() const;

    Q_INVOKABLE void addNewItem();
    Q_INVOKABLE void removeItem(int index);
    Q_INVOKABLE void selectCustomer(int index);
    Q_INVOKABLE void selectProduct(int line, int productIndex);
    Q_INVOKABLE void selectPaymentMethod(int index);
    Q_INVOKABLE void save() { saveInvoice(); }
    ChangeNotice *saveNotice() { return &m_saveNotice; }
    Q_INVOKABLE void exportToExcel() { exportInvoiceToExcel(); }
    // 0: A4, 1: 80 mm roll, 2: 58 mm roll.
    Q_INVOKABLE void print(int format);
    Q_INVOKABLE void applyCombinedInvoice(const QVariantMap &data);
    // The "Upload Image" button: the scan controller's batch.
    Q_INVOKABLE void pickImages();
    bool isBatchProcessing() const;
    // The "Select Template" button.
    Q_INVOKABLE void showTemplateNotice();

    QCoro::Task<void> fetchInitialData();
    QCoro::Task<void> saveInvoice();
    QCoro::Task<void> exportInvoiceToExcel();
    QCoro::Task<void> exportAndPrintPdf(PdfPageFormat format);

    // The maps handed to the workbook and the print path, and the sale's body.
    kit::Json lineExportMaps() const;
    kit::Json invoiceExportMap() const;
    kit::Json printMap() const;
    kit::Json saveBody() const;
    // Why the lines or the invoice discount cannot be saved, exported or printed (a
    // translation key), or none.
    std::optional<QString> figuresRefusal() const;

Q_SIGNALS:
    void pageStatusChanged();
    void saveStatusChanged();
    void headerChanged();
    void listsChanged();
    void selectionChanged();
    void totalsChanged();
    void isBatchProcessingChanged();

private:
    void calculateFinalTotals();
    // The invoice discount with tax, in cents, off what the lines charge.
    kit::Decimal invoiceDiscountCharged(kit::Decimal charged) const;
    void setPageStatus(StatusRequest status);
    void setSaveStatus(StatusRequest status);
    InvoiceItem *makeItem();
    void clearItems();
    // The staff dashboard, when it is open, reads its figures and recent invoices again.
    void refreshDashboard();

    InvoiceRepository *m_repository;
    CrudJson *m_crudJson;
    ExcelExportService *m_excel;
    ShareService *m_share;
    PrintService *m_print;

    QString m_invoiceName;
    QString m_invoiceNumber;
    // No inputs on the screen; they stay as the editor starts them.
    QString m_sellerName = QStringLiteral("  ");
    QString m_sellerCr;
    QString m_sellerAddress = QStringLiteral("  ");
    QString m_buyerId;
    QString m_buyerAddress;
    QString m_discountText = QStringLiteral("0.00");
    QString m_discountType = QStringLiteral("fixed");
    QList<ContactModel> m_contacts;
    QList<ProductModel> m_products;
    QList<PaymentMethodModel> m_paymentMethods;
    std::optional<ContactModel> m_selectedCustomer;
    std::optional<PaymentMethodModel> m_selectedPaymentMethod;
    qint64 m_locationId = 1;
    QList<InvoiceItem *> m_items;
    kit::ObjectListModel m_itemsModel;
    double m_subtotal = 0;
    double m_discountAmount = 0;
    double m_taxAmount = 0;
    double m_grandTotal = 0;
    StatusRequest m_pageStatus = StatusRequest::loading;
    StatusRequest m_saveStatus = StatusRequest::none;
    // A scanned invoice given as the route's argument, applied once the lists have loaded.
    QVariantMap m_pendingScan;
    ChangeNotice m_saveNotice;
};
