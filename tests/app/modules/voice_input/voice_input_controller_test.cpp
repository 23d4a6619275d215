// Voice entry against a loopback speech service: the recording goes up as the one "audio"
// part without the bearer token, a 200 reply closes the dialog with the reply unchanged,
// anything else leaves a message; back while recording sends; without an audio input a WAV
// file takes the recording's road; a reply after the dialog has gone is dropped.
#include "app/modules/voice_input/controllers/voice_input_controller.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPath = QStringLiteral("/process-transaction-for-client");

// Records a fixed stretch of sound into the file at once, or fails like a machine without a
// microphone.
class ScriptedRecorder : public WavRecorder
{
public:
    explicit ScriptedRecorder(bool works) : m_works(works) {}
    bool start(const QString &path, QString *error) override
    {
        // The error text is written without a null check, so a caller must pass a string for it.
        if (!m_works) {
            *error = QStringLiteral("no audio input on this machine");
            return false;
        }
        // Opening, appending and finishing are WavRecorder's own, so the tests upload a file made
        // by the real writer and only the sound is scripted.
        if (!open(path, 16000, error))
            return false;
        // 3200 samples of two bytes each make 6400 bytes of sound, the figure the upload test
        // counts on.
        const QList<qint16> samples(3200, 1200);
        appendSamples(samples.constData(), samples.size());
        return true;
    }
    QString stop() override { return finish(); }

private:
    bool m_works;
};

class VoiceInputControllerTest : public ::testing::Test
{
protected:
    // A token is stored for every test, so a request without an Authorization header shows that it
    // was left out, not that there was none to send.
    VoiceInputControllerTest() { env.prefs().setString(QStringLiteral("token"), QStringLiteral("secret-token")); }

    std::unique_ptr<VoiceInputController> make(bool microphone = true)
    {
        auto controller = std::make_unique<VoiceInputController>(server.baseUrl() + kPath,
                                                                 std::make_unique<ScriptedRecorder>(microphone));
        // The lambda captures the fixture and has no context object to disconnect it. That holds
        // because each controller is a local of its test and dies before the fixture does.
        QObject::connect(controller.get(), &VoiceInputController::finished, [this](const QVariant &r) { results << r; });
        return controller;
    }
    void settle(VoiceInputController &controller)
    {
        // A timeout marks the test as failed but returns only from this helper, so the caller
        // still goes on to its own checks.
        ASSERT_TRUE(test::waitUntil([&] { return !controller.isProcessing(); }));
    }

    // Must stay declared before env, which is initialized from its base URL: members are built in
    // the order of their declaration.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    QVariantList results;
};

TEST(VoiceLevel, LoudnessMapsOntoZeroToOne)
{
    // The expected values fit (level + 160) / 160, held between 0 and 1: -80 gives 80 / 160 = 0.5,
    // while -200 and 5 fall outside and are clamped to the ends.
    EXPECT_EQ(VoiceInputController::levelFromDbfs(-200), 0.0);
    EXPECT_EQ(VoiceInputController::levelFromDbfs(-160), 0.0);
    EXPECT_EQ(VoiceInputController::levelFromDbfs(-80), 0.5);
    EXPECT_EQ(VoiceInputController::levelFromDbfs(0), 1.0);
    EXPECT_EQ(VoiceInputController::levelFromDbfs(5), 1.0);
}

TEST_F(VoiceInputControllerTest, TheRecordingGoesUpAloneAndTheReplyComesBackUnchanged)
{
    // The "extra" key is there to show that the reply is handed on whole, not reduced to the
    // expected fields.
    server.on("POST", kPath, 200, R"({"amount":12.5,"transactionType":"debt","notes":"غداء","extra":[1,2]})");
    auto controller = make();
    controller->startRecording();
    EXPECT_TRUE(controller->isRecording());
    // The same call starts or stops. As a recording is running, it ends it and sends it.
    controller->startOrStopRecording();
    EXPECT_FALSE(controller->isRecording());
    settle(*controller);

    ASSERT_EQ(results.size(), 1);
    const QVariantMap reply = results[0].toMap();
    EXPECT_EQ(reply.value("amount").toDouble(), 12.5);
    EXPECT_EQ(reply.value("transactionType"), "debt");
    EXPECT_EQ(reply.value("notes"), QStringLiteral("غداء"));
    EXPECT_EQ(reply.value("extra").toList().size(), 2);

    const test::RecordedRequest request = server.lastRequest();
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    ASSERT_EQ(request.parts.size(), 1);
    EXPECT_EQ(request.parts[0].name, "audio");
    EXPECT_EQ(request.parts[0].filename, "voice_input.wav");
    // The recording is still on disk after the upload, so the bytes sent can be compared with the
    // file itself.
    QFile recording(VoiceInputController::recordingPath());
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.parts[0].content, recording.readAll());
    // A 44-byte WAV header followed by 3200 samples of two bytes.
    EXPECT_EQ(request.parts[0].content.size(), 44 + 6400);
    // This looks at the folder that holds the recording, not at the file: its group may not read
    // it, and others may neither read nor write it.
    EXPECT_EQ(QFileInfo(QFileInfo(recording).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(VoiceInputControllerTest, AnyOtherAnswerLeavesAMessageAndTheDialogOpen)
{
    // Success is a 200 with readable JSON and nothing else. Even a 201 is reported as a server
    // error, and a 200 that cannot be parsed gets the same message as a dropped connection.
    const struct {
        test::ScriptedReply reply;
        const char *message;
    } cases[] = {
        {{201, R"({"amount":1})"}, "Server Error (201)."},
        {{500, "{}"}, "Server Error (500)."},
        {{200, "not json"}, "Network Error. Check connection."},
        {{.drop = true}, "Network Error. Check connection."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        server.on("POST", kPath, c.reply);
        // A new controller for each case, so no message or state carries over from the one before.
        auto controller = make();
        controller->startRecording();
        controller->stopAndProcess();
        settle(*controller);
        EXPECT_EQ(controller->errorMessage(), QString::fromLatin1(c.message));
        // The results are shared by all four cases, so one stray reply would also fail the cases
        // after it.
        EXPECT_TRUE(results.isEmpty());
        controller->startRecording(); // the next start clears the message
        EXPECT_TRUE(controller->errorMessage().isEmpty());
    }
}

TEST_F(VoiceInputControllerTest, BackWhileRecordingSendsAndOtherwiseClosesEmpty)
{
    server.on("POST", kPath, 200, R"({"amount":3,"transactionType":"payment"})");
    auto controller = make();
    controller->startRecording();
    controller->handleBack();
    settle(*controller);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].toMap().value("amount").toInt(), 3);

    // Nothing is being recorded now, so going back finishes at once with an invalid QVariant,
    // which tells a plain close from a reply.
    controller->handleBack();
    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[1].isValid());
}

TEST_F(VoiceInputControllerTest, WithoutAnAudioInputAChosenWavFileTakesTheSameRoad)
{
    server.on("POST", kPath, 200, R"({"amount":7,"transactionType":"debt"})");
    test::LogCapture log;
    auto controller = make(false);
    controller->startRecording();
    EXPECT_FALSE(controller->isRecording());
    // The message is a fixed key, and the recorder's own explanation goes to the log.
    EXPECT_EQ(controller->errorMessage(), "failed_to_start_recording");
    EXPECT_TRUE(controller->canChooseFile());
    EXPECT_TRUE(log.contains(QStringLiteral("no audio input on this machine")));

    QTemporaryDir dir;
    WavRecorder writer;
    ASSERT_TRUE(writer.open(dir.filePath("spoken note.wav"), 16000, nullptr));
    // 800 samples make 1600 bytes, unlike the scripted recorder's 6400, so the size shows which
    // file went up.
    const QList<qint16> samples(800, 300);
    writer.appendSamples(samples.constData(), samples.size());
    // Finished before it is handed over, so that the controller reads a complete file.
    writer.finish();
    controller->processChosenFile(QUrl::fromLocalFile(dir.filePath("spoken note.wav")));
    settle(*controller);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].toMap().value("amount").toInt(), 7);
    // value(0) gives an empty part when there is none, so a missing upload fails the check instead
    // of indexing past the end. The space in the name must survive the trip through the URL.
    EXPECT_EQ(server.lastRequest().parts.value(0).filename, "spoken note.wav");
    EXPECT_EQ(server.lastRequest().parts.value(0).content.size(), 44 + 1600);
}

TEST_F(VoiceInputControllerTest, AReplyAfterTheDialogHasGoneChangesNothing)
{
    test::ScriptedReply late{200, R"({"amount":1})"};
    // The delay leaves time to destroy the controller between the request's arrival and its reply.
    late.delayMs = 300;
    server.on("POST", kPath, late);
    test::LogCapture log;
    auto controller = make();
    controller->startRecording();
    controller->stopAndProcess();
    ASSERT_TRUE(server.waitForRequests(1));
    controller.reset();
    // The log line proves that the reply did come in. Without this wait, the empty results below
    // could merely mean that it was still on its way.
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Reply dropped: the dialog has closed")); }));
    EXPECT_TRUE(results.isEmpty());
}

} // namespace
