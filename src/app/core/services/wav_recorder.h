#pragma once
// Records the default audio input into a WAV file: 16 kHz mono 16-bit when the device offers
// it, else the device's own rate with its samples converted to mono 16-bit. The header is
// written first with empty sizes and filled in when the recording stops. Every 100 ms of
// sound gives the loudest sample of that stretch in dBFS.
#include <QAudioFormat>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAudioSource;
class QIODevice;

class WavRecorder : public QObject
{
    Q_OBJECT
public:
    explicit WavRecorder(QObject *parent = nullptr);
    ~WavRecorder() override;

    // Starts recording into `path`; false with the reason in `error` when there is no audio
    // input or the file cannot be written.
    virtual bool start(const QString &path, QString *error);
    // Stops and completes the file; its path, or empty when nothing was being recorded.
    virtual QString stop();
    bool isRecording() const { return m_file.isOpen(); }

    // The file side, without a device: opens the file for mono 16-bit samples at `sampleRate`,
    // takes samples, completes the sizes.
    bool open(const QString &path, int sampleRate, QString *error);
    void appendSamples(const qint16 *samples, qsizetype count);
    QString finish();

    // The 44-byte header of a mono 16-bit PCM file holding `dataBytes` of samples.
    static QByteArray header(int sampleRate, quint32 dataBytes);
    // 20·log10(peak / 32768); -160 for silence.
    static double dbfs(int peak);
    // One frame of `format` as a mono 16-bit sample (its first channel).
    static qint16 toMono16(const char *frame, const QAudioFormat &format);

Q_SIGNALS:
    void levelMeasured(double dbfs);

private:
    void readDevice();

    QFile m_file;
    int m_sampleRate = 0;
    quint32 m_dataBytes = 0;
    int m_windowFrames = 0; // frames in 100 ms
    int m_framesInWindow = 0;
    int m_peak = 0;
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_device;
    QAudioFormat m_format;
    QByteArray m_pending; // a partial frame between two reads
};
