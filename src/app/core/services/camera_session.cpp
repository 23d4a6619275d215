/*
 * Drives one Qt camera at a time and turns its signals into awaitable results. open() builds the
 * camera and the still capture, joins them to a capture session and waits for openSettled;
 * capture() starts a shot and waits for shotSettled. Handlers connected in open() emit those two
 * signals and keep the ready state current. close() undoes what open() built, and the capture
 * session itself lives as long as the object, so the video output stays set from one camera to the
 * next.
 */
#include "app/core/services/camera_session.h"

#include "kit/log.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <chrono>
#include <qcoro/qcorosignal.h>

namespace {
Q_LOGGING_CATEGORY(lcCamera, "qalvorin.core.camera")

using namespace std::chrono_literals;
// A camera that neither starts nor fails in this time is reported as failing.
constexpr auto kOpenTimeLimit = 10s;
// A shot that is neither saved nor refused within this time is reported as no picture.
constexpr auto kShotTimeLimit = 15s;

// The "high" preset: the format nearest to 1280 × 720, preferring the larger one.
QCameraFormat highFormat(const QCameraDevice &device)
{
    // Stays null when the device lists no formats; open() then leaves the camera's own default in
    // place.
    QCameraFormat best;
    qint64 bestDistance = -1;
    for (const QCameraFormat &format : device.videoFormats()) {
        const QSize size = format.resolution();
        // Nearness is measured in pixel count, not per side. Against 921,600 pixels, 640 × 480 is
        // 614,400 away and 1920 × 1080 is 1,152,000 away, so the smaller one wins. The 64-bit
        // product avoids overflow on large sizes.
        const qint64 distance = qAbs(qint64(size.width()) * size.height() - 1280LL * 720);
        // A negative distance marks that nothing is chosen yet, so the first format is taken. On a
        // tie the wider one wins: 960 × 960 and 1280 × 720 have the same pixel count, and 1280 ×
        // 720 is kept.
        if (bestDistance < 0 || distance < bestDistance
            || (distance == bestDistance && size.width() > best.resolution().width())) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

CameraSession::CameraSession(QObject *parent) : QObject(parent), m_session(std::make_unique<QMediaCaptureSession>()) {}

CameraSession::~CameraSession() { close(); }

int CameraSession::cameraCount() { return int(QMediaDevices::videoInputs().size()); }

QCoro::Task<QString> CameraSession::open(int index)
{
    // Runs before the index check, so a call with a bad index still releases the camera that was
    // open.
    close();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size())
        co_return QStringLiteral("No camera at index %1").arg(index);

    const QCameraDevice device = devices.at(index);
    m_camera = std::make_unique<QCamera>(device);
    if (const QCameraFormat format = highFormat(device); !format.isNull())
        m_camera->setCameraFormat(format);
    m_capture = std::make_unique<QImageCapture>();
    m_capture->setFileFormat(QImageCapture::JPEG);
    m_capture->setQuality(QImageCapture::HighQuality);
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());

    // These connections end with the camera and capture objects they listen to, so reopening does
    // not stack up handlers. Losing the active state lowers ready but does not settle an open().
    connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
        setReady(active);
        if (active)
            Q_EMIT openSettled(QString());
    });
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        KIT_LOG(lcCamera, QStringLiteral("Camera error: ") + text);
        setReady(false);
        Q_EMIT openSettled(text.isEmpty() ? QStringLiteral("camera error") : text);
    });
    // Only the shot being waited for may settle the wait; a late file from one that already timed
    // out carries another id and is ignored.
    connect(m_capture.get(), &QImageCapture::imageSaved, this, [this](int id, const QString &fileName) {
        if (id == m_pendingShot)
            Q_EMIT shotSettled(fileName, QString());
    });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this, [this](int id, QImageCapture::Error, const QString &text) {
        // An error with id -1 belongs to no particular request, so it also ends the current wait.
        if (id == m_pendingShot || id == -1)
            Q_EMIT shotSettled(QString(), text.isEmpty() ? QStringLiteral("capture error") : text);
    });

    // The session may be destroyed while the coroutine waits, so members are touched again only
    // after this pointer has been checked.
    QPointer<CameraSession> self(this);
    m_camera->start();
    // A camera that became active inside start() has already emitted its signal, and waiting for
    // it now would run into the time limit.
    if (m_camera->isActive())
        co_return QString();
    const auto outcome = co_await qCoro(this, &CameraSession::openSettled, kOpenTimeLimit);
    if (!self)
        co_return QStringLiteral("closed");
    if (!outcome)
        co_return QStringLiteral("The camera did not start");
    co_return *outcome;
}

void CameraSession::close()
{
    if (m_camera) {
        // The session holds plain pointers to both objects, so they are detached before being
        // destroyed.
        m_session->setCamera(nullptr);
        m_session->setImageCapture(nullptr);
        m_camera->stop();
        m_capture.reset();
        m_camera.reset();
    }
    m_pendingShot = -1;
    if (m_torchOn) {
        m_torchOn = false;
        Q_EMIT torchOnChanged();
    }
    setReady(false);
}

bool CameraSession::setTorch(bool on)
{
    const auto mode = on ? QCamera::TorchOn : QCamera::TorchOff;
    if (!m_camera || !m_camera->isTorchModeSupported(mode))
        return false;
    m_camera->setTorchMode(mode);
    // The signal follows a real change only; asking for the mode already set still returns true.
    if (m_torchOn != on) {
        m_torchOn = on;
        Q_EMIT torchOnChanged();
    }
    return true;
}

QCoro::Task<CameraSession::Shot> CameraSession::capture(QString filePath)
{
    if (!m_capture || !m_ready)
        co_return Shot{QString(), QStringLiteral("The camera is not ready")};
    QPointer<CameraSession> self(this);
    m_pendingShot = m_capture->captureToFile(filePath);
    // A negative id means the request was refused at once, so the reason is read directly instead
    // of waiting for a signal.
    if (m_pendingShot < 0)
        co_return Shot{QString(), m_capture->errorString()};
    const auto outcome = co_await qCoro(this, &CameraSession::shotSettled, kShotTimeLimit);
    if (!self)
        co_return Shot{QString(), QStringLiteral("closed")};
    m_pendingShot = -1;
    if (!outcome)
        co_return Shot{QString(), QStringLiteral("The camera took no picture")};
    const auto &[path, error] = *outcome;
    co_return Shot{path, error};
}

void CameraSession::setVideoOutput(QObject *videoOutput) { m_session->setVideoOutput(videoOutput); }

void CameraSession::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
}
