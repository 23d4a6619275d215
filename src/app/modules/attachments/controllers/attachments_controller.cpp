#include "app/modules/attachments/controllers/attachments_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/http_transport.h"
#include "app/core/class/left_change.h"
#include "app/core/config/app_config.h"
#include "app/core/functions/camera_capture.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/attachments/controllers/attachment_pdf.h"
#include "app/modules/attachments/controllers/delta_document.h"
#include "app/modules/attachments/controllers/image_crop_session.h"
#include "app/modules/attachments/controllers/user_attachments_controller.h"
#include "app/routes/app_pages.h"
#include "kit/clock.h"
#include "kit/form_text_field.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/router.h"
#include "kit/store_paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QHttpMultiPart>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <stdexcept>


namespace {

Q_LOGGING_CATEGORY(lcComposer, "qalvorin.attachments.composer")

const QString kError = QStringLiteral("خطأ");
const QString kRegularFontAsset = QStringLiteral(":/qt/qml/Qalvorin/assets/fonts/NotoSansArabic-Regular.ttf");
const QString kBoldFontAsset = QStringLiteral(":/qt/qml/Qalvorin/assets/fonts/NotoSansArabic-Bold.ttf");

QList<kit::RecordListModel<QString>::Role> imageRoles()
{
    return {
        {"path", [](const QString &path) { return QVariant(path); }},
        {"source", [](const QString &path) { return QVariant(QUrl::fromLocalFile(path)); }},
    };
}

// The image at `source` re-encoded as JPEG at quality 80 into `target`; false when it does
// not decode or cannot be written. Runs in a worker thread.
bool reencode(const QString &source, const QString &target)
{
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QImageWriter writer(target, "jpeg");
    writer.setQuality(80);
    return writer.write(image);
}

// `area` of the image at `source` written to `target` as JPEG; false when the image does not
// decode, the area holds none of it, or the file cannot be written. Runs in a worker thread.
bool cropTo(const QString &source, const QRect &area, const QString &target)
{
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    QImageWriter writer(target, "jpeg");
    writer.setQuality(80);
    return writer.write(image.copy(inside));
}

// The family a font file's bytes give, registered once per file.
QString familyOf(const QString &asset, const QByteArray &bytes)
{
    static QHash<QString, QString> families;
    if (bytes.isEmpty())
        return {};
    if (const auto it = families.constFind(asset); it != families.constEnd())
        return *it;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    const QString family = names.isEmpty() ? QString() : names.first();
    if (!family.isEmpty())
        families.insert(asset, family);
    return family;
}

QByteArray readAsset(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

QString uploadStatusError(int status) { return QStringLiteral("HTTP status %1").arg(status); }

void addLibraryReader();

} // namespace

AttachmentsController::AttachmentsController(FilePicker *files, UrlLauncher *launcher, QObject *parent)
    : QObject(parent), m_files(files), m_launcher(launcher), m_title(new kit::FormTextField(QString(), this)),
      m_editor(new DeltaDocument(this)), m_images(imageRoles())
{
    // An upload in doubt is looked for in the user's files, whatever run sent it.
    addLibraryReader();
    // Settled from the notice, the file written last is uploaded again (nothing after a restart).
    m_notice.setRetry([this]() { return m_pressed ? uploadAgain() : ChangeNotice::nothingToPress(); });
}

AttachmentsController::~AttachmentsController()
{
    for (const QString &path : std::as_const(m_made))
        QFile::remove(path);
}

QUrl AttachmentsController::page() { return AppPages::page(QStringLiteral("modules/attachments/views/AttachmentListView.qml")); }

QUrl AttachmentsController::cropPage() { return AppPages::page(QStringLiteral("modules/attachments/views/ImageCropView.qml")); }

QUrl AttachmentsController::saveDialogPage() { return AppPages::page(QStringLiteral("modules/attachments/views/SaveAttachmentDialog.qml")); }

QString AttachmentsController::documentsDirectory() const
{
    return m_documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : m_documents;
}

QString AttachmentsController::imageFolder() { return kit::StorePaths::privateDirectory(QStringLiteral("attachment_images")); }

void AttachmentsController::setLoading(bool loading)
{
    kit::assign(this, m_isLoading, loading, &AttachmentsController::isLoadingChanged);
}

QString AttachmentsController::newImagePath() const
{
    const QString folder = imageFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
}

void AttachmentsController::addImage(const QString &path) { m_images.append(path); }

QString AttachmentsController::removeImage(int index)
{
    if (!m_images.contains(index))
        return {};
    const QString removed = m_images.at(index);
    m_images.removeAt(index);
    return removed;
}

void AttachmentsController::reorderImages(int oldIndex, int newIndex)
{
    if (!m_images.contains(oldIndex))
        return;
    const int target = std::clamp(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, m_images.size() - 1);
    if (target == oldIndex)
        return;
    const QString moved = removeImage(oldIndex);
    m_images.insert(target, moved);
}

void AttachmentsController::close() { nav::back(); }

QCoro::Task<void> AttachmentsController::pickImageAsync()
{
    if (!m_files)
        co_return;
    QPointer<AttachmentsController> self(this);
    const QString title = QStringLiteral("إضافة صورة");
    const QStringList filters{QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.webp)")};
    const QStringList picked = co_await m_files->pickFiles(title, filters);
    for (const QString &file : picked) {
        if (!self)
            co_return;
        const QString target = newImagePath();
        bool copied = false;
        if (!target.isEmpty())
            copied = co_await QtConcurrent::run(reencode, file, target);
        if (!self)
            co_return;
        if (copied) {
            m_made << target;
            addImage(target);
        } else {
            // Not an image the encoder reads: it goes in as it is, as the picker would give it.
            KIT_LOG(lcComposer, QStringLiteral("Image not re-encoded"), QFileInfo(file).fileName());
            addImage(file);
        }
    }
}

QCoro::Task<AttachmentsController::Crop> AttachmentsController::crop(QString file)
{
    kit::Router *router = nav::router();
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!router || !size.isValid())
        co_return Crop{std::nullopt, true};
    QPointer<AttachmentsController> self(this);
    const QVariant answer = co_await router->pushOwnedForResult(cropPage(), std::make_unique<ImageCropSession>(file, size, this));
    if (!self || !answer.isValid())
        co_return Crop{};
    const QVariantMap area = answer.toMap();
    const QRect rect(area.value(QStringLiteral("x")).toInt(), area.value(QStringLiteral("y")).toInt(),
                     area.value(QStringLiteral("width")).toInt(), area.value(QStringLiteral("height")).toInt());
    const QString target = newImagePath();
    bool cropped = false;
    if (!target.isEmpty())
        cropped = co_await QtConcurrent::run(cropTo, file, rect, target);
    if (!self)
        co_return Crop{};
    if (!cropped) {
        KIT_LOG(lcComposer, QStringLiteral("Crop failed"), QFileInfo(file).fileName());
        co_return Crop{std::nullopt, true};
    }
    m_made << target;
    co_return Crop{target};
}

QCoro::Task<void> AttachmentsController::cropImage(QString file)
{
    QPointer<AttachmentsController> self(this);
    const Crop result = co_await crop(file);
    if (!self)
        co_return;
    if (result.path)
        addImage(*result.path);
    else if (result.failed)
        addImage(file);
}

QCoro::Task<void> AttachmentsController::editImageAsync(int index)
{
    if (!m_images.contains(index))
        co_return;
    QPointer<AttachmentsController> self(this);
    const QString file = m_images.at(index);
    const Crop result = co_await crop(file);
    if (!self)
        co_return;
    // The list may have changed meanwhile: the entry is found again by its file.
    addImage(result.path.value_or(file));
    const int now = int(m_images.items().indexOf(file));
    if (now >= 0 && now < m_images.size() - 1)
        m_images.removeAt(now);
}

QCoro::Task<void> AttachmentsController::captureImageAsync()
{
    QPointer<AttachmentsController> self(this);
    const camera::PhotoResult photo = co_await camera::takePhoto(imageFolder());
    if (!self)
        co_return;
    if (photo.noCamera) {
        // The client page's words, through the translation tables.
        feedback::plainSnackbar(QStringLiteral("error"), QStringLiteral("No cameras available on this device."));
        co_return;
    }
    if (!photo.error.isEmpty())
        feedback::plainSnackbar(kError, photo.error);
    if (!photo.path)
        co_return;
    m_made << *photo.path;
    co_await cropImage(*photo.path);
}

void AttachmentsController::loadArabicFont()
{
    QString error;
    const QByteArray regular = readAsset(kRegularFontAsset, &error);
    const QByteArray bold = readAsset(kBoldFontAsset, &error);
    if (!regular.isEmpty())
        m_regularFont = regular;
    if (!bold.isEmpty())
        m_boldFont = bold;
    if (regular.isEmpty() || bold.isEmpty()) {
        KIT_LOG(lcComposer, QStringLiteral("Error loading font"), error);
        if (m_regularFont.isEmpty())
            m_regularFont = readAsset(kRegularFontAsset, &error);
    }
}

QCoro::Task<AttachmentsController::ProcessedImage> AttachmentsController::processImageForPdf(QString file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        co_return ProcessedImage{{}, QFileInfo(file).fileName() + QStringLiteral(": ") + input.errorString()};
    const QByteArray bytes = input.readAll();
    input.close();
    // Only the bytes cross to the worker and back.
    QByteArray processed = co_await QtConcurrent::run(attachment_pdf::processImageInBackground, bytes);
    co_return ProcessedImage{std::move(processed), {}};
}

QCoro::Task<std::optional<QString>> AttachmentsController::generatePdf(QString name) { return generate(std::move(name), false); }

QCoro::Task<std::optional<QString>> AttachmentsController::generate(QString name, bool keepLoading)
{
    QPointer<AttachmentsController> self(this);
    setLoading(true);
    loadArabicFont();
    const kit::Json delta = m_editor->toDelta();
    KIT_LOG(lcComposer, QStringLiteral("Start PDF Generation"));
    KIT_LOG(lcComposer, QStringLiteral("Total Delta Operations: %1").arg(delta.size()));
    QString failure;
    std::optional<QString> written;
    try {
        const QString fileName = attachment_pdf::fileSystemName(name);
        if (fileName.isEmpty())
            throw std::runtime_error("the name cannot name a file");
        attachment_pdf::Document document;
        document.title = m_title->text();
        document.text = attachment_pdf::convertDelta(delta);
        document.fonts = {familyOf(kRegularFontAsset, m_regularFont), familyOf(kBoldFontAsset, m_boldFont)};
        const QStringList files = m_images.items();
        for (const QString &file : files) {
            const ProcessedImage image = co_await processImageForPdf(file);
            if (!self)
                co_return std::nullopt;
            if (image.error.isEmpty())
                document.images << image.bytes;
            else
                KIT_LOG(lcComposer, QStringLiteral("Error processing one image: ") + image.error);
        }
        const QString folder = documentsDirectory();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw std::runtime_error("the documents directory cannot be made");
        const QString path = QDir(folder).filePath(fileName + QStringLiteral(".pdf"));
        attachment_pdf::write(path, document);
        written = path;
    } catch (const std::exception &error) {
        failure = QString::fromStdString(error.what());
    }
    if (!written) {
        KIT_LOG(lcComposer, QStringLiteral("PDF Generation Error"), failure);
        if (keepLoading || !m_saving)
            setLoading(false);
        feedback::plainSnackbar(kError, QStringLiteral("حدث خطأ أثناء إنشاء PDF: ") + failure);
        co_return std::nullopt;
    }
    // A preview made while a save runs leaves the save button busy.
    if (!keepLoading && !m_saving)
        setLoading(false);
    co_return written;
}

QCoro::Task<void> AttachmentsController::previewPdfAsync()
{
    QPointer<AttachmentsController> self(this);
    const std::optional<QString> file = co_await generatePdf(QStringLiteral("preview_"));
    if (self && file)
        UrlLauncher::openOrTell(m_launcher, QUrl::fromLocalFile(*file), QStringLiteral("no_app_opens_file"));
}

namespace {

// The attachment a reply of the upload carries: "success" true and a readable "data".
std::optional<AttachmentModel> uploadedIn(const kit::Json &reply, QString *error)
{
    const auto data = reply.is_object() ? reply.find("data") : reply.end();
    if (data == reply.end()) {
        *error = QStringLiteral("\"data\" is missing");
        return std::nullopt;
    }
    return AttachmentModel::fromJson(*data, error);
}

bool saysSuccess(const kit::Json &reply)
{
    const auto success = reply.is_object() ? reply.find("success") : reply.end();
    return success != reply.end() && success->is_boolean() && success->get<bool>();
}

// Made: 200 with "success" true and the attachment. Refused: an error status, or a JSON reply
// that does not say "success" true. A lost answer, or another success (a reply that is no JSON,
// another 2xx, an attachment that cannot be read), does not tell.
ChangeOutcome uploadOutcome(const HttpResponse &response)
{
    if (response.outcomeUnknown())
        return ChangeOutcome::unknown;
    if (!response.answered() || response.status < 200 || response.status > 299)
        return ChangeOutcome::refused;
    const std::optional<kit::Json> reply = kit::parseJson(response.body);
    if (!reply)
        return ChangeOutcome::unknown;
    if (!saysSuccess(*reply))
        return ChangeOutcome::refused;
    QString error;
    return response.status == 200 && uploadedIn(*reply, &error) ? ChangeOutcome::done : ChangeOutcome::unknown;
}

QCoro::Task<HttpResponse> sendUpload(QString token, QString name, QByteArray pdf)
{
    MultipartForm form;
    form.addField(QStringLiteral("name"), name.toUtf8());
    form.addBytes(QStringLiteral("file"), name + QStringLiteral(".pdf"), pdf, "application/pdf");
    HttpRequest request{"POST",
                        QUrl(AppConfig::url(QStringLiteral("/api/attachments"))),
                        {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
                         {QStringLiteral("Accept"), QStringLiteral("application/json")}},
                        {}};
    form.into(request);
    co_return co_await sendHttp(std::move(request));
}

// The newest file of that name that `before` did not hold.
const AttachmentModel *newFile(const std::optional<QList<AttachmentModel>> &before, const QList<AttachmentModel> &now, const QString &fileName)
{
    const AttachmentModel *found = nullptr;
    for (const AttachmentModel &file : now) {
        const bool old = before && std::any_of(before->cbegin(), before->cend(), [&file](const AttachmentModel &b) { return b.id == file.id; });
        if (file.fileName == fileName && !old && (!found || file.id > found->id))
            found = &file;
    }
    return found;
}

// The files of the user signed in, printed by their names; none when they cannot be read.
QCoro::Task<std::optional<ListedRecords>> libraryFiles()
{
    const std::optional<QList<AttachmentModel>> files = co_await UserAttachmentsController::readLibrary(attachments::storedToken());
    if (!files)
        co_return std::nullopt;
    ListedRecords listed;
    for (const AttachmentModel &file : *files)
        listed << ListedRecord{file.id, file.fileName, recordNamed(file.fileName, QString(), file.createdAt.value_or(QString()))};
    co_return listed;
}

const QString kLibraryFiles = QStringLiteral("libraryFiles");

// The user's files as a look reads them, in this process or after a restart (the look of an
// upload in doubt is kept as data naming this reader).
void addLibraryReader()
{
    listed_readers::add(kLibraryFiles, [](const kit::Json &) -> ListedRecordsRead { return [] { return libraryFiles(); }; });
}

} // namespace

QCoro::Task<std::optional<AttachmentModel>> AttachmentsController::uploadPdfToServer(QString file, QString name)
{
    const QString token = attachments::storedToken();
    if (token.isEmpty()) {
        feedback::plainSnackbar(QStringLiteral("تنبيه"), QStringLiteral("يرجى تسجيل الدخول أولاً"));
        co_return std::nullopt;
    }
    const auto fail = [](const QString &error) {
        KIT_LOG(lcComposer, QStringLiteral("Upload Error"), error);
        feedback::plainSnackbar(kError, QStringLiteral("حدث خطأ أثناء الاتصال: ") + error);
    };
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) {
        fail(pdf.errorString());
        co_return std::nullopt;
    }
    const QByteArray bytes = pdf.readAll();
    const QString fileName = name + QStringLiteral(".pdf");
    // Made: a file of that name that was not there before.
    // Another device may have uploaded a file of that name meanwhile: the one found is named for
    // the user to say whether it is theirs.
    const ChangeProbe<ListedRecords> probe = change_probe::added(fileName, ListedReader{kLibraryFiles});
    QPointer<AttachmentsController> self(this);
    // One upload in doubt at a time; a file is its bytes, whatever its name.
    const ChangeKey key(QStringLiteral("attachment/new"), fileName);
    const auto upload = [token, name, bytes]() { return sendUpload(token, name, bytes); };
    // Sent through the guard of its name kept for the process: a composer left while the guard
    // looks before sending (the library read) sends it all the same, and tells how it ended.
    const QString guardName = m_changes.name();
    const GuardedChange<HttpResponse> change = co_await lastingChangeGuard(guardName).send(key, probe, upload, uploadOutcome);
    const HttpResponse &response = change.answer;
    if (!self && left_change::toldByOutcome(change, left_change::named(QStringLiteral("change_kind_attachment"), fileName)))
        co_return std::nullopt;
    switch (change.outcome) {
    case ChangeOutcome::done: {
        QString error;
        std::optional<AttachmentModel> uploaded = uploadedIn(*kit::parseJson(response.body), &error);
        if (!self) {
            // Left meanwhile: the library the user went back to shows the file.
            feedback::plainSnackbar(QStringLiteral("تم بنجاح"), QStringLiteral("تم رفع المرفق وحفظه"), feedback::Tone::positive);
            if (kit::Container::instance().isLive<UserAttachmentsController>())
                if (UserAttachmentsController *library = kit::Container::instance().find<UserAttachmentsController>())
                    library->fetchAttachments();
        }
        co_return uploaded;
    }
    case ChangeOutcome::foundDone: {
        m_notice.tell(change);
        // The file as the server lists it, to close the page with.
        const std::optional<QList<AttachmentModel>> now = co_await UserAttachmentsController::readLibrary(token);
        const AttachmentModel *found = now ? newFile(std::nullopt, *now, fileName) : nullptr;
        co_return found ? std::optional<AttachmentModel>(*found) : std::nullopt;
    }
    case ChangeOutcome::unknown: {
        if (change.sent)
            KIT_LOG(lcComposer, QStringLiteral("Upload answer lost"),
                    response.answered() ? uploadStatusError(response.status) : response.errorString);
        m_notice.tell(change);
        // The library below shows what the server holds.
        kit::Container &di = kit::Container::instance();
        if (self && di.isRegistered<UserAttachmentsController>())
            if (UserAttachmentsController *library = di.find<UserAttachmentsController>())
                library->fetchAttachments();
        co_return std::nullopt;
    }
    case ChangeOutcome::earlierFoundDone:
        // An earlier file was saved; this one waits for a press of its own.
        m_notice.tell(change);
        co_return std::nullopt;
    case ChangeOutcome::onItsWay:
        // Another page's upload is on its way: it tells what becomes of it.
        co_return std::nullopt;
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message.
        if (change.refusedAndTold())
            co_return std::nullopt;
        break;
    }
    if (!response.answered()) {
        fail(response.errorString);
    } else if (response.status < 200 || response.status > 299) {
        fail(uploadStatusError(response.status));
    } else {
        feedback::plainSnackbar(kError, QStringLiteral("فشل رفع الملف من السيرفر"));
    }
    co_return std::nullopt;
}

QCoro::Task<void> AttachmentsController::saveAttachmentAsync()
{
    if (m_isLoading || m_saving)
        co_return;
    QPointer<AttachmentsController> self(this);
    const QVariantMap properties{{QStringLiteral("text"), QStringLiteral("مرفق_")}};
    const QVariant answer = co_await execDialog(saveDialogPage().toString(), properties);
    const QString name = answer.toString();
    if (!self || name.isEmpty())
        co_return;
    if (m_isLoading || m_saving)
        co_return;
    m_saving = true;
    setLoading(true);
    const std::optional<QString> file = co_await generate(name, true);
    if (!self) {
        // Left while the document was made: nothing went out, and the user is told so.
        left_change::tellNotSent(left_change::named(QStringLiteral("change_kind_attachment"), name + QStringLiteral(".pdf")));
        co_return;
    }
    if (!file) {
        m_saving = false;
        co_return;
    }
    co_await uploadAndClose(*file, name);
}

QCoro::Task<void> AttachmentsController::uploadAgain()
{
    if (!m_pressed || m_isLoading || m_saving)
        co_return;
    m_saving = true;
    setLoading(true);
    const Written pressed = *m_pressed;
    co_await uploadAndClose(pressed.file, pressed.name);
}

QCoro::Task<void> AttachmentsController::uploadAndClose(QString file, QString name)
{
    QPointer<AttachmentsController> self(this);
    m_pressed = Written{file, name};
    const std::optional<AttachmentModel> uploaded = co_await uploadPdfToServer(file, name);
    if (!self)
        co_return;
    if (!uploaded) {
        m_saving = false;
        setLoading(false);
        co_return;
    }
    m_pressed.reset();
    feedback::dismissSnackbars();
    feedback::plainSnackbar(QStringLiteral("تم بنجاح"), QStringLiteral("تم رفع المرفق وحفظه"), feedback::Tone::positive);
    co_await kit::sleep(200);
    // Only this composer's page goes back, should another have come on top meanwhile.
    kit::Router *router = nav::router();
    if (self && router && router->current() && router->current()->controller == this)
        router->back(QVariant::fromValue(*uploaded));
}
