#pragma once
// Invoice scanning: photographs of paper invoices sent to the invoice-extraction service.
// Two roads share this controller:
// - the camera page (ScanInvoiceView) takes one photo, sends it and closes with the extracted
//   invoice map; the staff home hands that map to the invoice editor;
// - the invoice editor's batch: several image files sent one after another, their items put
//   together with 15 % tax and applied to the open editor.
// The camera is opened only while the camera page shows; the batch never touches it.
#include "app/core/services/camera_session.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class FilePicker;
class DialogHost;

class ScanInvoiceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the invoice editor's binding or the staff home")
    // The camera page.
    Q_PROPERTY(CameraSession *camera READ camera NOTIFY cameraChanged)
    Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY isCameraInitializedChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(QString flashMode READ flashMode NOTIFY flashModeChanged)
    Q_PROPERTY(int selectedCameraIndex READ selectedCameraIndex NOTIFY selectedCameraIndexChanged)
    Q_PROPERTY(int cameraCount READ cameraCount NOTIFY cameraCountChanged)
    // The device has no camera: the page says so while an image file is chosen instead.
    Q_PROPERTY(bool noCamera READ noCamera NOTIFY noCameraChanged)
    // The batch.
    Q_PROPERTY(bool isBatchProcessing READ isBatchProcessing NOTIFY isBatchProcessingChanged)
    // The running batch's progress, 0..1, and as the progress dialog shows it ("40 %").
    Q_PROPERTY(double batchProgress READ batchProgress NOTIFY batchProgressChanged)
    Q_PROPERTY(QString batchProgressText READ batchProgressText NOTIFY batchProgressChanged)
    Q_PROPERTY(QVariantList scannedInvoices READ scannedInvoices NOTIFY scannedInvoicesChanged)
public:
    explicit ScanInvoiceController(FilePicker *files, QObject *parent = nullptr);
    ~ScanInvoiceController() override;

    // The registered controller; registers one (with the shared file picker) for the life of
    // the process when there is none.
    static ScanInvoiceController *findOrPut();

    // The two instruction texts sent with each image.
    static QString batchPrompt();
    static QString cameraPrompt();
    // A price or quantity as the service sent it: a number, or text that reads as one; else 0.
    static double numberIn(const QVariant &value);
    // The file name of a picked image as the invalid-images report shows it.
    static QString reportedName(const QString &path);
    // The extraction service's address is set (an http or https address with a host); when it
    // is not, an error snackbar names the setting that sets it and false comes back.
    static bool extractionServiceSet();

    CameraSession *camera() const { return m_camera; }
    bool isCameraInitialized() const { return m_isCameraInitialized; }
    bool isProcessing() const { return m_isProcessing; }
    QString flashMode() const { return m_flashMode; }
    int selectedCameraIndex() const { return m_selectedCameraIndex; }
    int cameraCount() const { return m_cameraCount; }
    bool noCamera() const { return m_noCamera; }
    bool isBatchProcessing() const { return m_isBatchProcessing; }
    double batchProgress() const { return m_batchProgress; }
    QString batchProgressText() const;
    QVariantList scannedInvoices() const { return m_scannedInvoices; }

    // The camera road: shows the camera page (opening the camera while it shows) and completes
    // with the extracted invoice map, or an invalid value when the page closed without one.
    QCoro::Task<QVariant> showCameraPage();
    // The page's shutter, camera switch and torch.
    Q_INVOKABLE void captureAndProcess() { capture(); }
    QCoro::Task<void> capture();
    Q_INVOKABLE void switchCamera();
    Q_INVOKABLE void toggleFlash();
    // One photo (or chosen file) sent for extraction; the camera page closes with the result.
    QCoro::Task<void> _processImageInCloud(QString path);
    // The map the invoice editor is opened with: the scanned buyer's name as "buyerName",
    // which the editor matches against its customers, unless the map has one.
    static QVariantMap withBuyerName(QVariantMap invoice);

    // The batch road, started by the invoice editor's "Upload Image" button.
    Q_INVOKABLE void pickMultipleImages() { runBatch(); }
    QCoro::Task<void> runBatch();
    // One picked image: the extracted invoice map, or nothing when it is not recognised.
    QCoro::Task<std::optional<QVariantMap>> _processImageForBatch(QString path);
    // The recognised invoices' items with subtotal, tax and grand total, applied to the open
    // invoice editor; `scannedInvoices` is emptied.
    void processCombinedInvoice();
    // The items of `invoices` in order (prices and quantities as numbers), their subtotal, the
    // 15 % tax and the grand total.
    static QVariantMap combineInvoices(const QVariantList &invoices);

Q_SIGNALS:
    void cameraChanged();
    void isCameraInitializedChanged();
    void isProcessingChanged();
    void flashModeChanged();
    void selectedCameraIndexChanged();
    void cameraCountChanged();
    void noCameraChanged();
    void isBatchProcessingChanged();
    void batchProgressChanged();
    void scannedInvoicesChanged();

private:
    struct Extraction {
        int status = 0;          // 0: no reply
        QByteArray body;
        QString error;           // transport failure or unreadable file
    };
    // POST of the image and the prompt to the extraction service.
    QCoro::Task<Extraction> sendForExtraction(QString path, QString prompt);
    QCoro::Task<void> initializeCamera(int index);
    // Closes the camera page with `result` if it is the page on top.
    void closePage(const QVariant &result);
    bool pageShows(int entry) const { return entry != 0 && m_pageEntry == entry; }
    void releaseCamera();
    void setCameraInitialized(bool on);
    void setProcessing(bool on);
    void setFlashMode(const QString &mode);
    void setNoCamera(bool on);
    void setBatchProcessing(bool on);
    void setBatchProgress(double progress);
    void setScannedInvoices(QVariantList invoices);
    void errorSnackbarLater(const QString &title, const QString &message);

    FilePicker *m_files;
    CameraSession *m_camera = nullptr; // made when the page first shows; open only while it shows
    int m_pageEntry = 0;               // the router entry of the showing camera page
    bool m_isCameraInitialized = false;
    bool m_isProcessing = false;
    QString m_flashMode = QStringLiteral("off");
    int m_selectedCameraIndex = 0;
    int m_cameraCount = 0;
    bool m_noCamera = false;
    bool m_isBatchProcessing = false;
    double m_batchProgress = 0;
    QVariantList m_scannedInvoices;
};
