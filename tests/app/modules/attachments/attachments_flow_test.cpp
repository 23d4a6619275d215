// The whole road of a new attachment against the loopback server: the library opens the
// composer, a document with a heading, a paragraph and two photos is saved and uploaded, its
// card appears, and the ledger form then picks it from the library.
#include "app/core/services/file_picker.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/attachments/controllers/user_attachments_controller.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/generated_image.h"
#include "support/ledger_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kList = QStringLiteral("/api/user/attachments");
const QString kUpload = QStringLiteral("/api/attachments");

class TwoPhotos : public FilePicker
{
public:
    explicit TwoPhotos(QStringList files) : m_files(std::move(files)) {}
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return m_files; }

private:
    QStringList m_files;
};

class AttachmentsFlowTest : public test::LedgerFixture
{
protected:
    void useRealRoutes() { useAppRoutes({QStringLiteral("/user-attachments"), QStringLiteral("/add-personal-transaction")}); }
    static UserAttachmentsController *library() { return kit::Container::instance().find<UserAttachmentsController>(); }
    static QString pdfText(const QByteArray &pdf, const QString &folder)
    {
        const QString path = folder + QStringLiteral("/uploaded.pdf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return {};
        file.close();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // The pictures drawn in the file pdfText wrote.
    static int imageCount(const QString &folder)
    {
        QProcess list;
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), folder + QStringLiteral("/uploaded.pdf")});
        list.waitForFinished();
        // Two heading lines, then one line per image.
        return int(QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
    }
};

TEST_F(AttachmentsFlowTest, AComposedDocumentIsUploadedListedAndPickedByTheLedgerForm)
{
    QTemporaryDir folder;
    const QStringList photos{test::writeImage(folder.path(), QStringLiteral("receipt-1.jpg")),
                             test::writeImage(folder.path(), QStringLiteral("receipt-2.png"))};
    kit::Container::instance().put(std::unique_ptr<FilePicker>(new TwoPhotos(photos)), true);
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok-files"));
    const QByteArray older = R"({"id": 7, "file_name": "rent.pdf", "file_path": "storage/u/7/rent.pdf", "created_at": "2026-03-05T08:30:00Z"})";
    const QByteArray made = R"({"id": 12, "file_name": "مرفق_مارس", "file_path": "u/12/march.pdf", "created_at": "2026-03-15T09:00:00Z"})";
    server.on("GET", kList, 200, R"({"success": true, "data": [)" + older + "]}");
    server.on("POST", kUpload, 200, R"({"success": true, "data": )" + made + "}");
    answer = [](const QString &kind) {
        return kind == AttachmentsController::saveDialogPage().toString() ? QVariant(QStringLiteral("مرفق_مارس")) : QVariant();
    };

    // The library, then its add button: the composer comes up as a page of its own.
    useRealRoutes();
    open(QStringLiteral("/user-attachments"));
    UserAttachmentsController *files = library();
    ASSERT_TRUE(files && test::waitUntil([files] { return !files->isLoading(); }));
    ASSERT_EQ(files->attachments().size(), 1);
    auto adding = files->addAttachmentAsync();
    ASSERT_TRUE(router().current());
    auto *composer = qobject_cast<AttachmentsController *>(router().current()->controller.data());
    ASSERT_TRUE(composer);
    composer->setDocumentsDirectory(folder.path());

    composer->titleController()->setText(QStringLiteral("Monthly receipts"));
    composer->editorController()->setDelta(*kit::parseJson(R"([
        {"insert": "March summary"}, {"insert": "\n", "attributes": {"header": 2}},
        {"insert": "Water and power were paid on time"}, {"insert": "\n"}])"));
    test::run(composer->pickImageAsync());
    ASSERT_EQ(composer->images().size(), 2);

    composer->saveAttachment();
    test::run(std::move(adding));

    // One upload: the PDF as "<name>.pdf" with the typed name beside it, under the user's token.
    const QList<test::RecordedRequest> uploads = requestsTo("POST", kUpload);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.at(0).header(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-files"));
    const test::FormPart *pdf = uploads.at(0).part(QStringLiteral("file"));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->filename, QStringLiteral("مرفق_مارس.pdf"));
    EXPECT_TRUE(pdf->content.startsWith("%PDF"));
    const QString text = pdfText(pdf->content, folder.path());
    for (const char *expected : {"Monthly receipts", "March summary", "Water and power were paid on time"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(imageCount(folder.path()), 2);
    ASSERT_TRUE(uploads.at(0).part(QStringLiteral("name")));
    EXPECT_EQ(uploads.at(0).part(QStringLiteral("name"))->content, QStringLiteral("مرفق_مارس").toUtf8());

    // Back on the library: the new card at the end, without a reload (the list was read once
    // more only just before the upload: what the server held then).
    EXPECT_EQ(currentRoute(), "/user-attachments");
    ASSERT_EQ(files->attachments().size(), 2);
    EXPECT_EQ(files->attachmentsModel()->get(1).value("fileName").toString(), QStringLiteral("مرفق_مارس"));
    EXPECT_EQ(requestsTo("GET", kList).size(), 2);

    // Later the ledger form picks it: the library loads afresh and a tap hands the address back.
    server.on("GET", kList, 200, R"({"success": true, "data": [)" + older + "," + made + "]}");
    server.on("GET", QStringLiteral("/api/v1/personal-ledger"), 200, dashboardReply());
    open(QStringLiteral("/customer-home"));
    auto *dashboard = kit::Container::instance().find<PersonalLedgerController>();
    ASSERT_TRUE(dashboard);
    auto editing = dashboard->goToAddOrEditTransactionAsync();
    auto *form = kit::Container::instance().find<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    form->pickSavedAttachment();
    UserAttachmentsController *picker = library();
    ASSERT_TRUE(picker && picker->pickerMode());
    ASSERT_TRUE(test::waitUntil([picker] { return !picker->isLoading(); }));
    ASSERT_EQ(picker->attachments().size(), 2);
    picker->pick(1);
    ASSERT_TRUE(test::waitUntil([form] { return form->hasSavedAttachment(); }));
    EXPECT_EQ(form->savedAttachmentUrl(), server.baseUrl() + QStringLiteral("/storage/u/12/march.pdf"));
    router().back();
    test::run(std::move(editing));
}

} // namespace
