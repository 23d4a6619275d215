/*
 * Loads the user's uploaded files over HTTP, turns the reply into rows of a list model and answers
 * taps on those rows. A load checks the reply from the outside in: transport, status, JSON object,
 * success flag, then the list itself, which replaces the old rows only when every element could be
 * read. The member coroutines hold a QPointer to the controller, because the page may close while
 * they wait. readLibrary sends the same request without a controller and leaves telling the user
 * to its caller.
 */
#include "app/modules/attachments/controllers/user_attachments_controller.h"

#include "app/core/class/crud.h"
#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/attachments/controllers/compose_attachment.h"
#include "kit/json.h"
#include "kit/log.h"
#include "kit/property.h"

namespace {

Q_LOGGING_CATEGORY(lcLibrary, "qalvorin.attachments.library")

const QString kError = QStringLiteral("خطأ");

QList<kit::RecordListModel<AttachmentModel>::Role> cardRoles()
{
    // These names are what a card's delegate reads; each value is worked out from the record by
    // its function.
    return {
        {"fileName", [](const AttachmentModel &a) { return QVariant(a.fileName); }},
        {"date", [](const AttachmentModel &a) { return QVariant(UserAttachmentsController::dateText(a.createdAt)); }},
        {"fullUrl", [](const AttachmentModel &a) { return QVariant(a.fullUrl()); }},
    };
}

// The "data" list of a reply, every element a well-formed attachment; nullopt with `error`
// set otherwise.
std::optional<QList<AttachmentModel>> readList(const kit::Json &reply, QString *error)
{
    // A missing "data" and one of another type end the same way, with the reason in `error` for
    // the log.
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) {
        *error = QStringLiteral("\"data\" is not a list");
        return std::nullopt;
    }
    QList<AttachmentModel> list;
    for (const kit::Json &element : *data) {
        // One malformed element rejects the whole list, so a caller gets either all the files or
        // none. The reason comes from fromJson through the same `error`.
        std::optional<AttachmentModel> attachment = AttachmentModel::fromJson(element, error);
        if (!attachment)
            return std::nullopt;
        list.append(std::move(*attachment));
    }
    return list;
}

bool isTrue(const kit::Json &reply, const char *key)
{
    // Only a JSON boolean counts: a missing key, the text "true" and the number 1 all give false.
    const auto it = reply.find(key);
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

UserAttachmentsController::UserAttachmentsController(UrlLauncher *launcher, QObject *parent)
    : QObject(parent), m_launcher(launcher), m_attachments(cardRoles())
{
}

UserAttachmentsController::~UserAttachmentsController() = default;

void UserAttachmentsController::onInit()
{
    setRouteArguments(nav::currentArguments());
    fetchAttachments();
}

void UserAttachmentsController::setRouteArguments(const QVariant &arguments)
{
    // Arguments of another type, or none at all, mean the plain mode. pickerMode is a constant
    // property without a change signal, so this has to run before the view reads it.
    m_pickerMode = arguments.typeId() == QMetaType::QVariantMap
                   && arguments.toMap().value(QStringLiteral("mode")) == QVariant(QStringLiteral("picker"));
}

QString UserAttachmentsController::dateText(const std::optional<QString> &createdAt)
{
    // "2024-05-17T08:30:00Z" gives "2024-05-17"; a text shorter than ten characters comes back
    // whole.
    return createdAt ? createdAt->left(10) : QString();
}

void UserAttachmentsController::setLoading(bool loading)
{
    kit::assign(this, m_isLoading, loading, &UserAttachmentsController::isLoadingChanged);
}

void UserAttachmentsController::setError(bool error)
{
    kit::assign(this, m_hasError, error, &UserAttachmentsController::hasErrorChanged);
}

void UserAttachmentsController::loadFailed(const QString &error)
{
    KIT_LOG(lcLibrary, QStringLiteral("Error fetching attachments"), error);
    feedback::plainSnackbar(kError, QStringLiteral("فشل تحميل المرفقات"));
    setError(true);
}

QCoro::Task<void> UserAttachmentsController::fetchAttachments()
{
    // Must be taken before the first wait: afterwards it is the only way to tell whether the
    // controller still exists.
    QPointer<UserAttachmentsController> self(this);
    setLoading(true);
    setError(false);
    const QString token = attachments::storedToken();
    // Without a stored token no request is sent. This path leaves early, so it has to lower the
    // loading flag itself.
    if (token.isEmpty()) {
        feedback::plainSnackbar(kError, QStringLiteral("يرجى تسجيل الدخول"));
        setError(true);
        setLoading(false);
        co_return;
    }
    const QUrl url(AppConfig::url(QStringLiteral("/api/user/attachments")));
    kit::HeaderList headers{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    HttpRequest request{"GET", url, withBearer(url, std::move(headers), token), QByteArray()};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!self)
        co_return;
    if (!response.answered()) {
        loadFailed(response.errorString);
    } else if (response.status < 200 || response.status > 299) {
        loadFailed(QStringLiteral("HTTP status %1").arg(response.status));
    } else if (const std::optional<kit::Json> reply = kit::parseJson(response.body); !reply || !reply->is_object()) {
        // `reply` is declared in this condition and stays in scope for the branches after it,
        // which can use it knowing that it holds an object.
        loadFailed(QStringLiteral("the reply is not a JSON object"));
    } else if (response.status != 200 || !isTrue(*reply, "success")) {
        // Reached by a status such as 204 with an object body, or by a 200 whose "success" is not
        // true. The page shows its error state, with no snackbar and no log entry.
        setError(true);
    } else {
        QString error;
        std::optional<QList<AttachmentModel>> list = readList(*reply, &error);
        if (list)
            m_attachments.replace(std::move(*list));
        else
            loadFailed(error);
    }
    // Every branch above falls through to here, so the loading flag drops after a failure as well
    // as after a success.
    setLoading(false);
}

QCoro::Task<std::optional<QList<AttachmentModel>>> UserAttachmentsController::readLibrary(QString token)
{
    const QUrl url(AppConfig::url(QStringLiteral("/api/user/attachments")));
    kit::HeaderList headers{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    HttpRequest request{"GET", url, withBearer(url, std::move(headers), token), QByteArray(), nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    // Only an answered 200 is parsed; any other outcome becomes an empty `reply` and ends in the
    // nullopt below.
    const std::optional<kit::Json> reply = response.answered() && response.status == 200 ? kit::parseJson(response.body) : std::nullopt;
    if (!reply || !reply->is_object() || !isTrue(*reply, "success"))
        co_return std::nullopt;
    // The reason is read only to satisfy readList and is then dropped; the caller learns just that
    // there is no list.
    QString error;
    co_return readList(*reply, &error);
}

void UserAttachmentsController::openFile(const QString &url)
{
    KIT_LOG(lcLibrary, QStringLiteral("Attempting to open URL: ") + url);
    UrlLauncher::openOrTell(m_launcher, QUrl(url), QStringLiteral("no_app_opens_file"));
}

QCoro::Task<void> UserAttachmentsController::addAttachmentAsync()
{
    QPointer<UserAttachmentsController> self(this);
    std::optional<AttachmentModel> uploaded = co_await attachments::composeAttachment();
    // An empty result leaves the list as it is. The new file is added at the end without asking
    // the server for the list again.
    if (self && uploaded)
        m_attachments.append(std::move(*uploaded));
}

void UserAttachmentsController::pick(int row)
{
    // The row number comes from the view, so one outside the list is ignored instead of being
    // read.
    if (!m_attachments.contains(row))
        return;
    const QString url = m_attachments.at(row).fullUrl();
    if (m_pickerMode)
        nav::back(url);
    else
        openFile(url);
}
