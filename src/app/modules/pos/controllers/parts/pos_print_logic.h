#pragma once
// The printing part of the cashier controller: the print settings, the snapshot of a sale
// taken for printing, and the after-sale printing. The print engine takes over the printing
// itself; here the sale engine finds the places it calls.
#include "app/data/models/pos/pos_sale_model.h"
#include "app/modules/pos/controllers/parts/pos_cart_lines_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// What a sale's receipt prints, captured when the sale was created.
struct PrintSnapshot {
    qint64 saleId = 0;
    QString invoiceNo;
    QDateTime dateTime;
    QList<PosCartLine> lines;
    double subtotal = 0;
    double taxAmount = 0;
    double finalTotal = 0;
    double invoiceDiscountAmount = 0;
    QString paymentMethod;
    std::optional<QString> tableName;
    std::optional<QString> waiterName;
    QString locationName;
    // Printed only when not blank.
    QString orderType;
    std::optional<QString> taxNumber;
    std::optional<QString> registrationNumber;
    std::optional<QString> cashierName;
};

class PosPrintLogic : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString receiptTemplate READ receiptTemplate NOTIFY receiptTemplateChanged)
    Q_PROPERTY(QString thermalReceiptType READ thermalReceiptType NOTIFY thermalReceiptTypeChanged)
    Q_PROPERTY(bool kitchenTicketsEnabled READ kitchenTicketsEnabled NOTIFY printSettingsChanged)
    Q_PROPERTY(bool autoPrint READ autoPrint NOTIFY printSettingsChanged)
public:
    explicit PosPrintLogic(QObject *parent = nullptr);

    QString receiptTemplate() const { return m_receiptTemplate; }
    QString thermalReceiptType() const { return m_thermalReceiptType; }
    bool kitchenTicketsEnabled() const { return m_kitchenTicketsEnabled; }
    bool autoPrint() const { return m_autoPrint; }
    const std::optional<PrintSnapshot> &lastPrintSnapshot() const { return m_lastPrintSnapshot; }

    // New line objects with the same product, base price, quantity, options and discount, so
    // that later cart changes do not reach printing.
    static QList<PosCartLine> snapshotCart(const QList<PosCartLine> &lines);

    // After-sale printing of the cashier receipt, the waiter ticket and the kitchen tickets;
    // its own errors are reported there, never thrown.
    QCoro::Task<void> handlePostSalePrinting(PosSaleModel sale, PrintSnapshot snapshot);
    QCoro::Task<void> printCashierReceiptWithPreference(qint64 saleId, std::optional<PosSaleModel> sale);

Q_SIGNALS:
    void receiptTemplateChanged();
    void thermalReceiptTypeChanged();
    void printSettingsChanged();
    void lastPrintSnapshotChanged();

protected:
    void setLastPrintSnapshot(PrintSnapshot snapshot);
    // The kitchen-ticket switch ("pos_enable_kot", absent counts as on) and the auto-print
    // flag ("pos_auto_print_after_sale_v1", default on).
    QCoro::Task<void> loadPrintSettings();
    QCoro::Task<void> syncPrintersFromServer();
    QCoro::Task<void> syncPrinterSettingsFromServer(qint64 locationId);
    QCoro::Task<void> warmUpReceiptPrintData(PosSaleModel sale);
    void closePrinting();

private:
    QString m_receiptTemplate = QStringLiteral("arabic");
    QString m_thermalReceiptType = QStringLiteral("native");
    bool m_kitchenTicketsEnabled = true;
    bool m_autoPrint = true;
    std::optional<PrintSnapshot> m_lastPrintSnapshot;
};
