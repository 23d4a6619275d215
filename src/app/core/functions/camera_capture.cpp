/*
 * Runs one photo from page to file. takePhoto() pushes the page with its controller and waits; the
 * controller opens a camera, captures a raw still into the folder, and leave() hands that still's
 * path back through the router. takePhoto() then turns it into the final JPEG. Failures travel
 * separately, in the controller's m_error, which takePhoto() reads before it looks at the returned
 * path.
 */
#include "app/core/functions/camera_capture.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/camera_session.h"
#include "kit/log.h"
#include "kit/router.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QUuid>

namespace {
Q_LOGGING_CATEGORY(lcCameraPage, "qalvorin.core.camera_page")

constexpr int kPhotoQuality = 80;

// A fresh UUID in each name keeps photos taken into the same folder from overwriting one another.
QString uniqueName(const QString &folder, const QString &prefix)
{
    return QDir(folder).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
}

// The camera's still, re-encoded at the quality the photo roads ask for.
std::optional<QString> reencode(const QString &raw, const QString &folder)
{
    QImageReader reader(raw);
    // Applies the orientation stored in the file's metadata to the pixels, so the re-encoded photo
    // is upright without relying on that metadata.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The raw still goes once it has been read, also when decoding failed, so that only the
    // re-encoded photo is meant to stay in the folder.
    QFile::remove(raw);
    if (image.isNull())
        return std::nullopt;
    const QString path = uniqueName(folder, QStringLiteral("photo-"));
    if (!image.save(path, "JPEG", kPhotoQuality))
        return std::nullopt;
    return path;
}
} // namespace

namespace camera {

QUrl photoPage() { return QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/shared/widgets/CameraCaptureView.qml")); }

QCoro::Task<PhotoResult> takePhoto(QString folder)
{
    if (CameraSession::cameraCount() == 0)
        co_return PhotoResult{std::nullopt, true, QString()};
    kit::Router *router = nav::router();
    if (!router)
        co_return PhotoResult{};
    auto controller = std::make_unique<CameraCaptureController>(folder);
    // Taken before the controller is moved into the router, which owns it from then on; it turns
    // null if the controller is destroyed during the wait.
    const QPointer<CameraCaptureController> page(controller.get());
    const QVariant result = co_await router->pushOwnedForResult(camera::photoPage(), std::move(controller));
    // The answer comes before the router deletes the controller: its error is still there.
    const QString error = page ? page->error() : QString();
    // The error is checked before the path: a failed capture also leaves the page with a path
    // value, which must not be taken for a photo.
    if (!error.isEmpty())
        co_return PhotoResult{std::nullopt, false, error};
    const QString raw = result.toString();
    // No path and no error means the user closed the page; the caller gets a result with all
    // fields at their defaults.
    if (raw.isEmpty())
        co_return PhotoResult{};
    const std::optional<QString> photo = reencode(raw, folder);
    if (!photo)
        co_return PhotoResult{std::nullopt, false, QStringLiteral("The photo could not be read")};
    co_return PhotoResult{photo, false, QString()};
}

} // namespace camera

CameraCaptureController::CameraCaptureController(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_session(new CameraSession(this))
{
}

CameraCaptureController::~CameraCaptureController() = default;

bool CameraCaptureController::canSwitch() const { return CameraSession::cameraCount() > 1; }

// The task is not awaited: openCamera() carries on by itself and reports failure by closing the
// page.
void CameraCaptureController::start() { openCamera(m_index); }

void CameraCaptureController::switchCamera()
{
    const int count = CameraSession::cameraCount();
    // Switching during a capture would take the camera away from the shot in progress.
    if (count < 2 || m_busy)
        return;
    // Wraps around: with two cameras the index goes 0, 1, 0.
    m_index = (m_index + 1) % count;
    openCamera(m_index);
}

QCoro::Task<void> CameraCaptureController::openCamera(int index)
{
    // The page may close and its controller be deleted during the wait, so members are touched
    // afterwards only if this pointer is still set.
    QPointer<CameraCaptureController> self(this);
    const QString error = co_await m_session->open(index);
    if (!self || error.isEmpty())
        co_return;
    KIT_LOG(lcCameraPage, QStringLiteral("Camera failed to open: ") + error);
    // The error is stored before leaving, because leaving is what lets takePhoto() resume and read
    // it.
    m_error = error;
    leave({});
}

void CameraCaptureController::shoot()
{
    if (m_busy || !m_session->isReady())
        return;
    takeShot();
}

QCoro::Task<void> CameraCaptureController::takeShot()
{
    QPointer<CameraCaptureController> self(this);
    // Set before the wait, so a second press of the shutter is ignored by shoot() until this
    // capture ends.
    setBusy(true);
    const CameraSession::Shot shot = co_await m_session->capture(uniqueName(m_folder, QStringLiteral("capture-")));
    if (!self)
        co_return;
    setBusy(false);
    if (!shot.error.isEmpty()) {
        KIT_LOG(lcCameraPage, QStringLiteral("Capture failed: ") + shot.error);
        m_error = shot.error;
    }
    leave(shot.path);
}

void CameraCaptureController::cancel() { leave({}); }

void CameraCaptureController::leave(const QVariant &result)
{
    // The camera is released first and in every case, even when the page is no longer on top and
    // the router is left alone.
    m_session->close();
    kit::Router *router = nav::router();
    // Only while this page is on top: it may already have gone another way.
    if (router && router->current() && router->current()->controller == this)
        router->back(result);
}

void CameraCaptureController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}
