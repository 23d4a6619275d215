#pragma once
// Taking one photo with the device's camera: a page with the live preview, a shutter, a close
// button and, with several cameras, a switch. Callers get a JPEG file or nothing.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class CameraSession;
Q_MOC_INCLUDE("app/core/services/camera_session.h")

namespace camera {

struct PhotoResult {
    std::optional<QString> path; // the photo, JPEG at quality 80, inside the given folder
    bool noCamera = false;       // the device has no camera: no page was shown
    QString error;               // the camera failed; the page has closed
};

// The photo page; its controller is a CameraCaptureController.
QUrl photoPage();

// Pushes the photo page and waits for it. Shows no message itself: the caller does.
QCoro::Task<PhotoResult> takePhoto(QString folder);

} // namespace camera

// The photo page's state: the open camera, which one, and the shutter.
class CameraCaptureController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by camera::takePhoto")
    Q_PROPERTY(CameraSession *session READ session CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canSwitch READ canSwitch CONSTANT)
public:
    explicit CameraCaptureController(QString folder, QObject *parent = nullptr);
    ~CameraCaptureController() override;

    CameraSession *session() const { return m_session; }
    bool busy() const { return m_busy; }
    bool canSwitch() const;
    QString error() const { return m_error; }

    // The page shows: opens the first camera. The page closes with the error when it fails.
    Q_INVOKABLE void start();
    Q_INVOKABLE void shoot();
    Q_INVOKABLE void switchCamera();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void busyChanged();

private:
    QCoro::Task<void> openCamera(int index);
    QCoro::Task<void> takeShot();
    void setBusy(bool busy);
    void leave(const QVariant &result);

    QString m_folder;
    CameraSession *m_session;
    int m_index = 0;
    bool m_busy = false;
    QString m_error;
};
