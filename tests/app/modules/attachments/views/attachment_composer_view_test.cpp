// The composer on the real window, in Arabic and English, against the loopback server: a user
// opens it from another page, writes a heading and a paragraph, adds two pictures, crops one
// on the crop page and saves; the page goes back with the uploaded attachment. With
// QALVORIN_SCREENSHOTS set to a folder, each step is saved there as a picture.
#include "app/core/services/file_picker.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/attachments/controllers/compose_attachment.h"
#include "app/modules/attachments/controllers/delta_document.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/language_screen_test.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QQmlProperty>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays one whole session through clicks on named items, and checks it in three places: the items
// on screen, the page's controller and the requests the server recorded. The picker below stands
// in for the file dialog and hands over two JPEGs the fixture draws. The steps build on each
// other: the picker and the scripted reply are in place before the app starts, the crop changes
// the order of the pictures, and the task that opened the composer is run to its end only after
// the save.
class PicturePicker : public FilePicker
{
public:
    // Gives back the list set by the test, whatever title or filters it is called with.
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return files; }
    QStringList files;
};

class AttachmentComposerViewTest : public test::LanguageScreenTest
{
protected:
    // A picture of that size: a colour field with a band and a circle, so a crop shows.
    QString picture(const QString &name, int width, int height, QColor colour)
    {
        // For 1600 x 1000 the white band starts at y 333 and is 166 high, and the circle has its
        // centre at (800, 500) and a radius of 250.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, height / 3, width, height / 6), Qt::white);
        painter.setBrush(colour.darker(180));
        painter.drawEllipse(QPoint(width / 2, height / 2), height / 4, height / 4);
        // Ends the painting before the image is written to the file.
        painter.end();
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    // Null while there is no router or current page, or while the current page belongs to another
    // controller, so a wait can poll it during a page change.
    AttachmentsController *composer() const
    {
        auto *router = kit::Container::instance().find<kit::Router>();
        return router && router->current() ? qobject_cast<AttachmentsController *>(router->current()->controller.data()) : nullptr;
    }
    QString text(const QString &name) const { return QQmlProperty::read(item(name), "text").toString(); }

    // Deleted with its contents when the fixture goes; gtest builds a new fixture for each
    // language, so the two runs share no files.
    QTemporaryDir dir;
};

TEST_P(AttachmentComposerViewTest, AUserComposesCropsAndSavesAnAttachment)
{
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("T"));
    server.on("POST", "/api/attachments", 200,
              R"({"success":true,"data":{"id":31,"file_name":"مرفق_1.pdf","file_path":"attachments/a.pdf","created_at":null}})");
    // The raw pointer is kept only to fill in the files; the container becomes the owner at the
    // put below.
    auto *picker = new PicturePicker;
    picker->files = {picture(QStringLiteral("harbour.jpg"), 1600, 1000, QColor(30, 110, 160)),
                     picture(QStringLiteral("field.jpg"), 900, 1200, QColor(90, 150, 60))};
    kit::Container::instance().put<FilePicker>(std::unique_ptr<FilePicker>(picker), true);
    // The composer is opened from another page, so that it has one to go back to after the save.
    start(QStringLiteral("/auto-calculator"));

    // The task yields its result only once the composer is done, so it is held here and run to its
    // end after the save.
    auto opened = attachments::composeAttachment();
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("AttachmentListView")) && composer(); }));
    AttachmentsController *controller = composer();
    // Set before the save, so that the composer works in the temporary folder.
    controller->setDocumentsDirectory(dir.path());
    test::processEvents(100);
    // The same Arabic label is expected in the English run as well.
    EXPECT_EQ(text(QStringLiteral("imagesHeading")), QStringLiteral("المرفقات (0)"));
    EXPECT_NE(item(QStringLiteral("emptyImagesBox")), nullptr);
    shoot(QStringLiteral("composer-empty"));

    controller->titleController()->setText(QStringLiteral("تقرير الربع الأول"));
    const std::optional<kit::Json> delta = kit::parseJson(R"([{"insert":"ملخص المبيعات"},{"insert":"\n","attributes":{"header":2}},
        {"insert":"ارتفعت المبيعات هذا الربع بنسبة "},{"insert":"12%","attributes":{"bold":true}},
        {"insert":" مقارنة بالربع السابق، وتحسن التحصيل من العملاء.\n"}])");
    controller->editorController()->setDelta(*delta);
    // The toolbar formats what is selected in the editor.
    QQuickItem *editor = item(QStringLiteral("editorArea"));
    ASSERT_NE(editor, nullptr);
    // The heading has 13 characters and its break is at 13, so the paragraph starts at 14 and its
    // first word, six letters long, ends at 20.
    QMetaObject::invokeMethod(editor, "select", Q_ARG(int, 14), Q_ARG(int, 20));
    click(item(QStringLiteral("toolUnderline")));
    // Searches the dumped text, so the word must be an insert of its own with underline as its
    // only attribute.
    EXPECT_NE(controller->editorController()->toDelta().dump().find(R"({"insert":"ارتفعت","attributes":{"underline":true}})"),
              std::string::npos)
        << controller->editorController()->toDelta().dump();
    click(item(QStringLiteral("addImageChip")));
    ASSERT_TRUE(test::waitUntil([&] { return controller->images().size() == 2; }));
    test::processEvents(300);
    EXPECT_EQ(text(QStringLiteral("imagesHeading")), QStringLiteral("المرفقات (2)"));
    EXPECT_EQ(item(QStringLiteral("emptyImagesBox")), nullptr);
    EXPECT_EQ(items(QStringLiteral("imageTile")).size(), 2);
    EXPECT_TRUE(QQmlProperty::read(item(QStringLiteral("editorArea")), "text").toString().contains(QStringLiteral("ملخص المبيعات")));
    shoot(QStringLiteral("composer"));
    QQuickItem *scroller = item(QStringLiteral("composerScroller"));
    ASSERT_NE(scroller, nullptr);
    // The largest contentY, which brings the end of the page into view.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    shoot(QStringLiteral("composer-images"));

    // The first picture cropped to a square: it moves to the end of the strip.
    const QStringList before = controller->images();
    click(item(QStringLiteral("cropImageButton")));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("ImageCropView")) != nullptr; }));
    test::processEvents(300);
    QQuickItem *square = nullptr;
    // The presets share one item name, so the square one is found by its label.
    for (QQuickItem *preset : items(QStringLiteral("cropPreset")))
        if (QQmlProperty::read(preset, "text").toString() == QStringLiteral("مربع"))
            square = preset;
    click(square);
    shoot(QStringLiteral("crop"));
    click(item(QStringLiteral("cropDone")));
    // Both conditions are needed: with the first picture removed and the cropped one not yet
    // added, the old second would already be first, but the size would be 1.
    ASSERT_TRUE(test::waitUntil([&] { return controller->images().size() == 2 && controller->images().first() == before.at(1); }));
    // The largest square in 1600 x 1000 is 1000 x 1000, so the crop is made at the picture's full
    // resolution and not at the size shown on screen.
    EXPECT_EQ(QImageReader(controller->images().last()).size(), QSize(1000, 1000));
    test::processEvents(300);

    click(item(QStringLiteral("saveButton")));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("attachmentNameField")) != nullptr; }));
    test::processEvents(300);
    EXPECT_EQ(text(QStringLiteral("attachmentNameField")), QStringLiteral("مرفق_"));
    // The field already holds the beginning of the name; the typed "1" completes it to the name
    // checked in the upload below.
    typeInto(item(QStringLiteral("attachmentNameField")), QStringLiteral("1"));
    shoot(QStringLiteral("save-dialog"));
    click(item(QStringLiteral("attachmentNameSave")));
    // Waits for the upload and the way back; the id 31 comes from the scripted reply, whose null
    // created_at must not stop it from being read.
    const std::optional<AttachmentModel> uploaded = test::run(std::move(opened));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->id, 31);
    // One upload (the user's files are read before it, to know it again should its answer be lost).
    int uploads = 0;
    // Counts only the POSTs to this path, each adding 1, as other requests may be in the list.
    for (const test::RecordedRequest &r : server.requests())
        uploads += r.method == "POST" && r.path == "/api/attachments";
    ASSERT_EQ(uploads, 1);
    // The upload must also be the last request, since its parts are read from there.
    ASSERT_TRUE(server.lastRequest().part("file"));
    EXPECT_EQ(server.lastRequest().part("file")->filename, QStringLiteral("مرفق_1.pdf"));
    EXPECT_EQ(QString::fromUtf8(server.lastRequest().part("name")->content), QStringLiteral("مرفق_1"));
    EXPECT_TRUE(server.lastRequest().part("file")->content.startsWith("%PDF"));
    test::processEvents(300);
    EXPECT_EQ(item(QStringLiteral("AttachmentListView")), nullptr);
    // Warnings gathered during the session fail the test even when each step worked.
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AttachmentComposerViewTest, ::testing::Values("ar", "en"));

} // namespace
