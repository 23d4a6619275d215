/*
 * Holds the print settings of the sale screen and keeps them in step between memory, the local
 * stores and the server. loadPrintSettings fills the properties from local storage first and then
 * lets the server decide the receipt template; updatePrintSetting carries a change the other way.
 * Printers are looked up by id in the saved list, and the current cashier and kitchen ids are read
 * afresh from the registry before use. The two test prints rely on that lookup and report their
 * outcome to the user. The services come from a container and may be absent, so each use checks
 * for null.
 */
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/receipt_escpos_builder.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "kit/clock.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcPrintLogic, "qalvorin.pos.print_logic")
Q_LOGGING_CATEGORY(lcUltraFastPrint, "qalvorin.pos.ultra_fast_print")

using namespace print_logic;

namespace {

// These texts serve both as names in the preferences and, through updatePrintSetting, as field
// names sent to the server, so changing one would lose the stored value and alter the request.
const QString kPrintingModeKey = QStringLiteral("pos_printing_mode");
const QString kEnableKotKey = QStringLiteral("pos_enable_kot");
const QString kDirectPrintKey = QStringLiteral("pos_direct_print");
const QString kKitchenModeKey = QStringLiteral("pos_kitchen_mode");
const QString kAutoPrintKey = QStringLiteral("pos_auto_print_after_sale");
const QString kReceiptTemplateKey = QStringLiteral("pos_receipt_template");

QString normalisedTemplate(const QString &value)
{
    // Exact, case-sensitive match: "arabic_english" is kept, and everything else, including an
    // empty text, becomes "arabic".
    return value == QLatin1String("arabic_english") ? value : QStringLiteral("arabic");
}

} // namespace

PosPrintLogic::PosPrintLogic(kit::Container &container, SaleAccess sale, QObject *parent)
    : QObject(parent), m_container(container), m_sale(std::move(sale))
{
}

PosPrintLogic::~PosPrintLogic() = default;

// ---- state -----------------------------------------------------------------------------------

PosPrinterStorage *PosPrintLogic::storage() const
{
    // Created on first use and kept. While the preferences are unavailable the answer is null and
    // nothing is remembered, so a later call tries again. The pointer leads into this object and
    // must not outlive it.
    if (!m_printerStorage) {
        kit::PreferencesStore *prefs = MyServices::preferences();
        if (!prefs)
            return nullptr;
        m_printerStorage.emplace(*prefs);
    }
    return &*m_printerStorage;
}

// The sale callbacks are optional: an unset one gives an empty list here and nullopt in the two
// functions below.
QList<PosCartLine> PosPrintLogic::printableCartLines() const { return m_sale.cartLines ? m_sale.cartLines() : QList<PosCartLine>(); }
std::optional<QString> PosPrintLogic::selectedTableName() const { return m_sale.tableName ? m_sale.tableName() : std::nullopt; }
std::optional<QString> PosPrintLogic::selectedWaiterName() const { return m_sale.waiterName ? m_sale.waiterName() : std::nullopt; }

// Looked up on every call and not stored, so a controller registered after this object was built
// is still found.
PosController *PosPrintLogic::posContext() const { return m_container.find<PosController>(); }
KotPrintingService *PosPrintLogic::kotService() const { return m_container.find<KotPrintingService>(); }

qint64 PosPrintLogic::contextLocationId() const
{
    PosController *context = posContext();
    // Without a controller the location is 0.
    return context ? context->locationId() : 0;
}

QString PosPrintLogic::logoCacheKey(const QString &url, int paperWidth)
{
    // For "a.png" and paper 80 the key is "network:a.png|paper:80", so the same logo prepared for
    // two paper sizes takes two entries.
    return QStringLiteral("network:") + url + QStringLiteral("|paper:") + QString::number(paperWidth);
}

QList<PosCartLine> PosPrintLogic::snapshotCart(const QList<PosCartLine> &lines)
{
    QList<PosCartLine> copies;
    copies.reserve(lines.size());
    // Builds a new line from each one's values, since copying the list alone would copy only the
    // handles to the cart's lines. The discount is passed separately, so the price given must be
    // the one before discount, or it would be taken off twice.
    for (const PosCartLine &line : lines)
        copies << PosCartLinesModel::makeLine(line->product(), line->unitPriceBeforeDiscount(), line->quantity(),
                                              line->lineDiscountAmount(), line->modifiers());
    return copies;
}

void PosPrintLogic::setLastPrintSnapshot(PrintSnapshot snapshot)
{
    m_lastPrintSnapshot = std::move(snapshot);
    // Emitted on every call, without comparing the new snapshot with the old one.
    Q_EMIT lastPrintSnapshotChanged();
}

void PosPrintLogic::setInvoiceLayoutValue(std::optional<PosInvoiceLayoutModel> layout)
{
    m_invoiceLayout = std::move(layout);
    Q_EMIT invoiceLayoutChanged();
}

// These setters change only the property in memory. Saving is left to updatePrintSetting,
// storeRegistryText and changeThermalReceiptType, so loading settings through them does not write
// back to storage.
void PosPrintLogic::setPrintingMode(const QString &v) { kit::assign(this, m_printingMode, v, &PosPrintLogic::printingModeChanged); }
void PosPrintLogic::setKotEnabled(bool v) { kit::assign(this, m_kotEnabled, v, &PosPrintLogic::kotEnabledChanged); }
void PosPrintLogic::setDirectPrintEnabled(bool v) { kit::assign(this, m_directPrintEnabled, v, &PosPrintLogic::directPrintEnabledChanged); }
void PosPrintLogic::setKitchenMode(const QString &v) { kit::assign(this, m_kitchenMode, v, &PosPrintLogic::kitchenModeChanged); }
void PosPrintLogic::setAutoPrintAfterSale(bool v) { kit::assign(this, m_autoPrintAfterSale, v, &PosPrintLogic::autoPrintAfterSaleChanged); }
void PosPrintLogic::setThermalReceiptTypeValue(const QString &v) { kit::assign(this, m_thermalReceiptType, v, &PosPrintLogic::thermalReceiptTypeChanged); }
void PosPrintLogic::setReceiptTemplate(const QString &v) { kit::assign(this, m_receiptTemplate, v, &PosPrintLogic::receiptTemplateChanged); }
void PosPrintLogic::setCashierPrinterId(const QString &v) { kit::assign(this, m_cashierPrinterId, v, &PosPrintLogic::cashierPrinterIdChanged); }
void PosPrintLogic::setWaiterPrinterId(const QString &v) { kit::assign(this, m_waiterPrinterId, v, &PosPrintLogic::waiterPrinterIdChanged); }
void PosPrintLogic::setKitchenDefaultPrinterId(const QString &v)
{
    kit::assign(this, m_kitchenDefaultPrinterId, v, &PosPrintLogic::kitchenDefaultPrinterIdChanged);
}
void PosPrintLogic::setLocalLogoPath(const QString &v) { kit::assign(this, m_localLogoPath, v, &PosPrintLogic::localLogoPathChanged); }
void PosPrintLogic::setLocalFooterText(const QString &v) { kit::assign(this, m_localFooterText, v, &PosPrintLogic::localFooterTextChanged); }
void PosPrintLogic::setIsKotPrinting(bool v) { kit::assign(this, m_isKotPrinting, v, &PosPrintLogic::isKotPrintingChanged); }
void PosPrintLogic::setIsTestingKot(bool v) { kit::assign(this, m_isTestingKot, v, &PosPrintLogic::isTestingKotChanged); }
void PosPrintLogic::setIsTestingCashier(bool v) { kit::assign(this, m_isTestingCashier, v, &PosPrintLogic::isTestingCashierChanged); }

// ---- start-up ----------------------------------------------------------------------------------

QCoro::Task<void> PosPrintLogic::loadPrintSettings()
{
    QPointer<PosPrintLogic> self(this);
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (prefs) {
        // A key never stored takes its default: one ticket printer for cashier and waiter, kitchen
        // tickets on, direct printing off.
        setPrintingMode(prefs->getString(kPrintingModeKey).value_or(QStringLiteral("cashier_and_waiter_same")));
        setKotEnabled(prefs->getBool(kEnableKotKey).value_or(true));
        setDirectPrintEnabled(prefs->getBool(kDirectPrintKey).value_or(false));
    }
    // These values live in the printer registry and not under the plain preference keys. Without a
    // registry the properties keep what they had.
    if (PosPrinterStorage *registry = storage()) {
        setKitchenMode(registry->loadKitchenMode());
        setAutoPrintAfterSale(registry->loadAutoPrintAfterSale());
        setThermalReceiptTypeValue(registry->loadThermalReceiptType());
        setCashierPrinterId(registry->loadCashierPrinterId());
        setWaiterPrinterId(registry->loadWaiterPrinterId());
        setKitchenDefaultPrinterId(registry->loadKitchenDefaultPrinterId());
        setLocalLogoPath(registry->loadLocalLogoPath());
        setLocalFooterText(registry->loadLocalFooterText());
    }
    // The stored template is set before the network wait, so it is already in use while the server
    // is asked and remains if the server cannot answer.
    if (prefs)
        setReceiptTemplate(prefs->getString(kReceiptTemplateKey).value_or(QStringLiteral("arabic")));

    try {
        const JsonResult result = co_await PosApiService::getSettings();
        if (!self)
            co_return;
        if (result.isFailure()) {
            say(QStringLiteral("⚠️ Failed to load POS settings from API: ") + statusText(result.failure()));
        } else {
            const kit::Json &reply = result.value();
            // A named object, because the references data and settings below may be bound to it
            // and need it to live as long as they do.
            const kit::Json empty = kit::Json::object();
            // Missing or null data counts as an empty object, and so does missing or null
            // pos_settings below. A value of another kind throws, which is logged and leaves the
            // stored template in force.
            const kit::Json &data = reply.is_object() && reply.contains("data") && !reply["data"].is_null() ? reply["data"] : empty;
            if (!data.is_object())
                throw std::runtime_error("data is not an object");
            const kit::Json &settings = data.contains("pos_settings") && !data["pos_settings"].is_null() ? data["pos_settings"] : empty;
            if (!settings.is_object())
                throw std::runtime_error("pos_settings is not an object");
            QString value;
            if (settings.contains("pos_receipt_template") && !settings["pos_receipt_template"].is_null())
                value = pos::textForm(settings["pos_receipt_template"]);
            // A successful reply without a template gives an empty text, hence "arabic", and this
            // replaces the local choice. A reply of " arabic_english " is trimmed and kept.
            const QString chosen = normalisedTemplate(value.trimmed());
            setReceiptTemplate(chosen);
            // Saved so that the next start shows the server's choice before it is asked again.
            if (prefs)
                prefs->setString(kReceiptTemplateKey, chosen);
        }
    } catch (...) {
        // The request may throw after the logic is gone, and the last line of this function reads
        // a member.
        if (!self)
            co_return;
        say(QStringLiteral("❌ Error loading receipt template from API: ") + errorText(std::current_exception()));
    }
    say(QStringLiteral("🧾 Receipt template loaded: ") + m_receiptTemplate);
}

void PosPrintLogic::closePrinting() {}

// ---- roles ---------------------------------------------------------------------------------------

QList<SavedPrinter> PosPrintLogic::savedPrinters() const
{
    PosPrinterStorage *registry = storage();
    return registry ? registry->loadPrinters() : QList<SavedPrinter>();
}

QString PosPrintLogic::currentCashierPrinterId() const
{
    PosPrinterStorage *registry = storage();
    return registry ? registry->loadCashierPrinterId() : QString();
}

QString PosPrintLogic::currentKitchenPrinterId() const
{
    PosPrinterStorage *registry = storage();
    return registry ? registry->loadKitchenDefaultPrinterId() : QString();
}

std::optional<SavedPrinter> PosPrintLogic::resolvePrinterById(const QString &id) const
{
    // A blank id means no printer chosen. The trimmed text serves only this test; the comparison
    // below uses the id as given, so " 5" does not match "5". If two printers share an id, the
    // first one wins.
    if (id.trimmed().isEmpty())
        return std::nullopt;
    for (const SavedPrinter &printer : savedPrinters())
        if (printer.id == id)
            return printer;
    return std::nullopt;
}

std::optional<SavedPrinter> PosPrintLogic::resolveCurrentCashierPrinter()
{
    // The registry decides, not the member: the property is refreshed from it first, so the screen
    // and the printer used agree. An id whose printer was removed from the list gives nullopt, and
    // callers ask the user to select one.
    const QString id = currentCashierPrinterId();
    setCashierPrinterId(id);
    return resolvePrinterById(id);
}

std::optional<SavedPrinter> PosPrintLogic::resolveCurrentKitchenPrinter()
{
    const QString id = currentKitchenPrinterId();
    setKitchenDefaultPrinterId(id);
    return resolvePrinterById(id);
}

// ---- settings screen -------------------------------------------------------------------------------

bool PosPrintLogic::storeRegistryText(const QString &name, const QString &value)
{
    // The settings kept in the registry only: their observable and their registry setter.
    struct RegistryText {
        QLatin1String name;
        void (PosPrintLogic::*observable)(const QString &);
        bool (PosPrinterStorage::*store)(const QString &);
    };
    // Each row ties a setting's name to the setter of its property and the setter of its stored
    // value. A further setting of this kind needs only a new row here, plus its line in
    // loadPrintSettings to be read back.
    static const RegistryText texts[] = {
        {QLatin1String("pos_cashier_printer_id"), &PosPrintLogic::setCashierPrinterId, &PosPrinterStorage::setCashierPrinterId},
        {QLatin1String("pos_waiter_printer_id"), &PosPrintLogic::setWaiterPrinterId, &PosPrinterStorage::setWaiterPrinterId},
        {QLatin1String("pos_kitchen_default_printer_id"), &PosPrintLogic::setKitchenDefaultPrinterId,
         &PosPrinterStorage::setKitchenDefaultPrinterId},
        {QLatin1String("pos_local_logo_path"), &PosPrintLogic::setLocalLogoPath, &PosPrinterStorage::setLocalLogoPath},
        {QLatin1String("pos_local_footer_text"), &PosPrintLogic::setLocalFooterText, &PosPrinterStorage::setLocalFooterText},
    };
    for (const RegistryText &text : texts) {
        if (name != text.name)
            continue;
        (this->*text.observable)(value);
        // Without a registry the property still changes, but only for this session.
        if (PosPrinterStorage *registry = storage())
            (registry->*text.store)(value);
        // True means the name belongs to this table, not that the value was saved.
        return true;
    }
    return false;
}

QCoro::Task<void> PosPrintLogic::updatePrintSetting(QString name, QVariant value)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    PosPrinterStorage *registry = storage();
    const std::string key = name.toStdString();

    // The stored type decides, not what the value could convert to: a number 1 is not taken as a
    // flag and falls through to the text branches.
    if (value.typeId() == QMetaType::Bool) {
        const bool flag = value.toBool();
        // Any flag is saved and sent under its own name, even one with no property here.
        if (prefs)
            prefs->setBool(name, flag);
        if (name == kEnableKotKey) {
            setKotEnabled(flag);
        } else if (name == kDirectPrintKey) {
            setDirectPrintEnabled(flag);
        } else if (name == kAutoPrintKey) {
            setAutoPrintAfterSale(flag);
            // Stored a second time in the registry, because loadPrintSettings reads this setting
            // from there.
            if (registry)
                registry->setAutoPrintAfterSale(flag);
        }
        kit::Json body = kit::Json::object();
        body[key] = flag;
        try {
            // The local change is already made, so an exception here is only logged and undoes
            // nothing. No member is used after this wait, so no QPointer guard is needed.
            co_await PosApiService::updateSettings(body);
        } catch (...) {
            say(QStringLiteral("❌ Error syncing bool print setting to API: ") + errorText(std::current_exception()));
        }
        co_return;
    }
    // An absent value stores the empty text.
    if (storeRegistryText(name, value.toString()))
        co_return;
    // The registry texts have returned above, so printer ids, logo path and footer text are never
    // sent to the server. What is left must be a real text; an absent value or a number under
    // another name is dropped.
    if (value.typeId() != QMetaType::QString)
        co_return;

    const QString text = value.toString();
    if (prefs)
        prefs->setString(name, text);
    kit::Json body = kit::Json::object();
    body[key] = text.toStdString();
    if (name == kPrintingModeKey) {
        setPrintingMode(text);
    } else if (name == kKitchenModeKey) {
        setKitchenMode(text);
        if (registry)
            registry->setKitchenMode(text);
    } else if (name == kReceiptTemplateKey) {
        setReceiptTemplate(normalisedTemplate(text));
        // Overwrites the raw text saved above with the accepted one. For "english" the property,
        // the preferences and the request body all end up as "arabic".
        if (prefs)
            prefs->setString(kReceiptTemplateKey, m_receiptTemplate);
        body[key] = m_receiptTemplate.toStdString();
    }
    try {
        co_await PosApiService::updateSettings(body);
    } catch (...) {
        say(QStringLiteral("❌ Error syncing string print setting to API: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> PosPrintLogic::changeThermalReceiptType(QString type)
{
    // The exact text "native" makes the cashier chain start with the full receipt; any other text
    // makes it start with the server's HTML.
    setThermalReceiptTypeValue(type);
    if (PosPrinterStorage *registry = storage())
        registry->setThermalReceiptType(type);
    say(QStringLiteral("✅ Thermal receipt type changed to: ") + type);
    // There is nothing to wait for; this statement is what makes the function a coroutine, so the
    // task it returns is already finished.
    co_return;
}

QCoro::Task<void> PosPrintLogic::testCashierPrinting()
{
    QPointer<PosPrintLogic> self(this);
    // Set before the try and cleared after it. The catch swallows every exception, so the flag is
    // cleared on each path on which the logic still exists.
    setIsTestingCashier(true);
    try {
        const std::optional<SavedPrinter> printer = resolveCurrentCashierPrinter();
        if (!printer) {
            warn(kSelectCashierPrinter);
        } else {
            KotPrintingService *service = kotService();
            // Thrown to land in the catch below, which logs it and shows it like any other
            // printing error.
            if (!service)
                throw std::runtime_error("the print service is not registered");
            const QDateTime now = kit::Clock::instance().now();
            ReceiptPayload payload;
            payload.storeName = QStringLiteral("QALVORIN POS");
            payload.headerLine1 = QStringLiteral("TEST");
            payload.headerLine2 = QStringLiteral("0000000000");
            // The time in milliseconds makes the number differ from one test to the next.
            payload.invoiceNo = QStringLiteral("CASHIER-TEST-") + QString::number(now.toMSecsSinceEpoch());
            payload.dateTime = now;
            payload.cashierName = QStringLiteral("TEST CASHIER");
            payload.customerName = QStringLiteral("WALK-IN");
            // The sums are written by hand and must match the totals below: 1 × 10 plus 2 × 5
            // gives 20.
            payload.lines = {{QStringLiteral("Test Item 1"), 1, 10, 10}, {QStringLiteral("Test Item 2"), 2, 5, 10}};
            payload.subtotal = 20;
            payload.total = 20;
            payload.footer = QStringLiteral("--- TEST PRINT ---");
            // The only value taken from the printer, so the sample is laid out for its paper.
            payload.paperMm = printer->paperSize;
            const QByteArray bytes = ReceiptEscPosBuilder::buildReceiptBytes(payload);
            // Sends ready ESC/POS bytes, so this tests the printer itself and not the layout, logo
            // or HTML steps of a real receipt.
            co_await service->sendRawBytes(bytes, *printer);
            feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("تم اختبار طابعة الكاشير"));
        }
    } catch (...) {
        const QString error = errorText(std::current_exception());
        say(QStringLiteral("❌ testCashierPrinting error: ") + error);
        fail(QStringLiteral("printing_error"), error);
    }
    if (self)
        setIsTestingCashier(false);
}

QCoro::Task<void> PosPrintLogic::testKotPrinting()
{
    QPointer<PosPrintLogic> self(this);
    setIsTestingKot(true);
    try {
        // Reads the property, so the test is refused as soon as kitchen tickets are switched off,
        // before any printer is looked up.
        if (!m_kotEnabled) {
            warn(QStringLiteral("KOT غير مفعل من الإعدادات"));
        } else if (const std::optional<SavedPrinter> printer = resolveCurrentKitchenPrinter(); !printer) {
            // The printer declared in the condition above stays in scope for the else branch,
            // where it is known to hold a value.
            warn(kSelectKitchenPrinter);
        } else {
            KotPrintingService *service = kotService();
            if (!service)
                throw std::runtime_error("the print service is not registered");
            PosProductModel product;
            product.name = QStringLiteral("KOT TEST ITEM");
            // A made-up line with price 0 and quantity 1, passed through kitchenTicketItem so the
            // sample item is built as cart lines are. It is not added to the cart.
            const PosCartLine line = PosCartLinesModel::makeLine(product, 0, 1);
            KitchenTicketDocument params;
            params.items = {pos_print::kitchenTicketItem(*line)};
            params.tableName = QStringLiteral("TEST TABLE");
            params.title = QStringLiteral("اختبار المطبخ");
            params.waiterName = QStringLiteral("TEST WAITER");
            co_await service->printKotDirectRaster(params, *printer);
            feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("تم اختبار طباعة المطبخ"));
        }
    } catch (...) {
        const QString error = errorText(std::current_exception());
        say(QStringLiteral("❌ testKotPrinting error: ") + error);
        fail(QStringLiteral("printing_error"), error);
    }
    // The logic may have been destroyed while the ticket was printing, and the flag may then no
    // longer be written.
    if (self)
        setIsTestingKot(false);
}
