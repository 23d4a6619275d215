/*
 * Converts a receipt layout between JSON and its struct. The reader first picks the object that
 * holds the fields, then passes each switch through flag() with that switch's own default, so bad
 * input degrades field by field. The QR switch is derived last because it depends on the field
 * list read just before it. The writer uses JSON booleans for the outer switches and texts for the
 * nested ones, and flag() understands both, so written switches can be read back.
 */
#include "app/data/models/pos/pos_invoice_layout_model.h"

#include "app/data/models/pos/pos_json.h"

bool PosInvoiceLayoutModel::flag(const kit::Json &value, bool fallback)
{
    if (value.is_null())
        return fallback;
    if (value.is_boolean())
        return value.get<bool>();
    // Integers other than 1 are false and do not use the fallback: 0 or 2 turns off a switch that
    // defaults to on.
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    if (value.is_string()) {
        const QString text = kit::fromStd(value.get<std::string>());
        // Other texts, the empty one included, are false even when the fallback is true.
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return fallback;
}

PosInvoiceLayoutModel PosInvoiceLayoutModel::fromJson(const kit::Json &json)
{
    const kit::Json &data = pos::at(json, "data");
    const kit::Json &source = data.is_object() ? data : json;
    // The spelled-out return type keeps this a reference; a plain lambda would return a copy of
    // each value.
    const auto at = [&source](std::string_view key) -> const kit::Json & { return pos::at(source, key); };

    PosInvoiceLayoutModel layout;
    // An id that is not an integer is parsed from its text form, and one that does not parse gives
    // 0.
    const kit::Json &idValue = at("id");
    if (idValue.is_number_integer())
        layout.id = idValue.get<qint64>();
    else if (!idValue.is_null())
        layout.id = pos::parseInteger(pos::textForm(idValue)).value_or(0);
    layout.name = pos::textOr(at("name"), QStringLiteral("Default"));
    layout.logo = pos::text(at("logo"));
    layout.showLogo = flag(at("show_logo"), false);
    layout.headerText = pos::text(at("header_text"));
    layout.footerText = pos::text(at("footer_text"));
    layout.footerTextPlain = pos::text(at("footer_text_plain"));
    layout.showBusinessName = flag(at("show_business_name"), true);
    layout.showLocationName = flag(at("show_location_name"), true);
    layout.showMobileNumber = flag(at("show_mobile_number"), false);
    layout.showAlternateNumber = flag(at("show_alternate_number"), false);
    layout.showEmail = flag(at("show_email"), false);
    layout.showCustomer = flag(at("show_customer"), true);
    layout.showTax1 = flag(at("show_tax_1"), true);
    layout.showPayments = flag(at("show_payments"), true);

    // Without this object the five line-item switches keep the struct's default, off.
    const kit::Json &settings = at("invoice_layout_settings");
    if (settings.is_object()) {
        layout.showSku = flag(pos::at(settings, "show_sku"), false);
        layout.showBrand = flag(pos::at(settings, "show_brand"), false);
        layout.showCatCode = flag(pos::at(settings, "show_cat_code"), false);
        layout.showImage = flag(pos::at(settings, "show_image"), false);
        layout.showExpiry = flag(pos::at(settings, "show_expiry"), false);
    }

    const kit::Json &fields = at("qr_code_fields");
    if (fields.is_array()) {
        for (const kit::Json &field : fields)
            layout.qrCodeFields << pos::textForm(field);
    }
    // A non-empty field list wins over the switch: with one field and `show_qr` "0" the code is
    // still shown. Must stay after the loop that fills the list.
    layout.showQr = !layout.qrCodeFields.isEmpty() || flag(at("show_qr"), false);
    return layout;
}

kit::Json PosInvoiceLayoutModel::toJson() const
{
    const auto oneZero = [](bool on) { return on ? "1" : "0"; };
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = kit::toStd(name);
    j["logo"] = pos::toJson(logo);
    j["show_logo"] = showLogo;
    j["header_text"] = pos::toJson(headerText);
    j["footer_text"] = pos::toJson(footerText);
    j["footer_text_plain"] = pos::toJson(footerTextPlain);
    j["show_business_name"] = showBusinessName;
    j["show_location_name"] = showLocationName;
    j["show_mobile_number"] = showMobileNumber;
    j["show_alternate_number"] = showAlternateNumber;
    j["show_email"] = showEmail;
    j["show_customer"] = showCustomer;
    j["show_tax_1"] = showTax1;
    j["show_payments"] = showPayments;
    j["show_qr"] = showQr;
    // Starts as an array so that no fields are written as [] and not as null.
    kit::Json fields = kit::Json::array();
    for (const QString &field : qrCodeFields)
        fields.push_back(kit::toStd(field));
    j["qr_code_fields"] = std::move(fields);
    kit::Json settings = kit::Json::object();
    settings["show_sku"] = oneZero(showSku);
    settings["show_brand"] = oneZero(showBrand);
    settings["show_cat_code"] = oneZero(showCatCode);
    settings["show_image"] = oneZero(showImage);
    settings["show_expiry"] = oneZero(showExpiry);
    j["invoice_layout_settings"] = std::move(settings);
    return j;
}
