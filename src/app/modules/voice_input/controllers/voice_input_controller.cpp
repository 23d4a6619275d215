/*
 * Records speech, or takes a chosen audio file, uploads it to the speech service and hands the
 * JSON reply to whoever opened the dialog. ask() is the way in: it starts recording, shows the
 * dialog and waits for its result. Stopping the recording leads straight to the upload, and the
 * finished signal carries either the reply or an empty value when the user leaves. The recording
 * and processing flags keep a second recording or upload from starting beside the first.
 */
#include "app/modules/voice_input/controllers/voice_input_controller.h"

#include "app/core/class/http_transport.h"
#include "app/core/config/app_settings.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "kit/json.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/store_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcVoice, "qalvorin.voice")

const QString kDialogPage = QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/voice_input/views/VoiceInputView.qml");

} // namespace

// A recorder can be passed in; with none given, the controller makes its own. Either way it owns
// it.
VoiceInputController::VoiceInputController(QString cloudFunctionUrl, std::unique_ptr<WavRecorder> recorder, QObject *parent)
    : QObject(parent), m_cloudFunctionUrl(std::move(cloudFunctionUrl)),
      m_recorder(recorder ? std::move(recorder) : std::make_unique<WavRecorder>())
{
    connect(m_recorder.get(), &WavRecorder::levelMeasured, this,
            [this](double dbfs) { setAmplitudeLevel(levelFromDbfs(dbfs)); });
}

// Closing the dialog in the middle of a recording must not leave the microphone running.
VoiceInputController::~VoiceInputController()
{
    if (m_isRecording)
        m_recorder->stop();
}

double VoiceInputController::levelFromDbfs(double dbfs) { return std::clamp((dbfs + 160.0) / 160.0, 0.0, 1.0); }

// The name is fixed, so each recording uses the same path. An empty result means there is no
// private folder, and startRecording then refuses to record.
QString VoiceInputController::recordingPath()
{
    const QString dir = kit::StorePaths::privateDirectory(QStringLiteral("recordings"));
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("voice_input.wav"));
}

void VoiceInputController::startOrStopRecording()
{
    if (m_isProcessing)
        return;
    if (m_isRecording)
        stopAndProcess();
    else
        startRecording();
}

void VoiceInputController::startRecording()
{
    setErrorMessage({});
    // A desktop grants the microphone without asking.
    QString error;
    const QString path = recordingPath();
    // The path is tested first, so the recorder is never started without one. On failure the user
    // may choose a file instead, so the dialog stays usable without a microphone.
    if (path.isEmpty() || !m_recorder->start(path, &error)) {
        KIT_LOG(lcVoice, QStringLiteral("❌ Recording did not start"), path.isEmpty() ? QStringLiteral("no private folder") : error);
        setErrorMessage(QStringLiteral("failed_to_start_recording"));
        setRecording(false);
        setCanChooseFile(true);
        return;
    }
    setCanChooseFile(false);
    setRecording(true);
}

void VoiceInputController::stopAndProcess()
{
    if (!m_isRecording)
        return;
    setAmplitudeLevel(0);
    // The recorder has to stop before the file is checked and read, since the path comes from that
    // call.
    const QString path = m_recorder->stop();
    setRecording(false);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setErrorMessage(QStringLiteral("recording_cancelled_no_file"));
        return;
    }
    processAudioFile(path);
}

void VoiceInputController::processChosenFile(const QUrl &file)
{
    if (m_isProcessing || m_isRecording)
        return;
    // A URL without a scheme, such as a plain path, is not a local file to QUrl, so its text is
    // used as the path.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        setErrorMessage(QStringLiteral("recording_cancelled_no_file"));
        return;
    }
    setErrorMessage({});
    processAudioFile(path);
}

// Going back while recording counts as being done speaking and sends the audio. Only cancel()
// throws the recording away.
void VoiceInputController::handleBack()
{
    if (m_isRecording)
        stopAndProcess();
    else
        Q_EMIT finished(QVariant());
}

void VoiceInputController::cancel()
{
    if (m_isRecording) {
        m_recorder->stop();
        setRecording(false);
        setAmplitudeLevel(0);
    }
    Q_EMIT finished(QVariant());
}

QCoro::Task<void> VoiceInputController::processAudioFile(QString path)
{
    setProcessing(true);
    // Until it gets a parent the file has to be deleted by hand, as the failure branch does. After
    // that the multipart owns it, which keeps it open while the body is read: QHttpPart does not
    // take ownership of its device.
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        KIT_LOG(lcVoice, QStringLiteral("❌ Cannot read the recording"), file->errorString());
        delete file;
        setErrorMessage(QStringLiteral("Network Error. Check connection."));
        setProcessing(false);
        co_return;
    }
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    file->setParent(multipart);
    QHttpPart part;
    part.setRawHeader("Content-Disposition", formDataDisposition(QStringLiteral("audio"), QFileInfo(path).fileName()));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("audio/wav"));
    part.setBodyDevice(file);
    multipart->append(part);

    HttpRequest request;
    request.verb = "POST";
    request.url = QUrl(m_cloudFunctionUrl);
    request.multipart = multipart; // no Authorization: the token is not for this service
    request.deadlineMs = kRequestTimeLimitMs;
    KIT_LOG(lcVoice, QStringLiteral("Sending the recording"), QFileInfo(path).fileName());

    // The dialog can close during the upload, so nothing of the controller may be touched before
    // this pointer is tested.
    QPointer<VoiceInputController> self(this);
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!self) {
        KIT_LOG(lcVoice, QStringLiteral("Reply dropped: the dialog has closed"));
        co_return;
    }
    if (!response.answered()) {
        KIT_LOG(lcVoice, QStringLiteral("❌ Upload failed"), response.errorString);
        setErrorMessage(QStringLiteral("Network Error. Check connection."));
    } else if (response.status != 200) {
        // The service answered, but not with 200: a 404 is shown as "Server Error (404).".
        setErrorMessage(QStringLiteral("Server Error (%1).").arg(response.status));
    } else if (const std::optional<kit::Json> reply = kit::parseJson(response.body)) {
        // Processing ends before finished is emitted, because that signal closes the dialog. The
        // return then skips the shared reset at the end.
        setProcessing(false);
        Q_EMIT finished(kit::jsonToVariant(*reply));
        co_return;
    } else {
        KIT_LOG(lcVoice, QStringLiteral("❌ The reply is not JSON"));
        setErrorMessage(QStringLiteral("Network Error. Check connection."));
    }
    setProcessing(false);
}

// Completes with the parsed reply, or with an empty value when the user goes back or cancels.
// Recording starts before the page exists, so a failure to start is already set when the page
// first reads the controller.
QCoro::Task<QVariant> VoiceInputController::ask()
{
    QString url = AppSettings::instance().value(AppSettings::SpeechServiceUrl);
    auto controller = std::make_unique<VoiceInputController>(std::move(url));
    controller->startRecording(); // opening the dialog starts listening
    // The page gets a plain pointer; ownership stays here until the dialog has closed.
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue<QObject *>(controller.get())}};
    QString page = kDialogPage;
    const QVariant result = co_await execDialog(std::move(page), std::move(properties));
    // The dialog finishes from inside the controller's own signal, and its page still holds it
    // until the page is gone: release it once the event loop is back.
    controller.release()->deleteLater();
    co_return result;
}

// State is changed through these setters so that each value goes with its signal. Writing a member
// directly would skip the notification.
void VoiceInputController::setRecording(bool on) { kit::assign(this, m_isRecording, on, &VoiceInputController::isRecordingChanged); }
void VoiceInputController::setProcessing(bool on) { kit::assign(this, m_isProcessing, on, &VoiceInputController::isProcessingChanged); }
void VoiceInputController::setErrorMessage(const QString &message)
{
    kit::assign(this, m_errorMessage, message, &VoiceInputController::errorMessageChanged);
}
void VoiceInputController::setAmplitudeLevel(double level)
{
    kit::assign(this, m_amplitudeLevel, level, &VoiceInputController::amplitudeLevelChanged);
}
void VoiceInputController::setCanChooseFile(bool on) { kit::assign(this, m_canChooseFile, on, &VoiceInputController::canChooseFileChanged); }
