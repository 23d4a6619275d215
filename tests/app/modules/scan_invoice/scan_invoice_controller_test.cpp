// Invoice scanning against the loopback server standing in for the extraction service: the
// batch into an open invoice editor, what each request carries, and combining.
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"
#include "app/core/class/crud.h"
#include "app/core/config/app_settings.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/excel_export_service.h"
#include "app/core/services/file_picker.h"
#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"
#include "app/data/repositories/accounting/dashboard/dashboard_repository.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "kit/container.h"
#include "support/generated_image.h"
#include "support/bookkeeping_fixture.h"
#include "support/report_doubles.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <queue>

namespace {

using feedback::Kind;

// Compared byte for byte with what is sent, so its line breaks, blank lines and final newline are
// part of the value. Re-indenting or re-wrapping the literal breaks the batch test and the prompt
// test at the end of the file.
const QString kBatchPrompt = QStringLiteral(
    R"(Analyze the attached invoice image and extract the following information into a structured JSON object.
The JSON object MUST have these exact keys: "invoiceNumber", "invoiceName", "seller", "buyer", "items", and "notes".

1.  **invoiceNumber**: A string for the invoice number.
2.  **invoiceName**: A string for the invoice title (e.g., "فاتورة ضريبية").
3.  **seller**: An object with "name", "commercialRegistration", and "address".
4.  **buyer**: An object with "name", "idOrRegistration", and "address".
5.  **items**: An array of objects. Each object MUST have "name" (string), "quantity" (number), and "price" (number).
6.  **notes**: A string for any uncategorized text.

**CRITICAL RULES:**
- The values for "quantity" and "price" inside the "items" array MUST be numbers (e.g., 1, 4500.0), not strings. If a price is not found, use the number 0.0.
- If a value for any other text field is not found, return an empty string "".
- If no items can be parsed, return an empty array [] for "items".
- The entire output must be a single, valid JSON object.
)");

// The platform's file dialog, answered as a user would.
class ScriptedFilePicker : public FilePicker
{
public:
    // The title and the filters are ignored and the answer is whatever the test last put in
    // `file`. An unset value stands for a user who cancels.
    QCoro::Task<std::optional<QString>> pickFile(QString, QStringList) override
    {
        ++asked;
        std::optional<QString> next = file;
        co_return next;
    }
    // The same for several files: an empty `files` is the cancelled dialog, and the order of the
    // list is the order picked.
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override
    {
        ++asked;
        QStringList next = files;
        co_return next;
    }
    QStringList files;
    std::optional<QString> file;
    int asked = 0;
};

// Runs the real editor and scanner controllers with doubles at the edges: the file dialog, sharing
// and printing are scripted or recorded, and the loopback server answers both the accounting calls
// and the extraction. A test scripts `picker` and the replies, then opens the editor, which fills
// `editor` and `scanner`.
class ScanInvoiceTest : public test::BookkeepingFixture
{
protected:
    ScanInvoiceTest()
    {
        // The editor's route alone carries a binding. Opening it registers the controllers, and
        // leaving it removes them again, which the test about leaving during a batch relies on.
        router().setRoutes(testRoutes({{"/home_view", {}}, {"/whatsapp_verification_view", {}}, {"/AddInvoiceView", &InvoiceBinding::dependencies}}));
        auto &di = kit::Container::instance();
        // The container takes ownership through the unique_ptr; the raw pointer is kept just to
        // script the answers. It is registered as FilePicker so that a lookup by the interface
        // finds it.
        picker = new ScriptedFilePicker;
        di.put<FilePicker>(std::unique_ptr<FilePicker>(picker), true);
        di.put<ShareService>(std::unique_ptr<ShareService>(new test::RecordingShareService));
        di.put<PrintService>(std::unique_ptr<PrintService>(new test::RecordingPrintService));
        di.put(std::make_unique<ExcelExportService>());
        di.put(std::make_unique<CrudJson>());
        // The order of the contacts matters: "Noor Stores" is second, so a test can tell a buyer
        // matched by name from a default to the first customer.
        server.on("GET", "/api/v1/accounting/data/contacts", 200,
                  json({{"success", true}, {"data", {{{"id", 5}, {"name", "Acme Trading"}}, {{"id", 6}, {"name", "Noor Stores"}}}}}));
        server.on("GET", "/api/v1/accounting/data/products", 200,
                  json({{"success", true},
                        {"data", {{{"product_id", 1}, {"variation_id", 11}, {"name", "Fresh Milk 1L"}, {"sku", "M1"}, {"selling_price", 23}}}}}));
        server.on("GET", "/api/v1/accounting/data/payment-methods", 200, json({{"success", true}, {"data", {{{"id", 1}, {"name", "Cash"}}}}}));
        // With the extraction address set to the server's base, the scans arrive as POST requests
        // to "/", apart from the accounting paths.
        AppSettings::instance().set(AppSettings::InvoiceExtractionUrl, server.baseUrl());
    }
    // The settings are a process-wide instance, so the address set in the constructor would
    // outlast this test. Reloading drops it before the next one.
    ~ScanInvoiceTest() override { AppSettings::instance().reload(); }

    QString image(const QString &name) { return test::writeImage(env.dir(), name); }

    // Each image's reply chosen by its file name.
    void answerByFileName(QHash<QString, test::ScriptedReply> replies)
    {
        // The replies are captured by value because the handler runs long after this function has
        // returned. A request without an image part, or with a file name that has no entry, gets a
        // 404.
        server.on("POST", "/", [replies](const test::RecordedRequest &request) {
            const test::FormPart *part = request.part(QStringLiteral("image"));
            return part && replies.contains(part->filename) ? replies.value(part->filename) : test::ScriptedReply{404, "{}"};
        });
    }

    // Narrowed to POST on "/", so the lists the editor loads with GET do not disturb the counts.
    QList<test::RecordedRequest> extractions() const { return requestsTo(QStringLiteral("POST"), QStringLiteral("/")); }

    void openEditor()
    {
        open(QStringLiteral("/AddInvoiceView"));
        editor = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(editor);
        // The editor loads its lists when it opens. Waiting for that keeps a batch from being
        // applied to a page that is still loading.
        ASSERT_TRUE(waitUntil([this] { return editor->pageStatus() != StatusRequest::loading; }));
        scanner = kit::Container::instance().find<ScanInvoiceController>();
        ASSERT_TRUE(scanner);
    }

    ScriptedFilePicker *picker = nullptr;
    InvoiceController *editor = nullptr;
    ScanInvoiceController *scanner = nullptr;
    // Lets a test pass a delay with advance() and no real waiting, and also check that something
    // has not happened before it.
    test::VirtualTime time;
};

TEST_F(ScanInvoiceTest, ABatchAppliesTheRecognisedInvoicesAndNamesTheOthers)
{
    picker->files = {image("a.png"), image("b.png"), image("c.png")};
    // "b.png" carries two irregular fields: Cup has no quantity, and its price is text. "c.png" is
    // a valid JSON object without items, which does not count as an invoice.
    answerByFileName({
        {"a.png", {200, R"({"items": [{"name": "Tea", "quantity": 2, "price": 7.5}]})"}},
        {"b.png", {200, R"({"items": [{"name": "Tea", "quantity": 3, "price": 10}, {"name": "Cup", "price": "4"}]})"}},
        {"c.png", {200, "{}"}},
    });
    openEditor();
    DialogHost *host = rootDialogHost();
    ASSERT_TRUE(host);
    // Both spies are set up before the batch starts, because the dialog and the busy state appear
    // during the call itself.
    QSignalSpy opened(host, &DialogHost::openRequested);
    QSignalSpy busy(editor, &InvoiceController::isBatchProcessingChanged);

    // Started through the editor, whose busy flag has to follow the scanner's. It is already true
    // when the call returns, and the two changes counted below are on and off.
    editor->pickImages();
    EXPECT_TRUE(editor->isBatchProcessing());
    ASSERT_TRUE(waitUntil([this] { return !scanner->isBatchProcessing(); }));
    EXPECT_FALSE(editor->isBatchProcessing());
    EXPECT_EQ(busy.count(), 2);

    // One request per image, in the order picked, each with the batch prompt and no token.
    const QList<test::RecordedRequest> sent = extractions();
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].part("image")->filename, QStringList({"a.png", "b.png", "c.png"}).at(i));
        EXPECT_EQ(sent[i].part("image")->contentType, QStringLiteral("image/png"));
        EXPECT_EQ(sent[i].part("prompt")->content, kBatchPrompt.toUtf8());
        EXPECT_FALSE(sent[i].headers.contains("authorization"));
    }

    // The progress dialog came and went; the items of A and B are on the invoice, unmerged.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_TRUE(host->openDialogs().isEmpty());
    EXPECT_DOUBLE_EQ(scanner->batchProgress(), 1.0);
    EXPECT_EQ(scanner->batchProgressText(), QStringLiteral("100 %"));
    ASSERT_EQ(editor->items().size(), 3);
    // One item from A and two from B, in that order. The two Teas stay apart with their own
    // prices, Cup's missing quantity becomes 1, and its text "4" becomes 4.00.
    const QStringList prices{"7.50", "10.00", "4.00"}, quantities{"2", "3", "1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(editor->items().at(i)->price(), prices.at(i));
        EXPECT_EQ(editor->items().at(i)->quantity(), quantities.at(i));
    }
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "Invoice data has been applied successfully!"));
    EXPECT_TRUE(scanner->scannedInvoices().isEmpty());

    // C is reported by its file name a moment later.
    const QString report = QStringLiteral("There are 1 images that are not valid invoices: c.png");
    // Checked before and after the clock moves: the list of rejected files is held back, so it
    // does not come together with the success message.
    EXPECT_FALSE(notices.has(Kind::errorSnackbar, "Invalid Images", report));
    time.advance(100);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Invalid Images", report));
}

TEST_F(ScanInvoiceTest, ABatchWithNothingRecognisedAppliesNothingAndReportsEveryImage)
{
    // A failed status, an empty body, a list, undecodable bytes and no server at all.
    picker->files = {image("s500.png"), image("empty.png"), image("list.png"), image("junk.png"), QDir(env.dir()).filePath("gone.png")};
    // Each reply fails for one reason. The body of "s500.png" would be a good invoice but for its
    // status, and "list.png" has an object with items, but inside an array. "gone.png" has no
    // entry here and was never written to the folder.
    answerByFileName({
        {"s500.png", {500, R"({"items": [{"name": "Tea", "quantity": 1, "price": 1}]})"}},
        {"empty.png", {200, ""}},
        {"list.png", {200, "[{\"items\": []}]"}},
        {"junk.png", {200, "<html>"}},
    });
    openEditor();
    // A marker: if an empty result were applied to the editor, this number would be overwritten.
    editor->setInvoiceNumber(QStringLiteral("KEEP-1"));
    scanner->pickMultipleImages();
    ASSERT_TRUE(waitUntil([this] { return !scanner->isBatchProcessing(); }));
    EXPECT_EQ(editor->invoiceNumber(), QStringLiteral("KEEP-1"));
    EXPECT_FALSE(notices.has(Kind::successSnackbar, "Success", "Invoice data has been applied successfully!"));
    time.advance(100);
    // The names come in the order picked, whatever the kind of failure, and the count covers them
    // all.
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Invalid Images",
                            "There are 5 images that are not valid invoices: s500.png, empty.png, list.png, junk.png, gone.png"));
}

TEST_F(ScanInvoiceTest, CancellingThePickerClosesTheDialogAndShowsNothing)
{
    openEditor();
    DialogHost *host = rootDialogHost();
    QSignalSpy opened(host, &DialogHost::openRequested);
    // An empty list is how the scripted picker says that the user cancelled.
    picker->files = {};
    scanner->pickMultipleImages();
    ASSERT_TRUE(waitUntil([this] { return !scanner->isBatchProcessing(); }));
    // Well past the 100 after which the other tests see the rejected files reported, so a late
    // message would have arrived by now.
    time.advance(1000);
    // The dialog opens even though nothing is picked, so the cancelled road has to close it as
    // well.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(host->openDialogs().isEmpty());
    EXPECT_TRUE(extractions().isEmpty());
    EXPECT_TRUE(notices.notices().isEmpty());
}

TEST_F(ScanInvoiceTest, LeavingTheEditorDuringABatchTakesTheDialogAway)
{
    picker->files = {image("slow.png")};
    // The reply's end is held back until the editor has gone.
    test::ScriptedReply held;
    // The JSON is cut in the middle of an object. The second piece goes out at releasePiece(), so
    // until then the request is under way and its reply incomplete.
    held.pieces = {R"({"items": [{"name": "Tea", )", R"("quantity": 1, "price": 1}]})"};
    server.on("POST", "/", held);
    openEditor();
    DialogHost *host = rootDialogHost();
    // A QPointer turns null when its object is destroyed, which makes the controller's end
    // visible. The plain `scanner` pointer must not be used after the editor is left.
    QPointer<ScanInvoiceController> watched(scanner);
    scanner->pickMultipleImages();
    // The request has to have reached the server before the page is left; otherwise the batch
    // might be stopped before it sent anything.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(host->openDialogs().size(), 1);
    open(QStringLiteral("/home_view")); // the editor's registrations go with it
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(host->openDialogs().isEmpty());
    server.releasePiece();
    test::processEvents(300); // the late reply lands on nothing
    time.advance(1000);
    EXPECT_TRUE(notices.notices().isEmpty());
}

TEST_F(ScanInvoiceTest, PricesAndQuantitiesAreReadLenientlyAndNothingWaitsForTheNextBatch)
{
    // Text that spells a number counts as that number; anything else as 0. The first batch
    // keeps nothing for the second.
    picker->files = {image("text.png")};
    // "3" and "12" are read as numbers, while "two" and null become 0. This differs from a
    // quantity that is left out altogether, which the first batch test expects to be 1.
    answerByFileName({{"text.png", {200, R"({"items": [{"name": "Tea", "quantity": "3", "price": "12"},
                                                        {"name": "Cup", "quantity": "two", "price": null}]})"}}});
    openEditor();
    scanner->pickMultipleImages();
    ASSERT_TRUE(waitUntil([this] { return !scanner->isBatchProcessing(); }));
    ASSERT_EQ(editor->items().size(), 2);
    EXPECT_EQ(editor->items().at(0)->price(), QStringLiteral("12.00"));
    EXPECT_EQ(editor->items().at(0)->quantity(), QStringLiteral("3"));
    EXPECT_EQ(editor->items().at(1)->price(), QStringLiteral("0.00"));
    EXPECT_EQ(editor->items().at(1)->quantity(), QStringLiteral("0"));
    EXPECT_TRUE(scanner->scannedInvoices().isEmpty());

    picker->files = {image("second.png")};
    answerByFileName({{"second.png", {200, R"({"items": [{"name": "Pen", "quantity": 1, "price": 2}]})"}}});
    scanner->pickMultipleImages();
    ASSERT_TRUE(waitUntil([this] { return !scanner->isBatchProcessing(); }));
    // One item, not three: the second batch replaces the items of the first and carries none of
    // them over.
    ASSERT_EQ(editor->items().size(), 1);
    EXPECT_EQ(editor->items().at(0)->price(), QStringLiteral("2.00"));
}

TEST_F(ScanInvoiceTest, WithoutACameraAChosenFileTakesTheCameraRoad)
{
    // What the page closes with for each reply to the chosen file.
    struct Case {
        // A row of the table below: the server's reply, the value the page closes with and the
        // error expected to be shown.
        const char *name;
        test::ScriptedReply reply;
        QVariant result;      // invalid: closed without one
        QString failure;      // the "Processing Error" message (start of it), empty for none
    };
    const QVariantMap invoice{{"invoiceNumber", "S-1"}, {"buyer", QVariantMap{{"name", "Noor"}}}};
    // An empty QVariantMap is a valid QVariant and differs from the default {} one, so the table
    // tells "an object with nothing in it" from "no result". Only the failing replies have a
    // message.
    const Case cases[] = {
        {"an invoice", {200, R"({"invoiceNumber": "S-1", "buyer": {"name": "Noor"}})"}, invoice, {}},
        {"an empty object is still a result", {200, "{}"}, QVariantMap(), {}},
        {"a failed status", {500, R"({"error": "x"})"}, {}, "Failed to process image. Status: 500"},
        {"a list", {200, "[1, 2]"}, {}, "An unexpected error occurred: "},
        {"no reply at all", {.drop = true}, {}, "An unexpected error occurred: "},
    };
    // Gives the camera page something to lie on; each case must leave exactly this one route on
    // the stack.
    open(QStringLiteral("/home_view"));
    // No editor is open here, so no route binding has registered the scanner, and it is fetched or
    // created directly. The local name hides the fixture's member, which stays null in this test.
    ScanInvoiceController *scanner = ScanInvoiceController::findOrPut();
    picker->file = image("photo.jpg");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Notices and requests are cleared for every case, so the first notice and the single
        // request below belong to this reply alone.
        notices.clear();
        server.clearRequests();
        server.on("POST", "/", c.reply);
        const QVariant result = test::run(scanner->showCameraPage());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(stackNames(), QStringList{"/home_view"});
        EXPECT_TRUE(scanner->noCamera());
        EXPECT_FALSE(scanner->isProcessing());
        ASSERT_FALSE(notices.notices().isEmpty());
        EXPECT_EQ(notices.notices().first().title, QStringLiteral("Error"));
        EXPECT_EQ(notices.notices().first().message, QStringLiteral("No cameras available on this device."));
        // The missing camera is reported first in every case. After a success that notice is also
        // the last one, with the title "Error", so the title of the last notice tells the two
        // outcomes apart.
        const bool failed = notices.last()->title == QLatin1String("Processing Error");
        EXPECT_EQ(failed, !c.failure.isEmpty());
        if (failed) {
            // Compared by its beginning, since the unexpected errors go on with details the table
            // leaves open.
            EXPECT_TRUE(notices.last()->message.startsWith(c.failure)) << notices.last()->message.toStdString();
        }
        // The camera variant of the prompt, the file under its own name, no token.
        const QList<test::RecordedRequest> sent = extractions();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].part("prompt")->content, ScanInvoiceController::cameraPrompt().toUtf8());
        EXPECT_EQ(sent[0].part("image")->filename, QStringLiteral("photo.jpg"));
        EXPECT_EQ(sent[0].part("image")->contentType, QStringLiteral("image/jpeg"));
        EXPECT_FALSE(sent[0].headers.contains("authorization"));
    }

    // Cancelling the file closes the page without a result and sends nothing.
    picker->file.reset();
    server.clearRequests();
    notices.clear();
    EXPECT_FALSE(test::run(scanner->showCameraPage()).isValid());
    EXPECT_EQ(stackNames(), QStringList{"/home_view"});
    EXPECT_TRUE(extractions().isEmpty());
    // The one notice is the missing camera; cancelling adds none.
    EXPECT_EQ(notices.notices().size(), 1);

    // Closing the page while the photo is out drops the late reply without a word.
    picker->file = image("slow.jpg");
    test::ScriptedReply held;
    held.pieces = {R"({"invoiceNumber": )", R"("late"})"};
    server.on("POST", "/", held);
    notices.clear();
    // The task is kept and not run to its end, because the page has to stay open while the test
    // goes back. A QCoro task starts at once, so the request goes out without anyone awaiting it.
    QCoro::Task<QVariant> shown = scanner->showCameraPage();
    ASSERT_TRUE(server.waitForRequests(1));
    router().back();
    // The page's task ends without a value while the rest of the reply is still held; it does not
    // wait for the server.
    EXPECT_FALSE(test::run(std::move(shown)).isValid());
    server.releasePiece();
    // The scanner is still alive in this test, unlike after leaving the editor. Its processing
    // flag has to clear once the late reply is in, or the next scan would find it busy.
    ASSERT_TRUE(waitUntil([scanner] { return !scanner->isProcessing(); }));
    EXPECT_EQ(stackNames(), QStringList{"/home_view"});
    EXPECT_EQ(notices.notices().size(), 1);

    // No torch to light: the button shows the new state and says it failed. No second camera
    // to switch to: nothing changes.
    notices.clear();
    scanner->toggleFlash();
    // The mode changes although the torch could not be set, so a second toggle leads back to "off"
    // and not to another attempt at "torch".
    EXPECT_EQ(scanner->flashMode(), QStringLiteral("torch"));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Flash Error", "Could not set flash mode."));
    scanner->toggleFlash();
    EXPECT_EQ(scanner->flashMode(), QStringLiteral("off"));
    scanner->switchCamera();
    EXPECT_EQ(scanner->selectedCameraIndex(), 0);
}

TEST_F(ScanInvoiceTest, TheStaffHomeHandsTheScannedInvoiceToTheEditorWithItsBuyer)
{
    // The dashboard's own call may fail; scanning from the home page must work without it.
    server.on("GET", "/api/v1/accounting/dashboard", 500, "{}");
    server.on("POST", "/", 200, R"({"invoiceNumber": "S-7", "buyer": {"name": "noor"}, "items": [{"name": "Tea", "quantity": 2, "price": 3}]})");
    picker->file = image("invoice.png");
    open(QStringLiteral("/home_view"));
    // The home controller is built by hand on its data source and repository. They are declared in
    // the order they depend on each other, so each outlives the one that points to it.
    DashboardRemoteDataSource remote(kit::Container::instance().find<Crud>());
    DashboardRepository repository(&remote);
    HomePageControllerImp home(&repository);
    home.navigateToScanInvoice();
    ASSERT_TRUE(waitUntil([this] { return currentRoute() == QLatin1String("/AddInvoiceView"); }));
    editor = kit::Container::instance().find<InvoiceController>();
    // Loading has to be over and the scanned number in place: the customer is chosen from the
    // loaded contacts, so checking earlier could see a half-filled page.
    ASSERT_TRUE(waitUntil([this] { return editor->pageStatus() != StatusRequest::loading && editor->invoiceNumber() == QLatin1String("S-7"); }));
    EXPECT_EQ(stackNames(), QStringList({"/home_view", "/AddInvoiceView"}));
    // The scan says "noor" in lower case and without "Stores", so the match is by part of the name
    // and ignores case.
    EXPECT_EQ(editor->selectedCustomer()->id, 6); // "Noor Stores", not the first customer
    ASSERT_EQ(editor->items().size(), 1);
    EXPECT_EQ(editor->items().at(0)->price(), QStringLiteral("3.00"));

    // A name the map already gives is kept; without a buyer's name nothing is added.
    const QVariantMap named = ScanInvoiceController::withBuyerName({{"buyerName", "Acme"}, {"buyer", QVariantMap{{"name", "Noor"}}}});
    // The explicit "Acme" wins over the nested buyer "Noor". In the next check an empty name adds
    // no key at all, not even an empty one.
    EXPECT_EQ(named.value("buyerName"), QStringLiteral("Acme"));
    EXPECT_FALSE(ScanInvoiceController::withBuyerName({{"buyer", QVariantMap{{"name", ""}}}}).contains("buyerName"));
}

TEST(ScanInvoiceCombining, ItemsTotalsAndTax)
{
    // Wraps a list of items into an invoice object. The parse result is dereferenced unchecked, so
    // the text passed in has to be valid JSON.
    const auto invoice = [](const char *items) { return kit::jsonToVariant(*kit::parseJson(QByteArray("{\"items\": ") + items + "}")); };
    struct Case {
        const char *name;
        QVariantList invoices;
        int items;
        double subtotal, tax, grandTotal;
    };
    const Case cases[] = {
        {"A, B and an empty C",
         {invoice(R"([{"name": "Tea", "quantity": 2, "price": 7.5}])"),
          invoice(R"([{"name": "Tea", "quantity": 3, "price": 10}, {"name": "Cup", "price": 4}])"), QVariantMap()},
         3, 45, 6.75, 51.75},
        {"prices summing to 100", {invoice(R"([{"quantity": 1, "price": 60}, {"quantity": 1, "price": 40}])")}, 2, 100, 15, 115},
        {"12.5 times 4", {invoice(R"([{"quantity": 4, "price": 12.5}])")}, 1, 50, 7.5, 57.5},
        {"a price sent as text", {invoice(R"([{"quantity": 2, "price": "12"}])")}, 1, 24, 3.6, 27.6},
        {"text that is no number", {invoice(R"([{"quantity": "x", "price": "12"}, {"quantity": true, "price": {}}])")}, 2, 0, 0, 0},
        {"the same product twice stays two items", {invoice(R"([{"name": "Tea", "quantity": 1, "price": 1}])"),
                                                    invoice(R"([{"name": "Tea", "quantity": 1, "price": 1}])")},
         2, 2, 0.3, 2.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap combined = ScanInvoiceController::combineInvoices(c.invoices);
        EXPECT_EQ(combined.value("items").toList().size(), c.items);
        // Sums such as 2 + 0.3 are not exact in binary, so the amounts are compared within a
        // tolerance.
        EXPECT_NEAR(combined.value("subtotal").toDouble(), c.subtotal, 1e-9);
        EXPECT_NEAR(combined.value("tax").toDouble(), c.tax, 1e-9);
        EXPECT_NEAR(combined.value("grandTotal").toDouble(), c.grandTotal, 1e-9);
    }
}

TEST(ScanInvoicePrompts, BothVariantsByteForByte)
{
    // The camera road indents every non-empty line by two spaces and ends with two spaces.
    QStringList indented;
    // Splitting gives 16 pieces: fifteen lines and an empty one after the final newline. Blank
    // lines stay empty and are not padded with spaces.
    for (const QString &line : QString(kBatchPrompt).split('\n'))
        indented << (line.isEmpty() ? line : QStringLiteral("  ") + line);
    // The last piece is empty, so the loop left it without an indent. Set to two spaces, it makes
    // the joined text end in "\n" and two spaces.
    indented.last() = QStringLiteral("  ");
    // Guards the expectation itself: a line added to or lost from the literal above shows up here
    // as a wrong count, before the long texts are compared.
    ASSERT_EQ(indented.size(), 16);
    EXPECT_EQ(ScanInvoiceController::batchPrompt(), kBatchPrompt);
    EXPECT_EQ(ScanInvoiceController::cameraPrompt(), indented.join('\n'));
}

} // namespace
