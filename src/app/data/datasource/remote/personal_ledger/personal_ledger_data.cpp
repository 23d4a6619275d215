/*
 * Carries the personal ledger's requests to the server along two paths. The member functions go
 * through the shared request objects: reads through the plain one, archiving through the JSON one,
 * and transactions with a file through the multipart one. The static sendTransactionForm builds
 * its own multipart request, with the token it is given, and reports the raw HTTP status beside
 * the parsed body, so its callers can tell a refusal from a lost answer.
 */
#include "app/data/datasource/remote/personal_ledger/personal_ledger_data.h"

#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "kit/log.h"

#include <QFile>

namespace {

Q_LOGGING_CATEGORY(lcLedgerUpload, "qalvorin.ledger.upload")

// The fields the dashboard sends, in the order it sends them.
const QStringList &uploadedFields()
{
    static const QStringList names{QStringLiteral("contact_name"), QStringLiteral("contact_phone"), QStringLiteral("user_type"),
                                   QStringLiteral("type"),         QStringLiteral("amount"),        QStringLiteral("currency"),
                                   QStringLiteral("transaction_date"), QStringLiteral("notes")};
    return names;
}

} // namespace

QString PersonalLedgerData::dashboardUrl() { return AppConfig::url(QStringLiteral("/api/v1/personal-ledger")); }

QCoro::Task<JsonResult> PersonalLedgerData::getDashboardData() { return m_crud->getData(dashboardUrl()); }

// The id in the path says it all, so the body is an empty JSON object.
QCoro::Task<JsonResult> PersonalLedgerData::archiveContact(qint64 id)
{
    return m_crudJson->putData(AppConfig::archivePersonalContact(id), kit::Json::object());
}

QCoro::Task<JsonResult> PersonalLedgerData::archiveAllContacts()
{
    return m_crudJson->postData(AppConfig::archiveAllPersonalContacts(), kit::Json::object());
}

QCoro::Task<JsonResult> PersonalLedgerData::createTransaction(FormFields fields, QString filePath)
{
    return m_crudWithFile->postDataWithFile(AppConfig::createPersonalTransaction(), std::move(fields), std::move(filePath));
}

// Not a coroutine: the caller's map changes before anything is sent, and the request keeps
// its own copy.
QCoro::Task<JsonResult> PersonalLedgerData::updateTransaction(qint64 id, FormFields &fields, QString filePath)
{
    // The request goes out as a multipart POST, and this field marks it as an update.
    // sendTransactionForm differs: it uses the PUT method itself and adds no such field.
    fields.append({QStringLiteral("_method"), QStringLiteral("PUT")});
    // `fields` is copied, not moved, because it still belongs to the caller; `filePath` is this
    // call's own and can be moved.
    return m_crudWithFile->postDataWithFile(AppConfig::updatePersonalTransaction(id), fields, std::move(filePath));
}

QCoro::Task<JsonResult> PersonalLedgerData::getActivityLogs() { return m_crud->getData(AppConfig::getActivityLogs()); }

QCoro::Task<TransactionUploadReply> PersonalLedgerData::sendTransactionForm(TransactionFormResult result, QString token)
{
    MultipartForm form;
    for (const QString &name : uploadedFields())
        form.addField(name, result.field(name).toUtf8());
    const QString attachmentType = result.attachmentType();
    const bool hasFile = result.fileKind != TransactionFormResult::FileKind::none;
    // The type alone is not enough: with no file kind set, neither branch runs and the form goes
    // out with its text fields only. The same happens for a type other than "url" or "file".
    if (attachmentType == QLatin1String("url") && hasFile) {
        form.addField(QStringLiteral("attachment_url"), result.file.toUtf8());
        KIT_LOG(lcLedgerUpload, QStringLiteral("Sending attachment as URL: ") + result.file);
    } else if (attachmentType == QLatin1String("file") && hasFile) {
        // The file is this function's to delete until addFile takes the pointer. When opening
        // fails it is deleted here, after its error text has been copied out.
        auto *file = new QFile(result.file);
        if (!file->open(QIODevice::ReadOnly)) {
            const QString error = QStringLiteral("cannot read the picked file: ") + file->errorString();
            delete file;
            // Nothing has been sent yet, so the status is 0 and `outcomeUnknown` keeps its
            // default, false: the caller can send the form again without risking a double entry.
            co_return TransactionUploadReply{0, std::nullopt, error};
        }
        form.addFile(QStringLiteral("file"), QStringLiteral("image.jpg"), file);
        KIT_LOG(lcLedgerUpload, QStringLiteral("Sending attachment as File"));
    }
    const bool put = result.isEdit;
    // An edit addresses the form's `id` and falls back to `transactionId`: with no `id` and a
    // `transactionId` of 7, the PUT goes to the path of transaction 7.
    const QString url = put ? AppConfig::updatePersonalTransaction(result.id.value_or(result.transactionId))
                            : AppConfig::createPersonalTransaction();
    // The multipart body completes the Content-Type with its boundary.
    HttpRequest request{put ? QByteArray("PUT") : QByteArray("POST"),
                        QUrl(url),
                        {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
                         {QStringLiteral("Accept"), QStringLiteral("application/json")}},
                        {},
                        nullptr,
                        0,
                        kRequestTimeLimitMs};
    // The request was built with an empty body, so the form must be put into it before it is moved
    // into sendHttp.
    form.into(request);
    const HttpResponse response = co_await sendHttp(std::move(request));
    // Without an answer the status is 0 and the transport's error text is kept; the flag tells
    // whether the server may have saved the form all the same.
    if (!response.answered())
        co_return TransactionUploadReply{0, std::nullopt, response.errorString, response.outcomeUnknown()};
    auto body = kit::parseJson(response.body);
    // An HTTP error is still an answer: a 422 comes back with its status and body, and saved() is
    // false. The flag is passed on here too, since a gateway's error status can hide a finished
    // save.
    co_return TransactionUploadReply{response.status, std::move(body), {}, response.outcomeUnknown()};
}
