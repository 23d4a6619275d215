#pragma once
// The voice-entry dialog's logic: records the user's voice (from the moment it opens), sends
// the recording to the speech-to-transaction service and closes with the service's reply.
// Without an audio input the user can send a WAV file instead.
#include "app/core/services/wav_recorder.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class VoiceInputController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by whoever opens the voice-entry dialog")
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    // A translation key (or the untranslated server-error text); empty for none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(double amplitudeLevel READ amplitudeLevel NOTIFY amplitudeLevelChanged)
    // Recording could not start: a WAV file may be sent instead.
    Q_PROPERTY(bool canChooseFile READ canChooseFile NOTIFY canChooseFileChanged)
public:
    // `recorder` defaults to the machine's audio input.
    explicit VoiceInputController(QString cloudFunctionUrl, std::unique_ptr<WavRecorder> recorder = nullptr,
                                  QObject *parent = nullptr);
    ~VoiceInputController() override;

    QString cloudFunctionUrl() const { return m_cloudFunctionUrl; }
    bool isRecording() const { return m_isRecording; }
    bool isProcessing() const { return m_isProcessing; }
    QString errorMessage() const { return m_errorMessage; }
    double amplitudeLevel() const { return m_amplitudeLevel; }
    bool canChooseFile() const { return m_canChooseFile; }

    // The button: stops and sends while recording, else starts.
    Q_INVOKABLE void startOrStopRecording();
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopAndProcess();
    // Sends a WAV file the user chose (a local file URL or path) as a recording.
    Q_INVOKABLE void processChosenFile(const QUrl &file);
    // The back key: while recording it stops and sends; otherwise the dialog closes empty.
    Q_INVOKABLE void handleBack();
    // The dialog's cancel button: a running recording is dropped and the dialog closes empty.
    Q_INVOKABLE void cancel();

    QCoro::Task<void> processAudioFile(QString path);

    // (dBFS + 160) / 160 within 0..1.
    static double levelFromDbfs(double dbfs);
    // Where recordings go: "voice_input.wav" in a folder only this user may enter.
    static QString recordingPath();

    // Opens the dialog over the root dialog host and completes with the service's reply, or an
    // invalid value when the user leaves without one.
    static QCoro::Task<QVariant> ask();

Q_SIGNALS:
    void isRecordingChanged();
    void isProcessingChanged();
    void errorMessageChanged();
    void amplitudeLevelChanged();
    void canChooseFileChanged();
    // The dialog closes with `result` (invalid: without a result).
    void finished(const QVariant &result);

private:
    void setRecording(bool on);
    void setProcessing(bool on);
    void setErrorMessage(const QString &message);
    void setAmplitudeLevel(double level);
    void setCanChooseFile(bool on);

    QString m_cloudFunctionUrl;
    std::unique_ptr<WavRecorder> m_recorder;
    bool m_isRecording = false;
    bool m_isProcessing = false;
    QString m_errorMessage;
    double m_amplitudeLevel = 0;
    bool m_canChooseFile = false;
};
