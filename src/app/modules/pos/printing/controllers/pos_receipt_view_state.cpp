/*
 * Turns one past sale into the map of display-ready values that the receipt screen draws. The
 * constructor forwards change signals from the sale controller's history and printing parts as
 * contentChanged. On each read, content() gathers their current state into PosReceiptSources and
 * passes it with the selected sale to the static build(), which works from its arguments and the
 * helpers. load() asks the history for what the route's sale still needs, and print() hands the
 * route's id to the printing part. The sale controller is held weakly, so it is checked for null
 * before use.
 */
#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/bidi_text.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/server_url.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/printing/utils/print_format.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/shared/widgets/qr_image_provider.h"
#include "kit/decimal.h"

#include <QUrl>

namespace {

// The amounts on the screen and those in the fallback QR text share this form, so they read the
// same.
QString money(double value) { return numbers::fixed2(value); }

// An absent text and an empty one count the same, so neither produces a row, a note or a stray
// separator.
bool present(const std::optional<QString> &text) { return text && !text->isEmpty(); }

// The label is a key; valueIsKey marks a value that is one too, as the status and payment status
// are, unlike a name or a number.
QVariantMap row(const QString &label, const QString &value, bool valueIsKey = false)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("valueIsKey"), valueIsKey}};
}

// The first present QR text of the receipt data: `zatca_qr`, `qr_code`, `qr_code_text`, then
// `qr_code` inside `zatca_document`.
std::optional<QString> receiptQr(const kit::Json &map)
{
    // Present means not null here: the first such key ends the search, so the order of this list
    // is the order of priority.
    for (const char *key : {"zatca_qr", "qr_code", "qr_code_text"}) {
        const kit::Json &value = pos::at(map, key);
        if (!value.is_null())
            return pos::textForm(value);
    }
    const kit::Json &document = pos::at(map, "zatca_document");
    if (document.is_object() && !pos::at(document, "qr_code").is_null())
        return pos::textForm(pos::at(document, "qr_code"));
    return std::nullopt;
}

} // namespace

PosReceiptViewState::PosReceiptViewState(QString routeId, kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_routeId(std::move(routeId)), m_sale(container.find<PosSaleController>())
{
    if (!m_sale)
        return;
    // hasSale, status and content share contentChanged as their notify signal, so a change in one
    // of these sources, or in the three printing ones below, makes bindings read them again.
    for (auto signal : {&PosHistoryLogic::selectedSaleChanged, &PosHistoryLogic::saleDetailsStatusChanged, &PosHistoryLogic::receiptChanged})
        connect(m_sale->history(), signal, this, &PosReceiptViewState::contentChanged);
    connect(m_sale->printing(), &PosPrintLogic::invoiceLayoutChanged, this, &PosReceiptViewState::contentChanged);
    connect(m_sale->printing(), &PosPrintLogic::localLogoPathChanged, this, &PosReceiptViewState::contentChanged);
    connect(m_sale->printing(), &PosPrintLogic::localFooterTextChanged, this, &PosReceiptViewState::contentChanged);
}

// The id is also kept as text in m_routeId, because load() compares it with the receipt data's id
// in text form.
std::optional<qint64> PosReceiptViewState::routeSaleId() const { return pos::parseInteger(m_routeId); }

// content() relies on this test before it dereferences the selected sale.
bool PosReceiptViewState::hasSale() const { return m_sale && m_sale->history()->selectedSale().has_value(); }

StatusRequest PosReceiptViewState::status() const { return m_sale ? m_sale->history()->saleDetailsStatus() : StatusRequest::none; }

QVariantMap PosReceiptViewState::content() const
{
    if (!hasSale())
        return {};
    PosReceiptSources sources;
    sources.receiptMap = m_sale->history()->receiptData();
    sources.layout = m_sale->printing()->invoiceLayout();
    sources.localLogoPath = m_sale->printing()->localLogoPath();
    sources.localFooterText = m_sale->printing()->localFooterText();
    // Path and query are cut off so that a logo path is joined to the server's root and not to the
    // API's path. A setting that has no host gives an empty base.
    const QUrl base(AppSettings::instance().value(AppSettings::ApiBaseUrl).trimmed());
    sources.serverBase = base.isValid() && !base.host().isEmpty() ? base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString() : QString();
    return build(*m_sale->history()->selectedSale(), sources);
}

void PosReceiptViewState::load()
{
    const std::optional<qint64> id = routeSaleId();
    if (!id || !m_sale)
        return;
    const std::optional<PosSaleModel> &selected = m_sale->history()->selectedSale();
    // The screen calls load() after each build, so without this test each rebuild would request a
    // sale that is already held.
    if (!selected || selected->id != *id)
        m_sale->history()->loadSaleDetails(int(*id));
    const std::optional<kit::Json> &receipt = m_sale->history()->receiptData();
    // The id inside the receipt JSON may be a number or a string, so both sides are compared as
    // text.
    if (!receipt || pos::textForm(pos::at(*receipt, "id")) != m_routeId)
        m_sale->history()->loadReceipt(int(*id));
    // 0 stands for no known location and skips the layout. The sale's own location wins over the
    // cashier's: a sale made at location 7 gets the layout of 7 even while the cashier works at 3.
    qint64 locationId = 0;
    if (selected && selected->location)
        locationId = selected->location->id;
    else if (m_container.isRegistered<PosController>())
        locationId = m_container.find<PosController>()->locationId();
    if (locationId != 0)
        m_sale->history()->loadInvoiceLayout(int(locationId));
}

void PosReceiptViewState::print()
{
    const std::optional<qint64> id = routeSaleId();
    if (!id || !m_sale)
        return;
    // The route's id is passed, not the sale held by the history, so printing does not depend on
    // the details having been loaded.
    m_sale->printing()->printCashierReceiptManual(*id);
}

void PosReceiptViewState::share()
{
    feedback::infoSnackbar(feedback::translate(QStringLiteral("info")), feedback::translate(QStringLiteral("share_feature_coming_soon")));
}

// The receipt data is consulted only when the sale has no code at all; a code that is present but
// empty goes straight to the fallback text. For invoice INV-12 with a total of 115 and tax of 15,
// that text is INV-12, the date, 115.00 and 15.00, joined by bars.
QString PosReceiptViewState::qrPayload(const PosSaleModel &sale, const std::optional<kit::Json> &receiptMap, bool *fallback)
{
    std::optional<QString> payload = sale.qrCode;
    if (!payload && receiptMap)
        payload = receiptQr(*receiptMap);
    const bool useFallback = !payload || payload->isEmpty();
    // The flag is written before either return, so the caller gets it in both cases; null means
    // the caller does not need it.
    if (fallback)
        *fallback = useFallback;
    if (!useFallback)
        return *payload;
    return QStringList{sale.invoiceNo, sale.transactionDate.toString(QStringLiteral("yyyy-MM-dd")), money(sale.finalTotal),
                       money(sale.taxAmount)}
        .join(QLatin1Char('|'));
}

QVariantMap PosReceiptViewState::build(const PosSaleModel &sale, const PosReceiptSources &sources)
{
    QVariantMap out;
    // Header.
    QString logo;
    bool logoIsLocal = false;
    // A local logo file takes priority and becomes a file URL. Otherwise the business's logo is
    // joined to the server base, and if the result is still no web address the source stays empty.
    if (!sources.localLogoPath.isEmpty()) {
        logo = QUrl::fromLocalFile(sources.localLogoPath).toString();
        logoIsLocal = true;
    } else if (sale.business && present(sale.business->logo)) {
        const QString address = server_url::join(*sale.business->logo, sources.serverBase);
        // Only web addresses reach the network.
        if (server_url::isWebAddress(address))
            logo = address;
    }
    out[QStringLiteral("logoSource")] = logo;
    out[QStringLiteral("logoIsLocal")] = logoIsLocal;
    out[QStringLiteral("businessName")] = sale.business ? sale.business->name : QStringLiteral("متجر");
    const QString locationName = sale.location ? sale.location->name : QString();
    out[QStringLiteral("locationName")] = locationName;
    QStringList place;
    if (sale.location) {
        // City comes before landmark, and a missing part is left out before the join, so a lone
        // city gets no trailing comma.
        for (const std::optional<QString> &part : {sale.location->city, sale.location->landmark})
            if (present(part))
                place << *part;
    }
    out[QStringLiteral("cityLine")] = place.join(QStringLiteral(", "));
    out[QStringLiteral("phone")] = sale.location ? sale.location->mobile.value_or(QString()) : QString();
    out[QStringLiteral("taxNumber")] = sale.business ? sale.business->taxNumber1.value_or(QString()) : QString();

    // Particulars.
    QVariantList particulars;
    // A sale without a number shows "#" so that the row is not blank. The date is marked left to
    // right to keep its parts in order inside right-to-left text.
    particulars << row(QStringLiteral("invoice_no"), sale.invoiceNo.isEmpty() ? QStringLiteral("#") : sale.invoiceNo)
                << row(QStringLiteral("date"), bidi::leftToRight(pos::dateTimeText(sale.transactionDate)))
                << row(QStringLiteral("status"), sale.status, true) << row(QStringLiteral("payment_status"), sale.paymentStatus, true);
    // The creator goes before the service staff, whose name is used only when the sale has no
    // creator. An empty name drops the row.
    const QString cashier = sale.createdBy ? sale.createdBy->name : sale.serviceStaff ? sale.serviceStaff->fullName : QString();
    if (!cashier.isEmpty())
        particulars << row(QStringLiteral("cashier"), cashier);
    out[QStringLiteral("particulars")] = particulars;

    QVariantList customer;
    // The generic walk-in contact gets no customer section. The name is lowered first, so "Walk-In
    // Customer" is recognised too.
    if (sale.contact && sale.contact->name.toLower() != QLatin1String("walk-in customer")) {
        customer << row(QStringLiteral("name"), sale.contact->name);
        if (present(sale.contact->mobile))
            customer << row(QStringLiteral("phone"), *sale.contact->mobile);
        if (present(sale.contact->taxNumber))
            customer << row(QStringLiteral("tax_number"), *sale.contact->taxNumber);
    }
    out[QStringLiteral("customer")] = customer;
    QStringList notes;
    for (const std::optional<QString> &note : {sale.invoiceNote, sale.additionalNotes})
        if (present(note))
            notes << *note;
    out[QStringLiteral("notes")] = notes;

    // Lines.
    QVariantList lines;
    // Summed as decimals because doubles drift: 0.1 + 0.2 gives 0.30000000000000004 in binary
    // floating point.
    kit::Decimal quantitySum;
    for (const PosSaleLineModel &line : sale.sellLines) {
        QString name = line.product.name;
        // A variation named "DUMMY" adds nothing to the name, while "Shirt" with variation "Large"
        // reads "Shirt - Large".
        if (line.variation && line.variation->name != QLatin1String("DUMMY"))
            name += QStringLiteral(" - ") + line.variation->name;
        // The total is worked out from the quantity and the price including tax, as it is for the
        // add-ons below, and not read from the line.
        QVariantMap item{{QStringLiteral("name"), name},
                         {QStringLiteral("qty"), PrintFormat::quantity(line.quantity)},
                         {QStringLiteral("unit"), line.product.unit.value_or(QString())},
                         {QStringLiteral("price"), money(line.unitPriceIncTax)},
                         {QStringLiteral("total"), money(PrintFormat::lineAmount(line.quantity, line.unitPriceIncTax))}};
        if (line.product.sku)
            item[QStringLiteral("sku")] = *line.product.sku;
        // The add-ons sold with the line, each under it with its own amount, so the lines add
        // up to the subtotal.
        QVariantList addOns;
        for (const PosSaleLineModifierModel &addOn : line.modifiers)
            addOns << QVariantMap{{QStringLiteral("name"), addOn.name},
                                  {QStringLiteral("qty"), PrintFormat::quantity(addOn.quantity)},
                                  {QStringLiteral("price"), money(addOn.unitPriceIncTax)},
                                  {QStringLiteral("total"), money(PrintFormat::lineAmount(addOn.quantity, addOn.unitPriceIncTax))}};
        item[QStringLiteral("addOns")] = addOns;
        lines << item;
        quantitySum += kit::Decimal::fromDouble(line.quantity);
    }
    out[QStringLiteral("lines")] = lines;

    // Totals.
    const PosSaleModel::TotalsBlock block = sale.totalsBlock();
    out[QStringLiteral("subTotal")] = money(block.beforeTax);
    // The discount is held as a positive amount and gets its minus sign only for display. Here, as
    // for tax and shipping, the key is missing unless the amount is above zero, so the view has to
    // test for it.
    if (block.discount > 0)
        out[QStringLiteral("discount")] = numbers::withSign(QStringLiteral("-"), money(block.discount));
    if (block.tax > 0)
        out[QStringLiteral("tax")] = money(block.tax);
    if (block.shipping > 0)
        out[QStringLiteral("shipping")] = money(block.shipping);
    out[QStringLiteral("total")] = money(block.total);
    // Counts lines, not pieces: lines of 2 and 3 give an itemsCount of 2 and a totalQty of 5.
    // Add-ons enter neither figure.
    out[QStringLiteral("itemsCount")] = int(sale.sellLines.size());
    // The quantities as the cart kept them, summed exactly: 0.125 + 2.5 + 1 is 3.625, as on paper.
    out[QStringLiteral("totalQty")] = PrintFormat::quantity(quantitySum.toDouble());

    QVariantList payments;
    for (const PosPaymentModel &payment : sale.paymentLines) {
        // A return takes the label "return" and moves its method into the suffix: 5 given back in
        // "cash" has the suffix " (cash)" and a negative amount.
        payments << QVariantMap{{QStringLiteral("label"), payment.isReturn ? QStringLiteral("return") : payment.method},
                                {QStringLiteral("suffix"), payment.isReturn ? QStringLiteral(" (") + payment.method + QLatin1Char(')') : QString()},
                                {QStringLiteral("amount"), payment.isReturn ? numbers::withSign(QStringLiteral("-"), money(payment.amount)) : money(payment.amount)},
                                {QStringLiteral("isReturn"), payment.isReturn}};
    }
    out[QStringLiteral("payments")] = payments;

    // Footer.
    out[QStringLiteral("footerText")] = sources.localFooterText;
    // The code is shown until a layout says otherwise, so a receipt without a loaded layout still
    // carries it.
    const bool showQr = !sources.layout || sources.layout->showQr;
    out[QStringLiteral("showQr")] = showQr;
    bool fallback = false;
    const QString payload = qrPayload(sale, sources.receiptMap, &fallback);
    // With the code switched off, the source and caption stay in the map as empty strings, so the
    // view can read them without a test.
    out[QStringLiteral("qrSource")] = showQr ? QrImageProvider::sourceFor(payload) : QString();
    out[QStringLiteral("qrCaption")] = showQr && fallback ? sale.invoiceNo : QString();
    return out;
}
