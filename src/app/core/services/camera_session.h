#pragma once
// The device's camera as the capture pages use it: the list of cameras, one open camera with
// its live preview, the torch, and stills written to a file. A thin layer over Qt Multimedia;
// everything that decides what to do with a photo lives with the page's controller.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

class CameraSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a camera page's controller")
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY torchOnChanged)
public:
    explicit CameraSession(QObject *parent = nullptr);
    ~CameraSession() override;

    // How many cameras the device has right now.
    static int cameraCount();

    // Opens camera `index` at a high still resolution, without sound, replacing (and
    // releasing) any camera open before. Completes with an empty text once the preview runs,
    // otherwise with the reason.
    QCoro::Task<QString> open(int index);
    void close();

    bool isReady() const { return m_ready; }
    bool torchOn() const { return m_torchOn; }
    // False when the open camera has no torch; the state then stays as it was.
    bool setTorch(bool on);

    struct Shot {
        QString path;  // the written JPEG, empty on failure
        QString error; // why no photo was taken
    };
    QCoro::Task<Shot> capture(QString filePath);

    // The page's VideoOutput item shows the preview.
    Q_INVOKABLE void setVideoOutput(QObject *videoOutput);

Q_SIGNALS:
    void readyChanged();
    void torchOnChanged();
    // Internal: the outcome of an open() or a capture() in flight.
    void openSettled(const QString &error);
    void shotSettled(const QString &path, const QString &error);

private:
    void setReady(bool ready);

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    bool m_ready = false;
    bool m_torchOn = false;
    int m_pendingShot = -1;
};
