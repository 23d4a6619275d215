/*
 * Turns audio input into a mono 16-bit WAV file and reports loudness on the way. start() chooses a
 * format, opens the file and connects the device; readDevice() cuts the incoming bytes into whole
 * frames, toMono16() reduces each to one sample, and appendSamples() writes them and tracks the
 * peak. stop() drains the device, then finish() puts the real sizes in the header. The open file
 * marks a recording in progress: without it, appendSamples() and finish() do nothing.
 */
#include "app/core/services/wav_recorder.h"

#include "kit/log.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcRecorder, "qalvorin.audio.recorder")

constexpr int kPreferredRate = 16000;

void putLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

WavRecorder::WavRecorder(QObject *parent) : QObject(parent) {}

// Completes the header of a recording still running. A virtual call in a destructor stays in this
// class, so an override of stop() is not reached.
WavRecorder::~WavRecorder() { stop(); }

QByteArray WavRecorder::header(int sampleRate, quint32 dataBytes)
{
    QByteArray out;
    out.reserve(44);
    out.append("RIFF", 4);
    // This size leaves out the first 8 bytes, the tag and the size itself: 44 - 8 = 36. With 32000
    // bytes of samples it is 32036.
    putLe32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    putLe32(out, 16);             // size of the format chunk
    putLe16(out, 1);              // PCM
    putLe16(out, 1);              // mono
    putLe32(out, quint32(sampleRate));
    putLe32(out, quint32(sampleRate) * 2); // bytes per second
    putLe16(out, 2);              // bytes per frame
    putLe16(out, 16);             // bits per sample
    out.append("data", 4);
    putLe32(out, dataBytes);
    return out;
}

double WavRecorder::dbfs(int peak)
{
    // The logarithm of zero is minus infinity, so silence gets a fixed floor instead.
    if (peak <= 0)
        return -160.0;
    // A peak of 32768 gives 0 dBFS and 16384 gives about -6.
    return 20.0 * std::log10(double(peak) / 32768.0);
}

qint16 WavRecorder::toMono16(const char *frame, const QAudioFormat &format)
{
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        // Unsigned samples are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        return qint16((int(quint8(frame[0])) - 128) << 8);
    case QAudioFormat::Int16: {
        qint16 v;
        // Copied rather than cast, because a frame in a byte buffer need not be aligned for its
        // sample type.
        std::memcpy(&v, frame, 2);
        return v;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, frame, 4);
        // Keeps the upper 16 bits, which carry the loudness; the lower ones are dropped.
        return qint16(v >> 16);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, frame, 4);
        // Clamping keeps a sample beyond full scale from wrapping to the opposite sign: 1.5 gives
        // 32767, as 1.0 does.
        return qint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    default:
        return 0;
    }
}

bool WavRecorder::open(const QString &path, int sampleRate, QString *error)
{
    // Completes a file still open from an earlier recording before its name is replaced.
    finish();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_sampleRate = sampleRate;
    m_dataBytes = 0;
    // At 16000 Hz this is 1600 frames. The minimum of 1 matters because the counter is compared
    // after it is raised, so it would never equal 0.
    m_windowFrames = std::max(1, sampleRate / 10);
    m_framesInWindow = 0;
    m_peak = 0;
    m_file.write(header(sampleRate, 0));
    return true;
}

void WavRecorder::appendSamples(const qint16 *samples, qsizetype count)
{
    if (!m_file.isOpen() || count <= 0)
        return;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        qToLittleEndian(samples[i], bytes.data() + 2 * i);
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        m_peak = std::max(m_peak, std::abs(int(samples[i])));
        // Count and peak carry over between calls, so the windows do not depend on how the samples
        // are split up. A last stretch shorter than a window gives no level.
        if (++m_framesInWindow == m_windowFrames) {
            const double level = dbfs(m_peak);
            m_framesInWindow = 0;
            m_peak = 0;
            Q_EMIT levelMeasured(level);
        }
    }
    m_file.write(bytes);
    m_dataBytes += quint32(bytes.size());
}

QString WavRecorder::finish()
{
    if (!m_file.isOpen())
        return {};
    const QString path = m_file.fileName();
    // The new header has the same 44 bytes as the first one, so it replaces that in place and the
    // samples after it stay put.
    m_file.seek(0);
    m_file.write(header(m_sampleRate, m_dataBytes));
    m_file.close();
    return path;
}

bool WavRecorder::start(const QString &path, QString *error)
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        if (error)
            *error = QStringLiteral("no audio input on this machine");
        return false;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(kPreferredRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    m_format = input.isFormatSupported(wanted) ? wanted : input.preferredFormat();
    if (!m_format.isValid() || m_format.bytesPerFrame() <= 0) {
        if (error)
            *error = QStringLiteral("the audio input offers no usable format");
        return false;
    }
    // Uses the rate of the chosen format, because samples are converted in type and channels but
    // not resampled.
    if (!open(path, m_format.sampleRate(), error))
        return false;
    m_source = std::make_unique<QAudioSource>(input, m_format);
    m_pending.clear();
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        if (error)
            *error = QStringLiteral("the audio input did not start (error %1)").arg(int(m_source->error()));
        // The source goes first, then the file is closed, so isRecording() is false again. The
        // file stays on disk with a header and no samples.
        m_source.reset();
        finish();
        return false;
    }
    connect(m_device, &QIODevice::readyRead, this, &WavRecorder::readDevice);
    KIT_LOG(lcRecorder, QStringLiteral("Recording from ") + input.description(),
            QStringLiteral("%1 Hz, %2 channel(s)").arg(m_format.sampleRate()).arg(m_format.channelCount()));
    return true;
}

void WavRecorder::readDevice()
{
    if (!m_device)
        return;
    // Reads may end inside a frame. With 4-byte frames, 10 pending bytes give 2 samples and leave
    // 2 bytes for the next read.
    m_pending += m_device->readAll();
    const int frameBytes = m_format.bytesPerFrame();
    const qsizetype frames = m_pending.size() / frameBytes;
    if (frames == 0)
        return;
    QList<qint16> samples(frames);
    for (qsizetype i = 0; i < frames; ++i)
        samples[i] = toMono16(m_pending.constData() + i * frameBytes, m_format);
    m_pending.remove(0, frames * frameBytes);
    appendSamples(samples.constData(), frames);
}

QString WavRecorder::stop()
{
    if (m_source) {
        // Collects what the device still holds before stopping it, so the end of the sound reaches
        // the file.
        readDevice();
        m_source->stop();
        m_source.reset();
    }
    return finish();
}
