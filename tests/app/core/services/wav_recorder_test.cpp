// The WAV file of a recording: its header and both sizes after the samples, the loudness of
// each 100 ms, and device samples of other formats made mono 16-bit.
#include "app/core/services/wav_recorder.h"
#include "support/test_env.h"

#include <QAudioFormat>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// WAV numbers are little-endian whatever the machine. Neither helper checks the range, so the size
// of the bytes is asserted before they are used.
quint32 le32(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray &bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

TEST(WavRecorderTest, TheFileHoldsTheSamplesUnderAHeaderWithBothSizesFilled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("voice_input.wav");
    WavRecorder recorder;
    QList<double> levels;
    QObject::connect(&recorder, &WavRecorder::levelMeasured, [&](double dbfs) { levels << dbfs; });

    QString error;
    ASSERT_TRUE(recorder.open(path, 16000, &error)) << error.toStdString();
    // At 16000 Hz, 100 ms is 1600 samples: two full windows, then 100 samples that do not fill a
    // third.
    QList<qint16> loud(1600), quiet(1600, 0), tail(100, 1000);
    for (int i = 0; i < loud.size(); ++i)
        loud[i] = qint16(std::lround(16384 * std::sin(i * 2 * M_PI / 32))); // peak 16384: -6 dBFS
    recorder.appendSamples(loud.constData(), loud.size());
    recorder.appendSamples(quiet.constData(), quiet.size());
    recorder.appendSamples(tail.constData(), tail.size()); // an unfinished window gives no level
    EXPECT_EQ(recorder.finish(), path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 1600 + 1600 + 100 samples of two bytes each: 6600 bytes.
    const quint32 data = 2 * 3300;
    ASSERT_EQ(bytes.size(), 44 + int(data));
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus 6600 gives 6636.
    EXPECT_EQ(le32(bytes, 4), 36 + data);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 16u);
    EXPECT_EQ(le16(bytes, 20), 1);     // PCM
    EXPECT_EQ(le16(bytes, 22), 1);     // mono
    EXPECT_EQ(le32(bytes, 24), 16000u);
    // Bytes per second: 16000 samples of 2 bytes on one channel.
    EXPECT_EQ(le32(bytes, 28), 32000u);
    EXPECT_EQ(le16(bytes, 32), 2);
    EXPECT_EQ(le16(bytes, 34), 16);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), data);
    // Sample 8 is a quarter of the 32-sample period, where the sine reaches its peak of 16384.
    EXPECT_EQ(qint16(le16(bytes, 44 + 2 * 8)), loud[8]);
    EXPECT_EQ(qint16(le16(bytes, 44 + 2 * 3299)), 1000);

    ASSERT_EQ(levels.size(), 2);
    // The level follows the peak: 20 * log10(16384 / 32768) = -6.02. The root mean square of this
    // sine would give about -9.03.
    EXPECT_NEAR(levels[0], -6.02, 0.01);
    // The logarithm of zero has no finite value, so silence is reported as a floor of -160.
    EXPECT_EQ(levels[1], -160.0);
    EXPECT_TRUE(recorder.finish().isEmpty()); // nothing open any more
}

TEST(WavRecorderTest, DeviceFramesBecomeMono16BitFromTheirFirstChannel)
{
    const auto format = [](QAudioFormat::SampleFormat sampleFormat, int channels) {
        QAudioFormat f;
        f.setSampleRate(44100);
        f.setChannelCount(channels);
        f.setSampleFormat(sampleFormat);
        return f;
    };
    // Unsigned 8-bit silence is 0x80, so the first frame gives 0 and its second channel, 0xff, is
    // ignored. Read as mono from the second byte, 0xff - 0x80 = 127 moves up 8 bits to 32512.
    const quint8 u8[] = {0x80, 0xff};
    EXPECT_EQ(WavRecorder::toMono16(reinterpret_cast<const char *>(u8), format(QAudioFormat::UInt8, 2)), 0);
    EXPECT_EQ(WavRecorder::toMono16(reinterpret_cast<const char *>(u8 + 1), format(QAudioFormat::UInt8, 1)), 127 << 8);
    // The upper 16 bits are kept: 0x7fff0000 becomes 0x7fff, which is 32767.
    const qint32 i32[] = {0x7fff0000, 0};
    EXPECT_EQ(WavRecorder::toMono16(reinterpret_cast<const char *>(i32), format(QAudioFormat::Int32, 2)), 32767);
    // Floats are limited to -1 to 1 and scaled by 32767: -2.0 gives -32767 instead of overflowing,
    // and 0.5 gives 16383.5, rounded to 16384.
    const float f32[] = {-2.0f, 0.5f};
    EXPECT_EQ(WavRecorder::toMono16(reinterpret_cast<const char *>(f32), format(QAudioFormat::Float, 2)), -32767);
    EXPECT_EQ(WavRecorder::toMono16(reinterpret_cast<const char *>(f32 + 1), format(QAudioFormat::Float, 1)), 16384);
}

} // namespace
