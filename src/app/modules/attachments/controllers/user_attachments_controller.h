#pragma once
// The user's own uploaded files ("My files"): the list as the server last gave it, opening a
// file outside the application, adding one through the composer, and, when the ledger's form
// opened the page to choose one, handing the chosen file's address back to it. Failures are
// told by plain snackbars, never thrown.
#include "app/data/models/attachments/attachment_model.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class UrlLauncher;

class UserAttachmentsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the library's page")
    // One row per file: fileName, date (the first ten characters of its upload time, empty
    // without one) and fullUrl.
    Q_PROPERTY(kit::ListModelBase *attachments READ attachmentsModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    // The page was opened to choose a file ({"mode": "picker"}).
    Q_PROPERTY(bool pickerMode READ pickerMode CONSTANT)
public:
    explicit UserAttachmentsController(UrlLauncher *launcher, QObject *parent = nullptr);
    ~UserAttachmentsController() override;

    // Reads the page's arguments and starts the first load.
    void onInit() override;

    kit::ListModelBase *attachmentsModel() { return &m_attachments; }
    const QList<AttachmentModel> &attachments() const { return m_attachments.items(); }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    bool pickerMode() const { return m_pickerMode; }
    // Picker mode when the arguments are a map whose "mode" is "picker".
    void setRouteArguments(const QVariant &arguments);

    // Replaces the list with the server's; a failed load keeps it and sets hasError.
    QCoro::Task<void> fetchAttachments();
    // Opens the address outside the application, or says that it cannot.
    Q_INVOKABLE void openFile(const QString &url);
    // Waits for the composer and appends the file it uploaded.
    QCoro::Task<void> addAttachmentAsync();
    // A tap on the card of that row: in picker mode the page closes with the file's address,
    // otherwise the file opens.
    Q_INVOKABLE void pick(int row);

    // The retry button and the pull on the list.
    Q_INVOKABLE void reload() { fetchAttachments(); }
    // The header's add button.
    Q_INVOKABLE void addAttachment() { addAttachmentAsync(); }

    // The date a card shows for an upload time: its first ten characters, empty without one.
    static QString dateText(const std::optional<QString> &createdAt);
    // The user's files on the server, read without touching any list; none when they cannot
    // be read.
    static QCoro::Task<std::optional<QList<AttachmentModel>>> readLibrary(QString token);

Q_SIGNALS:
    void isLoadingChanged();
    void hasErrorChanged();

private:
    void setLoading(bool loading);
    void setError(bool error);
    // Logs the failure and tells the user the list did not load.
    void loadFailed(const QString &error);

    QPointer<UrlLauncher> m_launcher;
    kit::RecordListModel<AttachmentModel> m_attachments;
    bool m_isLoading = true;
    bool m_hasError = false;
    bool m_pickerMode = false;
};
