#pragma once
// The invoice editor's "Upload Image" button. Picking and scanning images comes with the
// invoice-scanning feature; until then the button has nothing to scan and says so. What it
// hands the editor is already fixed: the merged items with their subtotal, tax and total.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ScanInvoiceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by InvoiceBinding")
    Q_PROPERTY(bool batchBusy READ batchBusy NOTIFY batchBusyChanged)
public:
    using QObject::QObject;

    bool batchBusy() const { return m_batchBusy; }
    Q_INVOKABLE void pickMultipleImages();
    // Joins the items of the kept invoices and hands them to the registered editor.
    void processCombinedInvoice(const QVariantList &invoices);

Q_SIGNALS:
    void batchBusyChanged();

private:
    bool m_batchBusy = false;
};
