// The attachment composer against the loopback server: the image list (picking, cropping,
// moving), the upload and its messages, the written PDF, and the save that closes the page
// with the uploaded attachment.
#include "app/core/services/dialog_host.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/attachments/controllers/compose_attachment.h"
#include "app/modules/attachments/controllers/delta_document.h"
#include "app/modules/attachments/controllers/image_crop_session.h"
#include "kit/form_text_field.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"
#include "support/held_look_ups.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include "support/report_doubles.h"

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <queue>

namespace {

using test::fileWith;

// The attachment as the server describes it, placed under "data" in the replies; the tests
// recognise it by its id 12.
const QByteArray kAttachment = R"({"id":12,"file_name":"report.pdf","file_path":"attachments/report.pdf","created_at":"2026-12-15T03:00:00Z"})";

// Stands in for the file dialog: each call hands out the next queued selection at once and ignores
// the arguments. An empty queue gives an empty list, which is also how a cancelled dialog is
// scripted.
class ScriptedFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override
    {
        QStringList next;
        if (!picks.empty()) {
            next = picks.front();
            picks.pop();
        }
        co_return next;
    }
    std::queue<QStringList> picks;
};

// How the crop page is answered: cancelled, or the area chosen.
struct CropAnswer {
    // No area means the user cancelled the crop page.
    std::optional<QRect> area;
};

// Sets up a signed-in user, a router with one page open, and a composer whose files go to
// temporary folders and whose requests go to the loopback server. Pages are not loaded: the tests
// listen to the router's pushes and answer as the page would. Crop pages are answered here from
// the crops queue; the save dialog is answered in the tests that need it.
class AttachmentsControllerTest : public ::testing::Test
{
protected:
    AttachmentsControllerTest()
    {
        // Uploads carry this token as their bearer authorization, and without it none is sent.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        // The container owns the router; the member is only a borrowed pointer.
        router = kit::Container::instance().put(std::make_unique<kit::Router>(kit::Container::instance()));
        // The page the composer was opened from.
        router->push(QUrl(QStringLiteral("qrc:/opener.qml")));
        // Plays the part of the crop page. The session arrives in the page's "controller"
        // property, and a push of any other page is ignored.
        QObject::connect(router, &kit::Router::pushRequested, router, [this](const QUrl &page, const QVariantMap &properties) {
            auto *session = qobject_cast<ImageCropSession *>(properties.value(QStringLiteral("controller")).value<QObject *>());
            if (page != AttachmentsController::cropPage() || !session)
                return;
            ++cropsOpened;
            // A crop page that no test has prepared an answer for is cancelled, so it cannot stay
            // open and block the task waiting on it.
            const CropAnswer answer = crops.empty() ? CropAnswer{} : crops.front();
            if (!crops.empty())
                crops.pop();
            // Queued, so the answer comes after the push has returned, as it would from a user.
            // With the session as context object, the call is dropped if the session is gone by
            // then.
            QMetaObject::invokeMethod(
                session,
                [session, answer] {
                    if (answer.area)
                        session->finish(answer.area->x(), answer.area->y(), answer.area->width(), answer.area->height());
                    else
                        session->cancel();
                },
                Qt::QueuedConnection);
        });
        controller.setDocumentsDirectory(documents.path());
    }

    // A generated picture of that size written to the temporary folder.
    QString picture(const QString &name, int width, int height, const char *format = "JPEG")
    {
        // Each seventh row carries a gradient over the plain colour, so the picture is not one
        // flat area.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x % 256, 200, 30));
        const QString path = QDir(files.path()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Three pictures in the list, as the picker gives them.
    QStringList pickThree()
    {
        // Three different sizes and both formats, so that the entries can be told apart.
        picker.picks.push({picture("a.jpg", 40, 30), picture("b.png", 30, 30, "PNG"), picture("c.jpg", 20, 30)});
        test::run(controller.pickImageAsync());
        // These are the composer's own copies, not the files written above.
        return controller.images();
    }

    // Looks at plain snackbars only; tests that expect another kind ask the notices directly.
    bool has(const QString &title, const QString &message) const { return notices.has(feedback::Kind::plainSnackbar, title, message); }
    // The uploads that reached the server.
    int uploads() const
    {
        int n = 0;
        // Other requests are left out, since a save also reads the user's files. Each comparison
        // adds 0 or 1.
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == "POST" && r.path == "/api/attachments";
        return n;
    }

    // The order of the members matters. The environment takes the server's address, and the
    // controller takes pointers to the picker and launcher, so each is declared after what it uses
    // and destroyed before it.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoticeCapture notices;
    QTemporaryDir files;
    QTemporaryDir documents;
    ScriptedFilePicker picker;
    test::RecordingLauncher launcher;
    kit::Router *router = nullptr;
    std::queue<CropAnswer> crops;
    // Counts crop pages opened, whatever the answer, so a test can show that none was opened.
    int cropsOpened = 0;
    AttachmentsController controller{&picker, &launcher};
};

} // namespace

TEST_F(AttachmentsControllerTest, PickedImagesAreReencodedIntoAnOwnerOnlyFolder)
{
    // A text file among the pictures: it cannot be decoded and so cannot be re-encoded.
    const QString notAnImage = fileWith(QDir(files.path()).filePath("notes.txt"), "hello");
    picker.picks.push({picture("wide.png", 64, 32, "PNG"), notAnImage, picture("tall.jpg", 16, 48)});
    picker.picks.push({}); // cancelled

    test::run(controller.pickImageAsync());
    test::run(controller.pickImageAsync());

    // The second, cancelled pick neither adds to the list nor clears it.
    const QStringList images = controller.images();
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images.at(1), notAnImage) << "a file that does not decode goes in as it is";
    const QString folder = AttachmentsController::imageFolder();
    // The mask covers the read, write and execute bits of the group and of others, and none of
    // them may be set.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions()) << "no one but the owner";
    // The middle entry is only a place holder, as the text file has no size and the loop skips it.
    const QSize expected[] = {{64, 32}, {}, {16, 48}};
    for (int i : {0, 2}) {
        EXPECT_EQ(QFileInfo(images.at(i)).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QImageReader reader(images.at(i));
        // The first picture was a PNG, so this shows a real conversion; its size is unchanged.
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), expected[i]);
    }
    EXPECT_EQ(controller.imagesModel()->count(), 3);

    // The copies go with the composer.
    auto other = std::make_unique<AttachmentsController>(&picker, nullptr);
    picker.picks.push({picture("gone.png", 8, 8, "PNG")});
    test::run(other->pickImageAsync());
    ASSERT_EQ(other->images().size(), 1);
    const QString copy = other->images().first();
    EXPECT_TRUE(QFile::exists(copy));
    // Destroying the composer must delete the copies it made.
    other.reset();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(AttachmentsControllerTest, ReorderTakesTheSlotCountedBeforeTheMove)
{
    // The target is a slot in the list as it stands before the entry is taken out. Moving down
    // therefore lands one lower: 0 to slot 2 removes the first entry and inserts it at index 1,
    // giving 1, 0, 2. Moving up needs no such correction: 2 to slot 0 gives 2, 0, 1.
    const struct {
        int from, to;
        QList<int> order;
    } cases[] = {
        {0, 3, {1, 2, 0}}, // the first dragged to the end lands at index 2
        {0, 2, {1, 0, 2}},
        {0, 1, {0, 1, 2}}, // the slot just after itself: no move
        {2, 0, {2, 0, 1}},
        {1, 1, {0, 1, 2}},
        {2, 1, {0, 2, 1}},
        {3, 0, {0, 1, 2}},  // no such entry
        {-1, 0, {0, 1, 2}},
        {1, 9, {0, 2, 1}},  // past the end: to the end
    };
    const QStringList start = pickThree();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // A fresh composer for each row, so that each move starts from the order picked.
        AttachmentsController list(&picker, nullptr);
        picker.picks.push(start);
        test::run(list.pickImageAsync());
        // Taken from this composer, because picking re-encodes the files and gives the copies new
        // paths.
        const QStringList before = list.images();
        list.reorderImages(c.from, c.to);
        QStringList expected;
        for (int i : c.order)
            expected << before.at(i);
        EXPECT_EQ(list.images(), expected);
    }
    // Removing returns the path that left the list; an index with no entry returns an empty string
    // and changes nothing.
    EXPECT_EQ(controller.removeImage(1), start.at(1));
    EXPECT_EQ(controller.removeImage(5), QString());
    EXPECT_EQ(controller.images(), (QStringList{start.at(0), start.at(2)}));
}

// Editing moves the image to the end: cropped when the crop page gives an area, unchanged when
// it is cancelled or the crop fails. A new photo whose crop is cancelled adds nothing.
TEST_F(AttachmentsControllerTest, CroppingEditedAndNewImages)
{
    // A picture that is not in the list, as a newly taken photo would be.
    const QString photo = picture("photo.jpg", 80, 60);
    // An area partly outside is cut to the image: in the 20 by 30 picture, 50 by 50 from (10, 20)
    // leaves 10 by 10. An area wholly outside makes the crop fail, and the image is then kept
    // whole. Cancelling differs between the two ways in: an edited image stays, moved to the end,
    // while a new photo is dropped.
    const struct {
        const char *name;
        std::optional<int> edit; // the entry edited; none: the new photo goes through the crop page
        CropAnswer answer;
        QList<int> kept;       // the entries of the three that stay, in order
        std::optional<QSize> added; // what comes last: a cropped image of that size, or the unchanged file
        bool addsNothing = false;
    } cases[] = {
        {"edited and cropped", 0, {QRect(5, 5, 10, 20)}, {1, 2}, QSize(10, 20)},
        {"edited, crop cancelled", 1, {}, {0, 2}, std::nullopt},
        {"edited, the area outside the image", 0, {QRect(500, 500, 5, 5)}, {1, 2}, std::nullopt},
        {"edited, the area partly outside", 2, {QRect(10, 20, 50, 50)}, {0, 1}, QSize(10, 10)},
        {"new photo cropped", std::nullopt, {QRect(0, 0, 80, 30)}, {0, 1, 2}, QSize(80, 30)},
        {"new photo, crop cancelled", std::nullopt, {}, {0, 1, 2}, std::nullopt, true},
        {"new photo, crop failed", std::nullopt, {QRect(-50, -50, 10, 10)}, {0, 1, 2}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AttachmentsController list(&picker, nullptr);
        picker.picks.push({picture("a.jpg", 40, 30), picture("b.png", 30, 30, "PNG"), picture("c.jpg", 20, 30)});
        test::run(list.pickImageAsync());
        const QStringList before = list.images();
        // The answer must be waiting before the crop starts, since the fixture takes it as soon as
        // the page is pushed.
        crops.push(c.answer);
        const int opened = cropsOpened;
        if (c.edit)
            test::run(list.editImageAsync(*c.edit));
        else
            test::run(list.cropImage(photo));
        // Exactly one crop page for each case, cancelled ones included.
        EXPECT_EQ(cropsOpened, opened + 1);
        QStringList expected;
        for (int i : c.kept)
            expected << before.at(i);
        const QStringList after = list.images();
        // Checked first, because the checks below expect one entry more than those kept.
        if (c.addsNothing) {
            EXPECT_EQ(after, expected);
            continue;
        }
        // An ASSERT, since last() below needs an entry to read.
        ASSERT_EQ(after.size(), expected.size() + 1);
        EXPECT_EQ(after.mid(0, expected.size()), expected);
        const QString unchanged = c.edit ? before.at(*c.edit) : photo;
        if (c.added) {
            // A cropped image is written to a new file; the source is not put in the list in its
            // place.
            EXPECT_NE(after.last(), unchanged);
            EXPECT_EQ(QImageReader(after.last()).size(), *c.added);
        } else {
            EXPECT_EQ(after.last(), unchanged);
        }
        EXPECT_EQ(router->depth(), 1) << "the crop page is gone";
    }
    // An entry that is not there opens nothing.
    const int opened = cropsOpened;
    // This composer's list is empty here, so entry 3 does not exist.
    test::run(controller.editImageAsync(3));
    EXPECT_EQ(cropsOpened, opened);
}

TEST_F(AttachmentsControllerTest, WithoutACameraNothingIsAddedAndTheUserIsTold)
{
    pickThree();
    test::run(controller.captureImageAsync());
    EXPECT_TRUE(has(QStringLiteral("error"), QStringLiteral("No cameras available on this device.")));
    // The three pictures already in the list must survive the failed capture.
    EXPECT_EQ(controller.images().size(), 3);
    EXPECT_EQ(cropsOpened, 0);
}

TEST_F(AttachmentsControllerTest, UploadSendsThePdfAndReadsTheReply)
{
    const QString pdf = fileWith(QDir(documents.path()).filePath("doc.pdf"), "%PDF-1.4 bytes");
    const QByteArray success = R"({"success":true,"data":)" + kAttachment + "}";
    // The message column holds title and text separated by a bar. Success needs the JSON value
    // true: the text "true" is refused with the same message as false, even though the reply has
    // status 200 and a complete attachment.
    const struct {
        const char *name;
        test::ScriptedReply reply;
        bool uploaded;
        const char *message; // the snackbar; a trailing "…" means "begins with"
    } cases[] = {
        {"200 with true", {200, success}, true, ""},
        {"success false", {200, R"({"success":false,"data":)" + kAttachment + "}"}, false, "خطأ|فشل رفع الملف من السيرفر"},
        {"success as text", {200, R"({"success":"true","data":)" + kAttachment + "}"}, false, "خطأ|فشل رفع الملف من السيرفر"},
        {"a server error", {500, R"({"message":"boom"})"}, false, "خطأ|حدث خطأ أثناء الاتصال: HTTP status 500"},
    };
    // Quotes and a line break have a meaning inside a multipart header, so this name shows whether
    // they are encoded before they get there.
    const QString name = QStringLiteral("تقرير \"Q1\"\r\nX");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/attachments", c.reply);
        // Cleared for each row, so that the counts and notices below belong to this upload alone.
        server.clearRequests();
        notices.clear();
        test::LogCapture log;
        const std::optional<AttachmentModel> model = test::run(controller.uploadPdfToServer(pdf, name));
        EXPECT_EQ(model.has_value(), c.uploaded);
        ASSERT_EQ(uploads(), 1);
        const test::RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.header("Authorization"), "Bearer T-1");
        EXPECT_EQ(request.header("Accept"), "application/json");
        ASSERT_TRUE(request.part("name"));
        EXPECT_EQ(QString::fromUtf8(request.part("name")->content), name) << "the field is the name as typed";
        ASSERT_TRUE(request.part("file"));
        // The quote becomes %22 and the line break %0D%0A, so the name stays within its quoted
        // header value, while the Arabic letters go unencoded. The extension is added here and not
        // in the name field.
        EXPECT_EQ(request.part("file")->filename, QStringLiteral("تقرير %22Q1%22%0D%0AX.pdf"));
        EXPECT_EQ(request.part("file")->contentType, "application/pdf");
        EXPECT_EQ(request.part("file")->content, QByteArray("%PDF-1.4 bytes"));
        if (c.uploaded) {
            EXPECT_EQ(model->id, 12);
            EXPECT_EQ(model->fileName, "report.pdf");
            EXPECT_TRUE(notices.notices().isEmpty());
            continue;
        }
        const QStringList message = QString::fromUtf8(c.message).split(QLatin1Char('|'));
        ASSERT_EQ(notices.notices().size(), 1);
        const feedback::Notice notice = notices.notices().first();
        EXPECT_EQ(notice.kind, feedback::Kind::plainSnackbar);
        EXPECT_EQ(notice.title, message.at(0));
        if (message.at(1).endsWith(QChar(0x2026)))
            EXPECT_TRUE(notice.message.startsWith(message.at(1).chopped(1))) << notice.message.toStdString();
        else
            EXPECT_EQ(notice.message, message.at(1));
        // A failed request is written to the log; a refusal inside a 200 reply is only shown to
        // the user.
        EXPECT_EQ(log.contains("Upload Error"), message.at(1).startsWith(QStringLiteral("حدث خطأ")));
    }

    // No token in any store: nothing leaves.
    env.prefs().remove(QStringLiteral("token"));
    server.clearRequests();
    EXPECT_FALSE(test::run(controller.uploadPdfToServer(pdf, name)));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(has(QStringLiteral("تنبيه"), QStringLiteral("يرجى تسجيل الدخول أولاً")));
}

TEST_F(AttachmentsControllerTest, WritesTheDocumentAsAnA4Pdf)
{
    controller.titleController()->setText(QStringLiteral("Quarterly Report"));
    // Covers a heading, inline bold, a centred Arabic line and a bullet, so that several kinds of
    // block reach the page.
    const std::optional<kit::Json> delta = kit::parseJson(R"([{"insert":"Summary"},{"insert":"\n","attributes":{"header":1}},
        {"insert":"Sales rose "},{"insert":"sharply","attributes":{"bold":true}},{"insert":" this quarter.\n"},
        {"insert":"ارتفعت المبيعات بنسبة 12% مقارنة بالربع السابق"},{"insert":"\n","attributes":{"align":"center"}},
        {"insert":"بند أول"},{"insert":"\n","attributes":{"list":"bullet"}}])");
    controller.editorController()->setDelta(*delta);
    picker.picks.push({picture("big.jpg", 4000, 3000), picture("small.png", 300, 200, "PNG"), picture("tall.png", 20, 4000, "PNG")});
    test::run(controller.pickImageAsync());
    // Created and then deleted, so the list holds a path that no longer leads to a file and the
    // fault first shows while the PDF is made.
    const QString missing = picture("missing.jpg", 10, 10);
    QFile::remove(missing);
    picker.picks.push({missing});
    test::run(controller.pickImageAsync());
    // The missing file is in the list as well; picking does not turn it away.
    ASSERT_EQ(controller.images().size(), 4);

    test::LogCapture log;
    const std::optional<QString> written = test::run(controller.generatePdf(QStringLiteral("تقرير")));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, QDir(documents.path()).filePath(QStringLiteral("تقرير.pdf")));
    EXPECT_FALSE(controller.isLoading());
    EXPECT_TRUE(log.contains("Start PDF Generation"));
    // Nine operations were set and eight are counted, which fits the two adjoining inserts without
    // attributes, " this quarter.\n" and the Arabic line, being joined into one.
    EXPECT_TRUE(log.contains("Total Delta Operations: 8"));
    EXPECT_EQ(log.count("Error processing one image: "), 1) << "only the missing file is left out";
    // The font families are known once a document has been generated.
    EXPECT_FALSE(controller.regularFont().isEmpty());
    EXPECT_FALSE(controller.boldFont().isEmpty());

    QFile file(*written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // For looking at: the document beside the screenshots.
    if (const QString shots = qEnvironmentVariable("QALVORIN_SCREENSHOTS"); !shots.isEmpty())
        QFile::copy(*written, QDir(shots).filePath(QStringLiteral("attachment.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // poppler reads from these bytes without copying them, so pdf must outlive the document; it is
    // declared earlier and destroyed later.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    ASSERT_TRUE(doc);
    // The text and the first two images on the first page; the tall one, shrunk to the height
    // of a page's body, on the second; the end note on the third.
    EXPECT_EQ(doc->pages(), 3);
    // Needs the pdftotext program on the machine; "-" sends the text to standard output. If it
    // cannot run, the ASSERT below ends the test.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {*written, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    // Arabic is extracted in its shaped presentation forms; this normalization gives back the
    // plain letters, so the words can be searched for.
    QString all = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // Removes the invisible direction marks, which could stand inside a phrase and keep it from
    // matching.
    all.remove(QRegularExpression(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]")));
    EXPECT_EQ(all.count(QStringLiteral("Quarterly Report")), 3) << "the heading on every page";
    EXPECT_TRUE(all.contains(QStringLiteral("Summary")));
    EXPECT_TRUE(all.contains(QStringLiteral("sharply")));
    // Searched word by word, because the extracted order of a right-to-left line need not match
    // the typed one.
    for (const char *word : {"تم", "الإنشاء", "بواسطة", "تطبيق", "قلفورين"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word << "\n" << all.toStdString();

    // A name that cannot name a file fails the generation with its message.
    notices.clear();
    // Two dots are refused as a file name, so this failure comes from the name and not from the
    // document.
    EXPECT_FALSE(test::run(controller.generatePdf(QStringLiteral(".."))));
    // A failed generation must clear the busy state too, or the page would stay blocked.
    EXPECT_FALSE(controller.isLoading());
    ASSERT_EQ(notices.notices().size(), 1);
    EXPECT_TRUE(notices.notices().first().message.startsWith(QStringLiteral("حدث خطأ أثناء إنشاء PDF: ")));
    EXPECT_TRUE(log.contains("PDF Generation Error"));
}

TEST_F(AttachmentsControllerTest, PreviewOpensTheReplacedPreviewFile)
{
    pickThree();
    const QStringList images = controller.images();
    test::run(controller.previewPdfAsync());
    test::run(controller.previewPdfAsync());
    const QUrl preview = QUrl::fromLocalFile(QDir(documents.path()).filePath(QStringLiteral("preview_.pdf")));
    EXPECT_EQ(launcher.launched, (QList<QByteArray>{preview.toEncoded(), preview.toEncoded()}));
    // The two previews leave one file, so the second replaced the first.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList{QStringLiteral("preview_.pdf")});
    EXPECT_EQ(controller.images(), images);
    EXPECT_FALSE(controller.isLoading());
    // A preview is purely local and must not upload anything.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(notices.notices().isEmpty());

    // No viewer on the machine: the desktop refuses the file, and the user is told why.
    launcher.desktopOpens = false;
    test::run(controller.previewPdfAsync());
    ASSERT_EQ(notices.notices().size(), 1);
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("error"), QStringLiteral("no_app_opens_file")));
    // Still the two earlier launches: the refused one is not recorded.
    EXPECT_EQ(launcher.launched.size(), 2);
    EXPECT_FALSE(controller.isLoading());
}

// The composer opened from another page: the name asked, the PDF written and uploaded, and 200
// ms after the success message the page goes back with the attachment. A failed upload keeps
// the page and the document, and the save can start again.
TEST_F(AttachmentsControllerTest, SavingUploadsAndClosesThePageWithTheAttachment)
{
    DialogHost host;
    host.mount();
    // One name for each of the three saves below: the first upload fails, the empty name dismisses
    // the dialog, and the last one succeeds.
    QStringList names{QStringLiteral("first"), QString(), QStringLiteral("مرفق_2")};
    QObject::connect(&host, &DialogHost::openRequested, &host, [&](int id, const QString &kind, const QVariantMap &properties) {
        if (kind != AttachmentsController::saveDialogPage().toString())
            return;
        // The dialog opens with this text already filled in.
        EXPECT_EQ(properties.value(QStringLiteral("text")), QStringLiteral("مرفق_"));
        const QString name = names.isEmpty() ? QString() : names.takeFirst();
        // Answered from the event loop, after the request to open the dialog has been handled, as
        // a user's answer would be.
        QMetaObject::invokeMethod(
            &host,
            [&host, id, name] {
                if (name.isEmpty())
                    host.close(id); // dismissed
                else
                    host.reportResult(id, name);
            },
            Qt::QueuedConnection);
    });
    const QByteArray success = R"({"success":true,"data":)" + kAttachment + "}";
    // Stays in force until the third save, which replaces it with the success reply.
    server.on("POST", "/api/attachments", 500, "{}");

    // The inner optional is the page's own result, empty when it closes without an attachment; the
    // outer one only lets the variable exist before the task has run.
    std::optional<std::optional<AttachmentModel>> result;
    QObject::connect(router, &kit::Router::pushRequested, router, [&](const QUrl &page, const QVariantMap &properties) {
        auto *composer = qobject_cast<AttachmentsController *>(properties.value(QStringLiteral("controller")).value<QObject *>());
        if (page != AttachmentsController::page() || !composer)
            return;
        // composeAttachment() creates its own composer, not the fixture's, so its folder and title
        // are set here, before the first save.
        composer->setDocumentsDirectory(documents.path());
        composer->titleController()->setText(QStringLiteral("T"));
        QMetaObject::invokeMethod(
            composer,
            [&, composer] {
                // The coroutine takes what it needs as parameters, which are copied into its
                // frame. Captures would live in the lambda object, which is gone once the first
                // suspension returns to the caller.
                [](AttachmentsController *c, test::LoopbackServer *s, QByteArray ok) -> QCoro::Task<void> {
                    // Becomes null if the composer is deleted, so the check after the first save
                    // can tell that it is still there.
                    QPointer<AttachmentsController> self(c);
                    co_await c->saveAttachmentAsync(); // upload refused
                    EXPECT_TRUE(self && !self->isLoading());
                    co_await c->saveAttachmentAsync(); // dismissed
                    s->on("POST", "/api/attachments", 200, ok);
                    co_await c->saveAttachmentAsync();
                }(composer, &server, success);
            },
            Qt::QueuedConnection);
    });
    result = test::run(attachments::composeAttachment());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->id, 12);
    EXPECT_EQ(router->depth(), 1);
    // The failed upload and the successful one; the dismissed save sent nothing.
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(server.lastRequest().part("file")->filename, QStringLiteral("مرفق_2.pdf"));
    EXPECT_TRUE(QFile::exists(QDir(documents.path()).filePath(QStringLiteral("first.pdf")))) << "kept after the failed upload";
    EXPECT_TRUE(QFile::exists(QDir(documents.path()).filePath(QStringLiteral("مرفق_2.pdf"))));
    EXPECT_TRUE(has(QStringLiteral("خطأ"), QStringLiteral("حدث خطأ أثناء الاتصال: HTTP status 500")));
    EXPECT_TRUE(has(QStringLiteral("تم بنجاح"), QStringLiteral("تم رفع المرفق وحفظه")));
    // Each of the three saves opened the dialog once.
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(AttachmentsControllerTest, TheSaveButtonIsBusyUntilThePageHasGone)
{
    DialogHost host;
    host.mount();
    QObject::connect(&host, &DialogHost::openRequested, &host, [&host](int id, const QString &, const QVariantMap &) {
        QMetaObject::invokeMethod(&host, [&host, id] { host.reportResult(id, QStringLiteral("n")); }, Qt::QueuedConnection);
    });
    test::ScriptedReply slow{200, R"({"success":true,"data":)" + kAttachment + "}"};
    // Keeps the upload running long enough for the second save and the preview to happen during
    // it.
    slow.delayMs = 300;
    server.on("POST", "/api/attachments", slow);
    // The fixture's own controller is pushed as the page, so it outlives the page and can be
    // inspected after closing.
    router->push(AttachmentsController::page(), &controller);
    QList<bool> busy;
    // Records the state at each change, so even a brief drop out of busy would show up in the
    // list.
    QObject::connect(&controller, &AttachmentsController::isLoadingChanged, [&] { busy << controller.isLoading(); });
    QVariant closedWith;
    QObject::connect(router, &kit::Router::entryClosed, [&](int, const QVariant &result) { closedWith = result; });

    auto save = controller.saveAttachmentAsync();
    // Waits until the request has reached the server, which puts the calls below in the middle of
    // the upload.
    ASSERT_TRUE(test::waitUntil([this] { return uploads() == 1; }));
    EXPECT_TRUE(controller.isLoading());
    test::run(controller.saveAttachmentAsync()); // a second save while one runs does nothing
    test::run(controller.previewPdfAsync());      // a preview meanwhile leaves the save busy
    EXPECT_TRUE(controller.isLoading());
    test::run(std::move(save));
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(busy, QList<bool>{true}) << "set once, never cleared before the page goes";
    // The preview did run during the save, so the single busy change is not due to it having been
    // skipped.
    EXPECT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(router->depth(), 1);
    // The attachment travels back as the result of the closed page.
    EXPECT_EQ(closedWith.value<AttachmentModel>().id, 12);
}

// Saved, then the composer left while a step before its upload runs. While its document is made
// (its pictures prepared on the worker threads, held here) nothing has gone out: the user is told
// so plainly. While the guard reads the user's files before sending (that read held), the file goes
// out once all the same, without the composer, and the user is told it was saved.
TEST_F(AttachmentsControllerTest, AComposerLeftBeforeItsUploadWentOutSaysNothingWasSentOrUploadsOnce)
{
    DialogHost host;
    host.mount();
    QObject::connect(&host, &DialogHost::openRequested, &host, [&host](int id, const QString &, const QVariantMap &) {
        QMetaObject::invokeMethod(&host, [&host, id] { host.reportResult(id, QStringLiteral("left")); }, Qt::QueuedConnection);
    });
    server.on("POST", "/api/attachments", 200, R"({"success":true,"data":)" + kAttachment + "}");
    const QByteArray library = R"({"success":true,"data":[]})";
    for (const bool whileMade : {true, false}) {
        SCOPED_TRACE(whileMade ? "while its document is made" : "while the guard reads the files");
        // Not the fixture's controller, because this one is destroyed in the middle of its save.
        auto page = std::make_unique<AttachmentsController>(&picker, &launcher);
        page->setDocumentsDirectory(documents.path());
        page->titleController()->setText(QStringLiteral("T"));
        picker.picks.push({picture(QStringLiteral("left.jpg"), 40, 30)});
        test::run(page->pickImageAsync());
        ASSERT_EQ(page->images().size(), 1);
        test::ScriptedReply held{200, {}};
        // All but the last byte goes first, so the JSON stays incomplete and the read stays open
        // until releasePiece() sends the rest.
        held.pieces = {library.left(library.size() - 1), library.right(1)};
        server.on("GET", "/api/user/attachments", whileMade ? test::ScriptedReply{200, library} : held);
        server.clearRequests();
        notices.clear();
        // Constructed only in the round that holds the worker threads; resetting it lets them go
        // on.
        std::optional<test::HeldLookUps> workers;
        if (whileMade)
            workers.emplace();
        QCoro::Task<void> saving = page->saveAttachmentAsync();
        // The two rounds are recognised by different signs: the busy state while the document is
        // made, and one request at the server while the files are read.
        if (whileMade)
            ASSERT_TRUE(test::waitUntil([&] { return page->isLoading(); }));
        else
            ASSERT_TRUE(test::waitUntil([this] { return server.requestCount() == 1; }));
        // The composer goes while its save is suspended; the task itself is kept here and must
        // finish without it.
        page.reset();
        EXPECT_EQ(uploads(), 0);
        // What was held is released before the task is run, since the save could not finish
        // otherwise.
        if (whileMade)
            workers.reset();
        else
            server.releasePiece();
        test::run(std::move(saving));
        if (whileMade) {
            // A lasting notice rather than a snackbar, and no upload follows even though the work
            // held back has been let go.
            EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_left_not_sent"));
            EXPECT_EQ(uploads(), 0);
        } else {
            // Waited for rather than checked at once, so the notice may also arrive after the save
            // task has ended.
            ASSERT_TRUE(test::waitUntil([this] { return has(QStringLiteral("تم بنجاح"), QStringLiteral("تم رفع المرفق وحفظه")); }));
            EXPECT_EQ(uploads(), 1);
        }
    }
}
