#pragma once
// How the printed sale receipt of one business location looks: a logo, header and footer
// texts and the switches of the receipt's sections. The reader never fails: every value
// that is missing or of the wrong kind takes its default.
#include "kit/json.h"

#include <QString>
#include <QStringList>
#include <optional>

struct PosInvoiceLayoutModel {
    qint64 id = 0;
    QString name = QStringLiteral("Default");
    std::optional<QString> logo;
    bool showLogo = false;
    std::optional<QString> headerText;
    std::optional<QString> footerText;
    std::optional<QString> footerTextPlain;
    bool showBusinessName = true;
    bool showLocationName = true;
    bool showMobileNumber = false;
    bool showAlternateNumber = false;
    bool showEmail = false;
    bool showCustomer = true;
    bool showTax1 = true;
    bool showPayments = true;
    // The five line-item switches travel under `invoice_layout_settings`.
    bool showSku = false;
    bool showBrand = false;
    bool showCatCode = false;
    bool showImage = false;
    bool showExpiry = false;
    bool showQr = false;
    QStringList qrCodeFields;

    // Reads the object under "data" when that is an object, else the given object.
    static PosInvoiceLayoutModel fromJson(const kit::Json &json);
    // Every field; the line-item switches as the texts "1" and "0".
    kit::Json toJson() const;

    // The layout flag rule: null or absent gives `fallback`; a boolean itself; an integer
    // true exactly for 1; a text true for "1" or "true" in any case; anything else (a real
    // number, a list, an object) gives `fallback`.
    static bool flag(const kit::Json &value, bool fallback);

    bool operator==(const PosInvoiceLayoutModel &) const = default;
};
