#pragma once
// The print test screen: a full receipt of an invented sale on the cashier printer, to check
// the receipt template, the paper calibration and the QR code.
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class KotPrintingService;

class PrintTestController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the print test binding")
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
public:
    // The QR text printed: a simplified tax invoice's fields (seller, VAT number, time, total
    // 115.00, VAT 15.00) in base64.
    static const QString kTestQrData;

    explicit PrintTestController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    bool isPrinting() const { return m_isPrinting; }

    // Prints the test receipt on the cashier printer; warns when none is chosen or it is no
    // longer saved. A call while one prints does nothing.
    QCoro::Task<void> printHighFidelityTest();
    Q_INVOKABLE void print() { printHighFidelityTest(); }

    // Sale 9999 "TEST-2024-001": two lines, 100 before tax, 15 tax, 115 in all, dated now.
    static PosSaleModel generateMockSale();
    static PosInvoiceLayoutModel testLayout();

Q_SIGNALS:
    void isPrintingChanged();

private:
    void setIsPrinting(bool value);

    kit::Container &m_container;
    QPointer<KotPrintingService> m_kotService;
    bool m_isPrinting = false;
};
