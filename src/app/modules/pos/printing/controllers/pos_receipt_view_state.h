#pragma once
// The on-screen receipt of one past sale, laid out by the program from the sale-history
// state of the cashier controller: what each section shows, and the loads the screen asks
// for each time it is built.
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/json.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// What the receipt is drawn from besides the sale.
struct PosReceiptSources {
    std::optional<kit::Json> receiptMap;
    std::optional<PosInvoiceLayoutModel> layout;
    QString localLogoPath;
    QString localFooterText;
    // The business server's origin, for logos given as paths.
    QString serverBase;
};

class PosReceiptViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the receipt route's binding")
    Q_PROPERTY(PosSaleController *sale READ sale CONSTANT)
    Q_PROPERTY(bool hasSale READ hasSale NOTIFY contentChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY contentChanged)
    // The sections (see content()).
    Q_PROPERTY(QVariantMap content READ content NOTIFY contentChanged)
public:
    // `routeId` is the ":id" of the route as text.
    PosReceiptViewState(QString routeId, kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    PosSaleController *sale() const { return m_sale; }
    bool hasSale() const;
    StatusRequest status() const;
    QVariantMap content() const;

    // After each build of the screen: the sale and its receipt data when another sale's are
    // held, and the layout of its location every time. Nothing when the id is no integer.
    Q_INVOKABLE void load();
    // Prints the receipt on the cashier printer (nothing when the id is no integer).
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();

    // The receipt's sections as the view draws them:
    //   logoSource, logoIsLocal, businessName, locationName, cityLine, phone, taxNumber;
    //   particulars [{label, value, valueIsKey}]; customer [{label, value}]; notes [text];
    //   lines [{name, sku (absent when none), qty, unit, price, total}];
    //   subTotal, discount (absent when 0), tax (absent when 0), shipping (absent when 0),
    //   total (reading subTotal - discount + tax + shipping), itemsCount, totalQty (the sum of
    //   the quantities as the paper prints it: "3.625");
    //   payments [{label, suffix, amount, isReturn}]; footerText (empty: the thank-you line);
    //   showQr, qrSource, qrCaption (the invoice number under a fallback code, else empty).
    static QVariantMap build(const PosSaleModel &sale, const PosReceiptSources &sources);
    // The QR payload: the sale's, else the receipt data's, else "invoice|date|total|tax";
    // `fallback` tells which.
    static QString qrPayload(const PosSaleModel &sale, const std::optional<kit::Json> &receiptMap, bool *fallback = nullptr);

Q_SIGNALS:
    void contentChanged();

private:
    std::optional<qint64> routeSaleId() const;

    kit::Container &m_container;
    QString m_routeId;
    QPointer<PosSaleController> m_sale;
};
