/*
 * Turns invoice images into structured data by posting them to the configured extraction service.
 * On the camera road, showCameraPage opens a page and waits, a photo (or a picked file when there
 * is no camera) goes through _processImageInCloud, and the parsed reply comes back as the page's
 * result. On the batch road, runBatch sends the picked files one after another and hands the
 * combined items to InvoiceController. Both roads check extractionServiceSet first and share
 * sendForExtraction. The work is done in coroutines that can outlive the page or the controller,
 * so they check a QPointer, and the camera road also m_pageEntry, after waiting.
 */
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"

#include "app/core/class/http_transport.h"
#include "app/core/config/app_settings.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/file_picker.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/router.h"
#include "kit/store_paths.h"

#include "app/core/utils/after_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcScanInvoice, "qalvorin.invoice.scan")

const QString kCameraPage = QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/scan_invoice/views/ScanInvoiceView.qml");
const QString kProgressDialog = QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/scan_invoice/views/BatchProgressDialog.qml");

constexpr double kTaxRate = 0.15;
// Used by errorSnackbarLater for what a batch reports at its end.
constexpr qint64 kReportDelayMs = 100;

// The instruction lines; the camera road indents the non-empty ones by two spaces and ends
// with a line of two spaces.
const char *const kPromptLines[] = {
    R"(Analyze the attached invoice image and extract the following information into a structured JSON object.)",
    R"(The JSON object MUST have these exact keys: "invoiceNumber", "invoiceName", "seller", "buyer", "items", and "notes".)",
    "",
    R"(1.  **invoiceNumber**: A string for the invoice number.)",
    R"(2.  **invoiceName**: A string for the invoice title (e.g., "فاتورة ضريبية").)",
    R"(3.  **seller**: An object with "name", "commercialRegistration", and "address".)",
    R"(4.  **buyer**: An object with "name", "idOrRegistration", and "address".)",
    R"(5.  **items**: An array of objects. Each object MUST have "name" (string), "quantity" (number), and "price" (number).)",
    R"(6.  **notes**: A string for any uncategorized text.)",
    "",
    R"(**CRITICAL RULES:**)",
    R"(- The values for "quantity" and "price" inside the "items" array MUST be numbers (e.g., 1, 4500.0), not strings. If a price is not found, use the number 0.0.)",
    R"(- If a value for any other text field is not found, return an empty string "".)",
    R"(- If no items can be parsed, return an empty array [] for "items".)",
    R"(- The entire output must be a single, valid JSON object.)",
    "",
};

// Joins kPromptLines with newlines, so both roads send the same instructions and differ only in
// white space. Text is read as UTF-8 because one line holds an Arabic example.
QString promptText(bool indented)
{
    QStringList lines;
    for (const char *line : kPromptLines) {
        const QString text = QString::fromUtf8(line);
        lines << (indented && !text.isEmpty() ? QStringLiteral("  ") + text : text);
    }
    // The last entry of kPromptLines is empty and so was not indented above; it is replaced here.
    // This relies on the array ending with an empty string: a text line put last would be
    // overwritten on the camera road.
    if (indented)
        lines.last() = QStringLiteral("  ");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ScanInvoiceController::ScanInvoiceController(FilePicker *files, QObject *parent) : QObject(parent), m_files(files) {}

ScanInvoiceController::~ScanInvoiceController() = default; // the camera session, a child, releases the camera

// Gives the registered controller if there is one, so callers share its state. Otherwise the
// FilePicker factory has to be registered first, because the constructor argument is looked up in
// the container.
ScanInvoiceController *ScanInvoiceController::findOrPut()
{
    kit::Container &di = kit::Container::instance();
    if (di.isRegistered<ScanInvoiceController>())
        return di.find<ScanInvoiceController>();
    di.lazyPut<FilePicker>([] { return std::make_unique<FilePicker>(); }, false, true);
    return di.put(std::make_unique<ScanInvoiceController>(di.find<FilePicker>()), true);
}

QString ScanInvoiceController::batchPrompt() { return promptText(false); }

QString ScanInvoiceController::cameraPrompt() { return promptText(true); }

// Reads a number from a reply that may hold real numbers or text. Text is trimmed and read in the
// C locale, so " 12.5 " gives 12.5, while "1,200" or "5 pcs" gives 0. Other types, such as a bool,
// a map or a missing value, also give 0.
double ScanInvoiceController::numberIn(const QVariant &value)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            number = 0;
        break;
    }
    default:
        break;
    }
    return std::isfinite(number) ? number : 0;
}

// Cuts after whichever separator comes last, so "C:\scans/a.jpg" gives "a.jpg". With neither
// separator both searches give -1 and the path is returned whole.
QString ScanInvoiceController::reportedName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// Copies the nested buyer name to a top-level "buyerName". An existing "buyerName" key wins, even
// if its value is empty, and a missing or empty buyer adds no key.
QVariantMap ScanInvoiceController::withBuyerName(QVariantMap invoice)
{
    const QString buyer = invoice.value(QStringLiteral("buyer")).toMap().value(QStringLiteral("name")).toString();
    if (!invoice.contains(QStringLiteral("buyerName")) && !buyer.isEmpty())
        invoice.insert(QStringLiteral("buyerName"), buyer);
    return invoice;
}

// Accepts only an http or https address with a host. It tells the user itself when there is none,
// so callers simply return on false.
bool ScanInvoiceController::extractionServiceSet()
{
    const QUrl address(AppSettings::instance().value(AppSettings::InvoiceExtractionUrl));
    const QString scheme = address.scheme();
    if (address.isValid() && !address.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return true;
    KIT_LOG(lcScanInvoice, QStringLiteral("No invoice extraction service is set"));
    feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("invoice_scanning_not_set_up"));
    return false;
}

// Completes when the page closes, with the page's result. An empty QVariant also stands for no
// router, a page already open (m_pageEntry not 0) or no service set.
QCoro::Task<QVariant> ScanInvoiceController::showCameraPage()
{
    kit::Router *router = nav::router();
    if (!router || m_pageEntry)
        co_return QVariant();
    // Nothing to send a photo to: the camera stays closed.
    if (!extractionServiceSet())
        co_return QVariant();
    // The controller may be destroyed while this coroutine is suspended, so no member may be
    // touched after the co_await until this pointer has been checked.
    QPointer<ScanInvoiceController> self(this);
    if (!m_camera) {
        m_camera = new CameraSession(this);
        Q_EMIT cameraChanged();
    }
    setCameraInitialized(false);
    setNoCamera(false);
    setProcessing(false);
    // The push starts here but is awaited further down: in between, the new page is the router's
    // current entry and its id can be noted. Awaiting at once would leave m_pageEntry at 0 for as
    // long as the page is open, and initializeCamera would return without doing anything.
    QCoro::Task<QVariant> closed = router->pushForResult(QUrl(kCameraPage), this);
    m_pageEntry = router->current() ? router->current()->id : 0;
    // Once the page is on screen.
    runAfterFrame(this, [this] { initializeCamera(m_selectedCameraIndex); });
    QVariant result = co_await std::move(closed);
    if (!self)
        co_return QVariant();
    // Cleared before the camera is released, so that a camera opening still under way finds no
    // page when it resumes and closes the camera itself.
    m_pageEntry = 0;
    releaseCamera();
    co_return result;
}

// Opens the camera at the given index for the page that is showing, or offers a file choice when
// the device has none. It does nothing without a page.
QCoro::Task<void> ScanInvoiceController::initializeCamera(int index)
{
    QPointer<ScanInvoiceController> self(this);
    // Kept as a copy, because by the time a wait ends the page may have closed or another may have
    // opened; comparing the ids tells these apart.
    const int page = m_pageEntry;
    if (!page)
        co_return;
    setCameraInitialized(false);
    kit::assign(this, m_cameraCount, CameraSession::cameraCount(), &ScanInvoiceController::cameraCountChanged);
    if (m_cameraCount == 0) {
        KIT_LOG(lcScanInvoice, QStringLiteral("No camera: an image file may be chosen instead"));
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("No cameras available on this device."));
        setNoCamera(true);
        QString title = QStringLiteral("Select Image");
        QStringList filters{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.bmp *.heic)")};
        const std::optional<QString> chosen = co_await m_files->pickFile(std::move(title), std::move(filters));
        if (!self || !pageShows(page))
            co_return;
        // Cancelling the file choice closes the page with an empty result, as there is no camera
        // to go back to. A chosen file takes the same path as a photo, but is not deleted
        // afterwards.
        if (!chosen)
            closePage(QVariant());
        else
            co_await _processImageInCloud(*chosen);
        co_return;
    }
    setNoCamera(false);
    // The remembered index may exceed what is attached now: with one camera left, index 1 falls
    // back to 0.
    const int wanted = index < m_cameraCount ? index : 0;
    kit::assign(this, m_selectedCameraIndex, wanted, &ScanInvoiceController::selectedCameraIndexChanged);
    const QString error = co_await m_camera->open(wanted);
    if (!self)
        co_return;
    // If a newer page is open, the session belongs to it and is left alone; the camera is closed
    // only when no page is left to use it.
    if (!pageShows(page)) {
        // The page closed while the camera was opening.
        if (!m_pageEntry)
            m_camera->close();
        co_return;
    }
    if (!error.isEmpty()) {
        KIT_LOG(lcScanInvoice, QStringLiteral("❌ The camera did not open"), error);
        feedback::errorSnackbar(QStringLiteral("Camera Error"), QStringLiteral("Failed to initialize camera: ") + error);
        closePage(QVariant());
        co_return;
    }
    setCameraInitialized(true);
}

// Steps to the next camera and wraps round: with three cameras, index 2 is followed by 0. With one
// camera or none there is nothing to switch to.
void ScanInvoiceController::switchCamera()
{
    if (!m_pageEntry || m_cameraCount <= 1)
        return;
    setCameraInitialized(false);
    kit::assign(this, m_selectedCameraIndex, (m_selectedCameraIndex + 1) % m_cameraCount, &ScanInvoiceController::selectedCameraIndexChanged);
    initializeCamera(m_selectedCameraIndex);
}

// Any mode other than "off" counts as lit and goes back to "off". Having no camera session is
// reported with the same message as a torch that cannot be set.
void ScanInvoiceController::toggleFlash()
{
    const bool torch = m_flashMode == QLatin1String("off");
    setFlashMode(torch ? QStringLiteral("torch") : QStringLiteral("off"));
    if (!m_camera || !m_camera->setTorch(torch))
        feedback::errorSnackbar(QStringLiteral("Flash Error"), QStringLiteral("Could not set flash mode."));
}

// Takes one photo and sends it. The processing flag is raised before the first wait, so a second
// tap meanwhile returns at once.
QCoro::Task<void> ScanInvoiceController::capture()
{
    if (!m_isCameraInitialized || m_isProcessing || !m_camera)
        co_return;
    QPointer<ScanInvoiceController> self(this);
    const int page = m_pageEntry;
    setProcessing(true);
    const QString folder = kit::StorePaths::privateDirectory(QStringLiteral("captures"));
    CameraSession::Shot shot;
    if (folder.isEmpty()) {
        shot.error = QStringLiteral("no private folder for the photo");
    } else {
        // The time in milliseconds goes into the name to tell photos apart.
        QString path = QDir(folder).filePath(QStringLiteral("invoice_%1.jpg").arg(kit::Clock::instance().now().toMSecsSinceEpoch()));
        shot = co_await m_camera->capture(std::move(path));
    }
    if (!self || !pageShows(page))
        co_return;
    if (!shot.error.isEmpty() || shot.path.isEmpty()) {
        KIT_LOG(lcScanInvoice, QStringLiteral("❌ The photo was not taken"), shot.error);
        feedback::errorSnackbar(QStringLiteral("Capture Error"), QStringLiteral("Failed to capture image: ") + shot.error);
        setProcessing(false);
        co_return;
    }
    // Awaited so that the file still exists while the request reads it. The removal after it runs
    // whether or not the extraction succeeded, and uses only the coroutine's own copy of the path,
    // so it works even if the controller is gone.
    co_await _processImageInCloud(shot.path);
    QFile::remove(shot.path); // sent: the photo is not kept
}

// Sends one image and closes the page with the outcome: the invoice map on success, an empty
// QVariant after an error message otherwise. The path is taken by value because the coroutine
// outlives the caller's argument.
QCoro::Task<void> ScanInvoiceController::_processImageInCloud(QString path)
{
    QPointer<ScanInvoiceController> self(this);
    const int page = m_pageEntry;
    setProcessing(true);
    std::optional<QVariantMap> result;
    QString error;
    QString prompt = cameraPrompt();
    const Extraction reply = co_await sendForExtraction(std::move(path), std::move(prompt));
    if (!self)
        co_return;
    // There are three outcomes: status 200 needs a body that is a JSON object, any other status is
    // reported by its number, and status 0 means no answer came, with the reason in reply.error.
    if (reply.status == 200) {
        const std::optional<kit::Json> json = kit::parseJson(reply.body);
        if (json && json->is_object())
            result = kit::jsonToVariant(*json).toMap();
        else
            error = QStringLiteral("An unexpected error occurred: ") + QStringLiteral("The reply is not a JSON object.");
    } else if (reply.status != 0) {
        error = QStringLiteral("Failed to process image. Status: ") + QString::number(reply.status);
    } else {
        error = QStringLiteral("An unexpected error occurred: ") + reply.error;
    }
    // The closure copies the page id, result and error because this coroutine has ended by the
    // time it runs. The page is checked there, since it may also close before the next frame.
    runAfterFrame(this, [this, page, result, error] {
        setProcessing(false);
        // A page closed meanwhile is not closed again, nor told why.
        if (!pageShows(page))
            return;
        if (result) {
            closePage(*result);
            return;
        }
        KIT_LOG(lcScanInvoice, QStringLiteral("❌ Extraction failed"), error);
        feedback::errorSnackbar(QStringLiteral("Processing Error"), error.isEmpty() ? QStringLiteral("An unknown error occurred.") : error);
        closePage(QVariant());
    });
}

// Goes back only when this controller's page is the one on top; otherwise router->back would close
// some other screen and hand it the result.
void ScanInvoiceController::closePage(const QVariant &result)
{
    kit::Router *router = nav::router();
    if (router && m_pageEntry && router->current() && router->current()->id == m_pageEntry)
        router->back(result);
}

void ScanInvoiceController::releaseCamera()
{
    if (m_camera)
        m_camera->close();
    setCameraInitialized(false);
    setFlashMode(QStringLiteral("off"));
}

// The progress is a fraction from 0 to 1, shown without decimals: one image of three gives "33 %".
QString ScanInvoiceController::batchProgressText() const
{
    return QString::number(m_batchProgress * 100, 'f', 0) + QStringLiteral(" %");
}

// Posts the prompt and the image as multipart form data. In the returned Extraction, status 0
// means that the file could not be opened or no answer came, and error says why; otherwise status
// and body are the service's own, whatever the status.
QCoro::Task<ScanInvoiceController::Extraction> ScanInvoiceController::sendForExtraction(QString path, QString prompt)
{
    Extraction out;
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        out.error = file->errorString();
        delete file;
        co_return out;
    }
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // setBodyDevice does not take ownership, and the file must stay open until the upload ends. As
    // a child of the multipart it lives exactly as long; before this point it has no parent, hence
    // the delete by hand above.
    file->setParent(multipart);
    QHttpPart promptPart;
    promptPart.setRawHeader("Content-Disposition", formDataDisposition(QStringLiteral("prompt")));
    promptPart.setBody(prompt.toUtf8());
    multipart->append(promptPart);
    QHttpPart imagePart;
    const QString fileName = QFileInfo(path).fileName();
    imagePart.setRawHeader("Content-Disposition", formDataDisposition(QStringLiteral("image"), fileName));
    // The type is judged by the file extension alone, without reading the content.
    imagePart.setHeader(QNetworkRequest::ContentTypeHeader, QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
    imagePart.setBodyDevice(file);
    multipart->append(imagePart);

    HttpRequest request;
    request.verb = "POST";
    request.url = QUrl(AppSettings::instance().value(AppSettings::InvoiceExtractionUrl));
    request.multipart = multipart; // no Authorization: the token is not for this service
    request.deadlineMs = kRequestTimeLimitMs;
    KIT_LOG(lcScanInvoice, QStringLiteral("Sending an image for extraction"), fileName);
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        out.error = response.timedOut ? QStringLiteral("The request timed out.") : response.errorString;
        co_return out;
    }
    out.status = response.status;
    out.body = response.body;
    co_return out;
}

// Gives nothing for any kind of failure and only logs the reason, so one bad image does not stop
// the batch; runBatch collects the names and reports them together.
QCoro::Task<std::optional<QVariantMap>> ScanInvoiceController::_processImageForBatch(QString path)
{
    QString prompt = batchPrompt();
    const Extraction reply = co_await sendForExtraction(std::move(path), std::move(prompt));
    if (reply.status != 200 || reply.body.isEmpty()) {
        KIT_LOG(lcScanInvoice, QStringLiteral("Image not recognised"),
                reply.status ? QStringLiteral("status %1").arg(reply.status) : reply.error);
        co_return std::nullopt;
    }
    const std::optional<kit::Json> json = kit::parseJson(reply.body);
    // An empty object counts as not recognised too.
    if (!json || !json->is_object() || json->empty()) {
        KIT_LOG(lcScanInvoice, QStringLiteral("Image not recognised: the reply is no invoice"));
        co_return std::nullopt;
    }
    co_return kit::jsonToVariant(*json).toMap();
}

// Runs a whole batch: pick, send each image in turn, combine, apply, report. The busy flag is
// tested first, so a second call during a batch returns without a message.
QCoro::Task<void> ScanInvoiceController::runBatch()
{
    if (m_isBatchProcessing || !extractionServiceSet())
        co_return;
    QPointer<ScanInvoiceController> self(this);
    setBatchProcessing(true);
    setBatchProgress(0);
    setScannedInvoices({});
    QStringList failed;

    // The progress dialog; it also goes when this controller is released during the batch.
    struct ProgressDialog {
        QPointer<DialogHost> host = rootDialogHost();
        int id = 0;
        // May be called repeatedly: the id is cleared after the first close, so the destructor
        // does nothing when the batch has already closed the dialog.
        void close()
        {
            if (host && id)
                host->close(id);
            id = 0;
        }
        // Covers the early co_return paths, where the controller is gone and nothing else in this
        // coroutine would close the dialog.
        ~ProgressDialog() { close(); }
    } dialog;
    if (dialog.host) {
        dialog.id = dialog.host->open(kProgressDialog, {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
        // The dialog holds a pointer to this controller, so it must close as soon as the
        // controller is destroyed and not only when the pending request ends. With the host as
        // context, the connection ends if the host goes first.
        connect(this, &QObject::destroyed, dialog.host, [host = dialog.host, id = dialog.id] { host->close(id); });
    }

    try {
        QString title = QStringLiteral("Select Images");
        QStringList filters{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.bmp *.heic)")};
        const QStringList paths = co_await m_files->pickFiles(std::move(title), std::move(filters));
        if (!self)
            co_return;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const std::optional<QVariantMap> invoice = co_await _processImageForBatch(paths.at(i));
            if (!self)
                co_return;
            if (invoice) {
                QVariantList invoices = m_scannedInvoices;
                invoices << *invoice;
                // Set after each image, so the list grows while the batch runs.
                setScannedInvoices(std::move(invoices));
            } else {
                failed << reportedName(paths.at(i));
            }
            // Failed images count as done too: after the third of four the progress is 0.75. The
            // division is reached only inside the loop, so an empty choice never divides by zero.
            setBatchProgress(double(i + 1) / double(paths.size()));
        }
        dialog.close();
        if (!m_scannedInvoices.isEmpty())
            processCombinedInvoice();
    } catch (const std::exception &error) {
        // An exception can surface after a wait during which the controller was destroyed, so the
        // pointer is checked here as well.
        if (!self)
            co_return;
        dialog.close();
        KIT_LOG(lcScanInvoice, QStringLiteral("❌ The batch failed"), QString::fromUtf8(error.what()));
        errorSnackbarLater(QStringLiteral("Error"), QStringLiteral("Failed to pick images: ") + QString::fromUtf8(error.what()));
    }
    // Nothing of this batch waits for the next one.
    setScannedInvoices({});
    setBatchProcessing(false);
    if (!failed.isEmpty())
        errorSnackbarLater(QStringLiteral("Invalid Images"), QStringLiteral("There are %1 images that are not valid invoices: %2")
                                                                 .arg(failed.size())
                                                                 .arg(failed.join(QStringLiteral(", "))));
}

// Puts the items of all invoices into one list in scan order and sums price times quantity. Other
// item keys are kept unchanged. An item without a price or quantity stays in the list and adds 0.
QVariantMap ScanInvoiceController::combineInvoices(const QVariantList &invoices)
{
    QVariantList items;
    double subtotal = 0;
    for (const QVariant &invoice : invoices) {
        for (const QVariant &entry : invoice.toMap().value(QStringLiteral("items")).toList()) {
            QVariantMap item = entry.toMap();
            // Prices and quantities sent as text are read as the numbers they spell.
            for (const QString &key : {QStringLiteral("price"), QStringLiteral("quantity")})
                if (item.contains(key))
                    item.insert(key, numberIn(item.value(key)));
            // A price of "50.5" and a quantity of "2", both sent as text, add 101 to the subtotal.
            subtotal += numberIn(item.value(QStringLiteral("price"))) * numberIn(item.value(QStringLiteral("quantity")));
            items << item;
        }
    }
    // Computed once on the sum, without rounding: a subtotal of 200 gives a tax of 30 and a grand
    // total of 230.
    const double tax = kTaxRate * subtotal;
    return {{QStringLiteral("items"), items},
            {QStringLiteral("subtotal"), subtotal},
            {QStringLiteral("tax"), tax},
            {QStringLiteral("grandTotal"), subtotal + tax}};
}

// Hands the combined items to the invoice editor, if the container gives one, and empties the list
// either way.
void ScanInvoiceController::processCombinedInvoice()
{
    const QVariantMap combined = combineInvoices(m_scannedInvoices);
    KIT_LOG(lcScanInvoice, QStringLiteral("Applying %1 scanned items").arg(combined.value(QStringLiteral("items")).toList().size()));
    if (auto *editor = kit::Container::instance().find<InvoiceController>())
        editor->applyCombinedInvoice(combined);
    setScannedInvoices({});
}

// The strings are captured by value, because the caller's temporaries are gone when the delayed
// message is shown.
void ScanInvoiceController::errorSnackbarLater(const QString &title, const QString &message)
{
    kit::Clock::instance().schedule(kReportDelayMs, this, [title, message] { feedback::errorSnackbar(title, message); });
}

void ScanInvoiceController::setCameraInitialized(bool on)
{
    kit::assign(this, m_isCameraInitialized, on, &ScanInvoiceController::isCameraInitializedChanged);
}

void ScanInvoiceController::setProcessing(bool on) { kit::assign(this, m_isProcessing, on, &ScanInvoiceController::isProcessingChanged); }

void ScanInvoiceController::setFlashMode(const QString &mode) { kit::assign(this, m_flashMode, mode, &ScanInvoiceController::flashModeChanged); }

void ScanInvoiceController::setNoCamera(bool on) { kit::assign(this, m_noCamera, on, &ScanInvoiceController::noCameraChanged); }

void ScanInvoiceController::setBatchProcessing(bool on)
{
    kit::assign(this, m_isBatchProcessing, on, &ScanInvoiceController::isBatchProcessingChanged);
}

void ScanInvoiceController::setBatchProgress(double progress)
{
    kit::assign(this, m_batchProgress, progress, &ScanInvoiceController::batchProgressChanged);
}

// Replacing an empty list with an empty one is no change and stays silent; every other call
// signals, without comparing contents.
void ScanInvoiceController::setScannedInvoices(QVariantList invoices)
{
    if (m_scannedInvoices.isEmpty() && invoices.isEmpty())
        return;
    m_scannedInvoices = std::move(invoices);
    Q_EMIT scannedInvoicesChanged();
}
