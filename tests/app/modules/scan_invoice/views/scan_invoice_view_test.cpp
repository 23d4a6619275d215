// The scanning screens on the real window in both languages: the camera page on a machine
// without a camera (its spinner, its message and its buttons) closed by its close button or
// by the chosen image's extraction, and the batch's progress dialog over the invoice editor.
#include "app/core/config/app_settings.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"
#include "kit/container.h"
#include "support/generated_image.h"
#include "kit/router.h"
#include "support/language_screen_test.h"

#include <QDir>
#include <QQmlProperty>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

using namespace std::chrono_literals;

// The platform's file dialogs, held open until the test answers as the user.
class HeldFilePicker : public FilePicker
{
public:
    // Polls a flag every 10 ms instead of blocking, so the window keeps drawing and the test keeps
    // running while the dialog counts as open.
    QCoro::Task<std::optional<QString>> pickFile(QString, QStringList) override
    {
        waiting = true;
        while (!answered)
            co_await QCoro::sleepFor(10ms);
        // Both flags go down before the answer is returned, so the same picker can be held again.
        // With answered left true, the second pick of a test would return at once with the file of
        // the first.
        waiting = answered = false;
        std::optional<QString> out = file;
        co_return out;
    }
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override
    {
        waiting = true;
        while (!answered)
            co_await QCoro::sleepFor(10ms);
        waiting = answered = false;
        QStringList out = files;
        co_return out;
    }
    bool waiting = false;
    // Set this together with file or files: the polling loop reads them at its next wake-up, after
    // about 10 ms of event processing.
    bool answered = false;
    std::optional<QString> file;
    QStringList files;
};

class ScanInvoiceViewTest : public test::LanguageScreenTest
{
protected:
    // The settings are one shared instance, so an address set by a test has to be undone before
    // the next test reads it.
    ~ScanInvoiceViewTest() override { AppSettings::instance().reload(); }

    void SetUp() override { AppSettings::instance().set(AppSettings::InvoiceExtractionUrl, server.baseUrl()); }

    // Takes the file dialogs' place (after the route's bindings registered the real one).
    HeldFilePicker *holdFilePicker()
    {
        auto &di = kit::Container::instance();
        di.remove<FilePicker>();
        auto *picker = new HeldFilePicker;
        // The container owns the picker and the returned raw pointer borrows it, so it must not be
        // used after the registration is removed.
        di.put<FilePicker>(std::unique_ptr<FilePicker>(picker), true);
        return picker;
    }

    QString image(const QString &name) { return test::writeImage(env.dir(), name); }
};

TEST_P(ScanInvoiceViewTest, WithoutACameraThePageSaysSoAndClosesWithTheChosenImagesInvoice)
{
    // This JSON is the whole answer of the extraction service; the same single key is expected
    // back as the page's result at the end of the test.
    server.on("POST", "/", 200, R"({"invoiceNumber": "S-3"})");
    start(QStringLiteral("/settings"));
    HeldFilePicker *picker = holdFilePicker();
    ScanInvoiceController *scanner = ScanInvoiceController::findOrPut();
    kit::Router &router = *kit::Container::instance().find<kit::Router>();
    const int depth = router.depth();

    // The close button: no result, and the file chosen afterwards is not sent.
    QCoro::Task<QVariant> closed = scanner->showCameraPage();
    // Nothing is clicked before this wait: without a camera the page asks for a file on its own,
    // while its message stays up behind the dialog.
    ASSERT_TRUE(test::waitUntil([&] { return picker->waiting && item(QStringLiteral("noCameraText")); }));
    EXPECT_NE(item(QStringLiteral("cameraSpinner")), nullptr);
    for (const char *button : {"closeButton", "torchButton", "shutter", "switchCameraButton"})
        EXPECT_NE(item(QString::fromLatin1(button)), nullptr) << button;
    EXPECT_EQ(item(QStringLiteral("frameHint")), nullptr); // no preview, no frame
    shoot(QStringLiteral("scan-invoice-no-camera"));
    // Closing while pickFile is still suspended is the case under test: the page goes away but the
    // dialog has yet to answer.
    click(item(QStringLiteral("closeButton")));
    // Every wait is bounded: a road that breaks fails here rather than hanging the run.
    EXPECT_EQ(test::runWithin(std::move(closed)), std::optional<QVariant>(QVariant()));
    EXPECT_EQ(router.depth(), depth);
    picker->file = image("late.png");
    picker->answered = true;
    // Long enough for the 10 ms poll to deliver the late file and for a wrong upload to reach the
    // server. It also lets the old pick clear waiting, so the second wait below can't be satisfied
    // by the first dialog.
    test::processEvents(200);
    EXPECT_EQ(server.requestCount(), 0);

    // The chosen image: the page closes with what the service read from it.
    QCoro::Task<QVariant> scanned = scanner->showCameraPage();
    ASSERT_TRUE(test::waitUntil([&] { return picker->waiting; }));
    picker->file = image("invoice.png");
    picker->answered = true;
    EXPECT_EQ(test::runWithin(std::move(scanned)), std::optional<QVariant>(QVariantMap{{"invoiceNumber", "S-3"}}));
    EXPECT_EQ(router.depth(), depth);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ScanInvoiceViewTest, TheBatchShowsItsProgressOverTheEditor)
{
    server.on("GET", "/api/v1/accounting/data/contacts", 200, R"({"success": true, "data": [{"id": 5, "name": "Acme Trading"}]})");
    server.on("GET", "/api/v1/accounting/data/products", 200, R"({"success": true, "data": []})");
    server.on("GET", "/api/v1/accounting/data/payment-methods", 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}]})");
    server.on("POST", "/", 200, R"({"items": [{"name": "Tea", "quantity": 2, "price": 7.5}]})");
    start(QStringLiteral("/AddInvoiceView"));
    HeldFilePicker *picker = holdFilePicker();
    auto *editor = kit::Container::instance().find<InvoiceController>();
    ASSERT_TRUE(test::waitUntil([&] { return editor->pageStatus() == StatusRequest::success; }));

    editor->pickImages();
    // The progress is shown while the dialog is still open and no file is chosen, which is why the
    // text reads 0 %.
    ASSERT_TRUE(test::waitUntil([&] { return picker->waiting && item(QStringLiteral("batchProgressText")); }));
    EXPECT_EQ(QQmlProperty::read(item(QStringLiteral("batchProgressText")), "text").toString(), QStringLiteral("0 %"));
    shoot(QStringLiteral("scan-invoice-batch-progress"));
    picker->files = {image("one.png")};
    picker->answered = true;
    ASSERT_TRUE(test::waitUntil([&] { return !editor->isBatchProcessing(); }));
    // The item may outlast the batch flag by some turns of the event loop, so its leaving is
    // waited for rather than checked at once.
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("batchProgressText")) == nullptr; })) << "the progress leaves with the batch";
    ASSERT_EQ(editor->items().size(), 1);
    EXPECT_EQ(editor->items().at(0)->price(), QStringLiteral("7.50"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// With no extraction service set (as the application starts by default), both roads say that
// invoice scanning is not set up and which setting sets it, in the user's language, and open
// neither the camera nor the file dialog.
TEST_P(ScanInvoiceViewTest, WithoutAServiceBothRoadsSayWhichSettingSetsIt)
{
    server.on("GET", "/api/v1/accounting/data/contacts", 200, R"({"success": true, "data": []})");
    server.on("GET", "/api/v1/accounting/data/products", 200, R"({"success": true, "data": []})");
    server.on("GET", "/api/v1/accounting/data/payment-methods", 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}]})");
    // Two roads times three addresses give the same sentence six times in one run, so the
    // duplicate guard is reset here and after each sighting.
    SnackbarService::resetDuplicateGuard();
    start(QStringLiteral("/AddInvoiceView"));
    HeldFilePicker *picker = holdFilePicker();
    kit::Router &router = *kit::Container::instance().find<kit::Router>();
    const int depth = router.depth();
    ScanInvoiceController *scanner = ScanInvoiceController::findOrPut();
    const QString expected = language() == QLatin1String("ar")
                                 ? QStringLiteral("مسح الفواتير غير مُعَدّ: عيّن عنوان خدمة استخراج الفواتير في الإعداد invoice_extraction_url "
                                                  "بملف الإعدادات، أو في متغير البيئة QALVORIN_INVOICE_EXTRACTION_URL")
                                 : QStringLiteral("Invoice scanning is not set up: set the address of the invoice extraction service in the "
                                                  "setting invoice_extraction_url of the settings file, or in the environment variable "
                                                  "QALVORIN_INVOICE_EXTRACTION_URL.");
    // Gives an empty string when no snackbar is on screen, so one helper serves both waits: for
    // the sentence and for its disappearance.
    const auto said = [this] {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    };
    // Empty, blanks alone and a host without a scheme are all treated as no service set.
    for (const char *address : {"", "   ", "extract.example"}) {
        SCOPED_TRACE(address);
        AppSettings::instance().set(AppSettings::InvoiceExtractionUrl, QString::fromLatin1(address));
        // On success the comma expression clears the snackbar and the guard and yields true. On a
        // timeout it is skipped, so the text on screen remains for the failure message.
        const auto saysSo = [&] {
            return test::waitUntil([&] { return said() == expected; }) && (feedback::dismissSnackbars(), SnackbarService::resetDuplicateGuard(), true);
        };
        EXPECT_EQ(test::runWithin(scanner->showCameraPage()), std::optional<QVariant>(QVariant()));
        EXPECT_EQ(router.depth(), depth) << "no camera page";
        if (address[0] == '\0')
            shoot(QStringLiteral("scan-invoice-not-set-up"));
        ASSERT_TRUE(saysSo()) << said().toStdString();
        // The second road shows the same sentence, so the first one has to be gone, or the next
        // check would pass on the old message.
        ASSERT_TRUE(test::waitUntil([&] { return said().isEmpty(); }));

        scanner->pickMultipleImages();
        ASSERT_TRUE(saysSo()) << said().toStdString();
        EXPECT_FALSE(picker->waiting) << "no file dialog";
        EXPECT_FALSE(scanner->isBatchProcessing());
        ASSERT_TRUE(test::waitUntil([&] { return said().isEmpty(); }));
    }
    // The editor's own GETs are expected here; extraction is what goes out as a POST, so a POST
    // would mean that something was sent to be read.
    for (const auto &request : server.requests())
        EXPECT_NE(request.method, QStringLiteral("POST")) << request.path.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScanInvoiceViewTest, ::testing::Values("ar", "en"));

} // namespace
