#pragma once
// The attachment composer: a title, rich text and a series of photos, made into an A4 right to
// left PDF that is uploaded to the server's attachment store. The document lives only here;
// the photos are copies in a folder of our own. Failures are told by plain snackbars. An upload
// whose answer is lost is told as maybe saved, and the same file uploaded again is first looked
// for in the user's files on the server.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/saves.h"
#include "app/data/models/attachments/attachment_model.h"
#include "app/modules/attachments/controllers/delta_document.h"
#include "kit/form_text_field.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class FilePicker;
class UrlLauncher;

class AttachmentsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composer's route or its opener")
    Q_PROPERTY(kit::FormTextField *titleController READ titleController CONSTANT)
    Q_PROPERTY(kit::ListModelBase *images READ imagesModel CONSTANT)
    Q_PROPERTY(DeltaDocument *editorController READ editorController CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    // `files` picks the gallery images, `launcher` opens the preview; either may be null
    // (nothing is picked, nothing is opened).
    explicit AttachmentsController(FilePicker *files = nullptr, UrlLauncher *launcher = nullptr, QObject *parent = nullptr);
    ~AttachmentsController() override;

    kit::FormTextField *titleController() const { return m_title; }
    kit::ListModelBase *imagesModel() { return &m_images; }
    QStringList images() const { return m_images.items(); }
    DeltaDocument *editorController() const { return m_editor; }
    bool isLoading() const { return m_isLoading; }
    // The faces the PDF is drawn with, as read from the application's font files.
    QByteArray regularFont() const { return m_regularFont; }
    QByteArray boldFont() const { return m_boldFont; }

    // Where the PDF files go: the documents directory unless a test points elsewhere.
    QString documentsDirectory() const;
    void setDocumentsDirectory(const QString &directory) { m_documents = directory; }
    // The owner-only folder the picked, captured and cropped images are copied to.
    static QString imageFolder();

    // The screen's actions.
    Q_INVOKABLE void pickImage() { pickImageAsync(); }
    Q_INVOKABLE void captureImage() { captureImageAsync(); }
    Q_INVOKABLE void editImage(int index) { editImageAsync(index); }
    Q_INVOKABLE QString removeImage(int index);
    // `newIndex` is the slot the strip reports, counted before the entry leaves `oldIndex`.
    Q_INVOKABLE void reorderImages(int oldIndex, int newIndex);
    Q_INVOKABLE void previewPdf() { previewPdfAsync(); }
    Q_INVOKABLE void saveAttachment() { saveAttachmentAsync(); }
    // The header's back button: the page closes with no attachment.
    Q_INVOKABLE void close();

    // Gallery images, each re-encoded at JPEG quality 80, appended in the order picked.
    QCoro::Task<void> pickImageAsync();
    // A camera photo through the crop page; nothing without a camera (told) or a photo.
    QCoro::Task<void> captureImageAsync();
    // Crops the image at `index`; the result, or the image itself when the crop fails or is
    // cancelled, goes to the end of the list.
    QCoro::Task<void> editImageAsync(int index);
    // Opens the crop page on `file` and appends the cropped image; the file itself when the
    // crop fails; nothing when it is cancelled.
    QCoro::Task<void> cropImage(QString file);

    // The PDF written as <documents>/<name>.pdf; nothing after a failure (told).
    QCoro::Task<std::optional<QString>> generatePdf(QString name);
    // The file's bytes shrunk for the PDF in a worker thread; `error` says why there are none.
    struct ProcessedImage {
        QByteArray bytes;
        QString error;
    };
    QCoro::Task<ProcessedImage> processImageForPdf(QString file);
    QCoro::Task<void> previewPdfAsync();
    // Asks for a name, writes the PDF, uploads it and closes the page with the attachment.
    QCoro::Task<void> saveAttachmentAsync();
    // The multipart upload of the written PDF as `name`.pdf; nothing after a failure or a lost
    // answer (told).
    QCoro::Task<std::optional<AttachmentModel>> uploadPdfToServer(QString file, QString name);
    // The save's upload of the PDF written as `name`: once uploaded, the page closes with the
    // attachment; in doubt, the file is kept to be uploaded again from the notice.
    QCoro::Task<void> uploadAndClose(QString file, QString name);

    // Reads the font files into regularFont and boldFont.
    void loadArabicFont();

    static QUrl page();
    static QUrl cropPage();
    static QUrl saveDialogPage();

Q_SIGNALS:
    void isLoadingChanged();

private:
    QCoro::Task<std::optional<QString>> generate(QString name, bool keepLoading);
    // The PDF written last, uploaded again (pressed from the notice).
    QCoro::Task<void> uploadAgain();
    // The crop page's outcome: the cropped copy, nothing when cancelled, or `failed`.
    struct Crop {
        std::optional<QString> path;
        bool failed = false;
    };
    QCoro::Task<Crop> crop(QString file);
    void setLoading(bool loading);
    void addImage(const QString &path);
    QString newImagePath() const;

    FilePicker *m_files;
    UrlLauncher *m_launcher;
    kit::FormTextField *m_title;
    DeltaDocument *m_editor;
    kit::RecordListModel<QString> m_images;
    bool m_isLoading = false;
    bool m_saving = false; // from the name given until the upload fails or the page goes
    QByteArray m_regularFont;
    QByteArray m_boldFont;
    QString m_documents;
    QStringList m_made; // the image copies this composer made, removed with it
    ChangeGuard m_changes{saves::guard::attachments};
    ChangeNotice m_notice{m_changes};
    // The PDF written for the upload last sent, until it is uploaded.
    struct Written {
        QString file;
        QString name;
    };
    std::optional<Written> m_pressed;
};
