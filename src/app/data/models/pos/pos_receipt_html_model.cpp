/*
 * Turns one receipt reply into a value and writes it back as JSON. Reading first picks the object
 * that holds the fields, then takes each of them from it inside guardRead, which gives the
 * finished model or none. Writing puts the fields at the top level with the two ids beside them;
 * fromJson ignores those ids, so a caller that reads a written receipt back must pass them again.
 */
#include "app/data/models/pos/pos_receipt_html_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosReceiptHtmlModel> PosReceiptHtmlModel::fromJson(const kit::Json &json, qint64 saleId, qint64 locationId,
                                                                 QString *error)
{
    return pos::guardRead<PosReceiptHtmlModel>(json, error, [&] {
        using namespace pos;
        const Json &data = objectOrNull(at(json, "data"), "data");
        // A null `data` counts as none: {"invoice_no": "A1"} and {"data": {"invoice_no": "A1"}}
        // read alike.
        const Json &source = data.is_null() ? json : data;
        PosReceiptHtmlModel m;
        m.htmlContent = strictTextOr(at(source, "html_content"), "html_content", QString());
        m.design = strictText(at(source, "design"), "design");
        m.qrCode = qrPayload(source);
        m.invoiceNo = strictTextOr(at(source, "invoice_no"), "invoice_no", QString());
        const std::optional<QString> date = strictText(at(source, "invoice_date"), "invoice_date");
        m.invoiceDate = date ? parseDateTime(*date) : std::nullopt;
        m.saleId = saleId;
        m.locationId = locationId;
        return m;
    });
}

kit::Json PosReceiptHtmlModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["html_content"] = pos::toJson(htmlContent);
    j["design"] = pos::toJson(design);
    j["qr_code"] = pos::toJson(qrCode);
    j["invoice_no"] = pos::toJson(invoiceNo);
    j["invoice_date"] = pos::toJson(invoiceDate);
    j["sale_id"] = saleId;
    j["location_id"] = locationId;
    return j;
}
