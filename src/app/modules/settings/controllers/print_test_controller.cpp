/*
 * Builds an invented sale and receipt layout in memory and sends them as one receipt to the saved
 * cashier printer. printHighFidelityTest drives it: it resolves the saved printer id to a printer,
 * makes sure of the print service, fills the receipt parameters from the two builders and the
 * preferences, and awaits the raster print. m_isPrinting marks a run in progress and turns further
 * calls away. The outcome is told through snackbars, and a failure while printing is also logged.
 */
#include "app/modules/settings/controllers/print_test_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"

#include <QDateTime>

namespace {

Q_LOGGING_CATEGORY(lcPrintTest, "qalvorin.settings.print_test")

} // namespace

const QString PrintTestController::kTestQrData =
    QStringLiteral("AQpUZXN0IFN0b3JlAg8zMTIzNDU2Nzg5MDAwMDMDFDIwMjQtMDEtMDFUMTI6MDA6MDBaBAYxMTUuMDAFBTE1LjAw");

// The service may be missing at this point; printHighFidelityTest looks again before it prints.
// The container is kept by reference for that second lookup, so it must outlive the controller.
PrintTestController::PrintTestController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_kotService(container.find<KotPrintingService>())
{
}

void PrintTestController::setIsPrinting(bool value) { kit::assign(this, m_isPrinting, value, &PrintTestController::isPrintingChanged); }

PosSaleModel PrintTestController::generateMockSale()
{
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    const kit::Json line1 = {{"id", 1},
                             {"transaction_id", 9999},
                             {"product",
                              {{"id", 1}, {"name", "منتج تجريبي 1 - Test Product 1"}, {"sku", "ST001"}, {"brand", "Test Brand"},
                               {"unit", "حبة"}, {"unit_short", "pc"}}},
                             {"quantity", 2},
                             {"quantity_returned", 0},
                             {"available_quantity", 2},
                             {"unit_price", 30},
                             {"unit_price_before_discount", 30},
                             {"unit_price_inc_tax", 34.5},
                             {"item_tax", 4.5},
                             {"line_discount_amount", 0},
                             {"line_total", 69},
                             {"modifiers", kit::Json::array()}};
    // This product carries no brand or unit, so the test also covers a line with those fields
    // absent.
    const kit::Json line2 = {{"id", 2},
                             {"transaction_id", 9999},
                             {"product", {{"id", 2}, {"name", "منتج تجريبي 2 - Test Product 2"}, {"sku", "ST002"}}},
                             {"quantity", 1},
                             {"quantity_returned", 0},
                             {"available_quantity", 1},
                             {"unit_price", 40},
                             {"unit_price_before_discount", 40},
                             {"unit_price_inc_tax", 46},
                             {"item_tax", 6},
                             {"line_discount_amount", 0},
                             {"line_total", 46},
                             {"modifiers", kit::Json::array()}};
    const kit::Json sale = {
        {"id", 9999},
        {"invoice_no", "TEST-2024-001"},
        {"status", "final"},
        {"payment_status", "paid"},
        {"transaction_date", now},
        {"created_at", now},
        {"final_total", 115},
        {"total_before_tax", 100},
        {"tax_amount", 15},
        {"discount_amount", 0},
        {"contact", {{"id", 1}, {"contact_id", "C1"}, {"name", "عميل تجريبي - Test Customer"}, {"mobile", "0500000000"}}},
        {"location",
         {{"id", 1}, {"name", "متجر التجربة - Test Store"}, {"tax_number", "312345678900003"}, {"registration_number", "1010000000"}}},
        {"sell_lines", {line1, line2}},
        {"payment_lines", kit::Json::array()},
        {"additional_notes", "ملاحظة عامة إضافية"},
        {"staff_note", "يرجى تسليم الطلب للعميل بسرعة"},
        {"invoice_note", "بضاعة مباعة لا ترد ولا تستبدل بعد 3 أيام"},
        {"is_direct_sale", true},
        {"is_suspend", false},
    };
    // When fromJson yields no sale, a default-built one takes its place, so the caller gets a sale
    // in either case.
    return PosSaleModel::fromJson(sale).value_or(PosSaleModel());
}

// show_logo is off and the QR field list is empty: the logo image and the QR text travel apart
// from the layout, in params.logo and params.qrText. The header text holds a line break, so the
// test covers a header of two lines.
PosInvoiceLayoutModel PrintTestController::testLayout()
{
    return PosInvoiceLayoutModel::fromJson({{"id", 0},
                                            {"name", "Test Layout"},
                                            {"logo", nullptr},
                                            {"show_logo", false},
                                            {"header_text", "*** فاتورة تجريبية ***\nفرع الاختبار الرئيسي"},
                                            {"footer_text", "شكراً لتجربة الطباعة الذكية"},
                                            {"footer_text_plain", nullptr},
                                            {"show_business_name", true},
                                            {"show_location_name", true},
                                            {"show_mobile_number", false},
                                            {"show_alternate_number", false},
                                            {"show_email", false},
                                            {"show_customer", true},
                                            {"show_tax_1", true},
                                            {"show_payments", true},
                                            {"show_sku", true},
                                            {"show_brand", false},
                                            {"show_cat_code", false},
                                            {"show_image", false},
                                            {"show_expiry", false},
                                            {"show_qr", true},
                                            {"qr_code_fields", kit::Json::array()}});
}

QCoro::Task<void> PrintTestController::printHighFidelityTest()
{
    if (m_isPrinting)
        co_return;
    // The controller can be destroyed while the print is awaited; self turns null then, and the
    // code after the wait checks it before touching a member.
    QPointer<PrintTestController> self(this);
    setIsPrinting(true);
    kit::PreferencesStore *prefs = MyServices::preferences();
    // Called only before the first co_await, where `this` is still alive, hence no look at self.
    // It lowers the flag because both callers return straight after it.
    const auto warn = [this](const QString &message) {
        setIsPrinting(false);
        feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")), message);
    };
    // Without a preferences store the id is empty and the method leaves just below, so the later
    // uses of prefs have a valid pointer.
    const QString printerId = prefs ? PosPrinterStorage(*prefs).loadCashierPrinterId() : QString();
    if (printerId.isEmpty()) {
        warn(QStringLiteral("حدد طابعة الكاشير أولاً من الإعدادات"));
        co_return;
    }
    std::optional<SavedPrinter> printer;
    for (const SavedPrinter &saved : PosPrinterStorage(*prefs).loadPrinters())
        if (saved.id == printerId) {
            printer = saved;
            break;
        }
    if (!printer) {
        warn(QStringLiteral("الطابعة المحددة غير موجودة"));
        co_return;
    }
    try {
        // The QPointer is also null if the service was destroyed after the constructor found it,
        // so this lookup covers that case too.
        if (!m_kotService)
            m_kotService = m_container.find<KotPrintingService>();
        if (!m_kotService)
            throw std::runtime_error("KotPrintingService not found");
        HighFidelityReceiptParams params;
        params.address = QStringLiteral("الرياض - حي الملز - شارع الستين");
        params.vatNumber = QStringLiteral("312345678900003");
        params.cashierName = prefs->string(QStringLiteral("full_name"), QStringLiteral("Cashier Demo"));
        params.layout = testLayout();
        params.logo = m_kotService->loadAssetImage().value_or(QImage());
        params.qrText = kTestQrData;
        params.templateMode = prefs->string(QStringLiteral("pos_receipt_template"), QStringLiteral("arabic"));
        params.sale = generateMockSale();
        co_await printHighFidelityRasterReceipt(*m_kotService, std::move(params), *printer);
        if (self)
            setIsPrinting(false);
        feedback::successSnackbar(feedback::translate(QStringLiteral("success")), QStringLiteral("تم إرسال تجربة الطباعة بنجاح"));
    } catch (...) {
        // The handler takes exceptions of any type; one that slipped past would leave isPrinting
        // raised and block later prints.
        KIT_LOG(lcPrintTest, QStringLiteral("❌ Error in printHighFidelityTest: ") + kit::describeException(std::current_exception()));
        if (self)
            setIsPrinting(false);
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")), QStringLiteral("حدث خطأ أثناء طباعة التجربة"));
    }
}
