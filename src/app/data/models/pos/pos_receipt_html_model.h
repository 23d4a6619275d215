#pragma once
// One sale's receipt as the business server renders it in HTML, with the invoice number,
// date and QR payload that come with it.
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct PosReceiptHtmlModel {
    QString htmlContent;
    std::optional<QString> design;
    std::optional<QString> qrCode;
    QString invoiceNo;
    std::optional<QDateTime> invoiceDate;
    qint64 saleId = 0;
    qint64 locationId = 0;

    // Reads the object under "data" when the reply has one, else the reply itself; the sale
    // and location come from the caller. `html_content`, `design`, `invoice_no` and
    // `invoice_date` must be texts when present: any other kind, or a `data` that is not an
    // object, gives none with the reason in *error. An unparsable date reads as none.
    static std::optional<PosReceiptHtmlModel> fromJson(const kit::Json &json, qint64 saleId, qint64 locationId,
                                                       QString *error = nullptr);
    kit::Json toJson() const;

    bool operator==(const PosReceiptHtmlModel &) const = default;
};
