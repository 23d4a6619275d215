#include "app/core/services/dialog_host.h"
#include "app/core/services/notice_window.h"
#include "app/core/services/snackbar_service.h"
#include "feedback_doubles.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SnackbarServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnackbarService::resetDuplicateGuard();
        SoundService::setPlayer(&sounds);
        host = std::make_unique<test::RecordingSnackbarHost>();
        host->mount();
        dialogs = std::make_unique<DialogHost>();
        dialogs->mount();
    }
    void TearDown() override
    {
        SoundService::setPlayer(nullptr);
        test::processEvents();
    }

    // Lets the display that waits for the end of the frame happen.
    void settle() { test::processEvents(); }

    QList<int> errorDialogs() const
    {
        QList<int> ids;
        for (int id : dialogs->openDialogs())
            if (dialogs->kindOf(id) == DialogHost::ErrorKind)
                ids << id;
        return ids;
    }

    test::VirtualTime time;
    test::RecordingSoundPlayer sounds;
    std::unique_ptr<test::RecordingSnackbarHost> host;
    std::unique_ptr<DialogHost> dialogs;
};

TEST_F(SnackbarServiceTest, TypedSnackbarShowsAfterTheFrameWithItsColourSoundAndLogLine)
{
    struct Case {
        void (*call)(const QString &, const QString &);
        SnackbarType type;
        QString color;
        QStringList sounds;
        QString logLine;
    };
    const Case cases[] = {
        {&SnackbarService::success, SnackbarType::success, "#00bfa5", {"stop", "success"}, "🔔 SnackbarService: SnackbarType.success | Message: msg-0"},
        {&SnackbarService::error, SnackbarType::error, "#f44336", {"stop", "error"}, "🔔 SnackbarService: SnackbarType.error | Message: msg-1"},
        {&SnackbarService::warning, SnackbarType::warning, "#ffc107", {"stop", "error"}, "🔔 SnackbarService: SnackbarType.warning | Message: msg-2"},
        {&SnackbarService::info, SnackbarType::info, "#2196f3", {}, "🔔 SnackbarService: SnackbarType.info | Message: msg-3"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i);
        const QString message = QStringLiteral("msg-%1").arg(i++);
        test::LogCapture log;
        sounds.calls.clear();
        host->shownLog.clear();

        c.call(QStringLiteral("title"), message);
        EXPECT_EQ(sounds.calls, c.sounds);       // the sound comes at once
        EXPECT_TRUE(host->shownLog.isEmpty());   // the snackbar after the frame
        EXPECT_TRUE(log.contains(c.logLine)) << log.text().toStdString();
        settle();

        ASSERT_EQ(host->shownLog.size(), 1);
        const SnackbarContent &shown = host->shownLog.constFirst();
        EXPECT_EQ(shown.style, SnackbarContent::Style::card);
        EXPECT_EQ(shown.type, c.type);
        EXPECT_EQ(shown.title, QStringLiteral("title"));
        EXPECT_EQ(shown.message, message);
        EXPECT_EQ(shown.color.name(), c.color);
        EXPECT_EQ(shown.durationMs, 2000);
        EXPECT_TRUE(errorDialogs().isEmpty());
    }
}

TEST_F(SnackbarServiceTest, SameMessageWithin800MsIsShownOnceWhateverItsTitleOrType)
{
    struct Case {
        qint64 gapMs;
        bool shownAgain;
    };
    const Case cases[] = {{0, false}, {1, false}, {799, false}, {800, true}, {2500, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gapMs);
        SnackbarService::resetDuplicateGuard();
        host->shownLog.clear();
        sounds.calls.clear();

        SnackbarService::error(QStringLiteral("a"), QStringLiteral("same"));
        settle();
        time.advance(c.gapMs);
        SnackbarService::warning(QStringLiteral("other title"), QStringLiteral("same"));
        settle();

        EXPECT_EQ(host->shownLog.size(), c.shownAgain ? 2 : 1);
        // The sound is played before the guard: two error sounds either way.
        EXPECT_EQ(sounds.played(QStringLiteral("error")), 2);
        time.advance(3000);
    }
}

TEST_F(SnackbarServiceTest, ADroppedCallDoesNotMoveTheGuardOn)
{
    SnackbarService::info(QStringLiteral("t"), QStringLiteral("hello"));
    time.advance(500);
    SnackbarService::info(QStringLiteral("t"), QStringLiteral("hello")); // dropped
    time.advance(350); // 850 ms after the one shown, 350 after the dropped one
    SnackbarService::info(QStringLiteral("t"), QStringLiteral("hello"));
    settle();
    EXPECT_EQ(host->shownLog.size(), 2);
}

TEST_F(SnackbarServiceTest, ANewMessageReplacesTheOneOnScreenAndEachGoesAfterTwoSeconds)
{
    SnackbarService::success(QStringLiteral("t"), QStringLiteral("first"));
    settle();
    time.advance(100);
    SnackbarService::error(QStringLiteral("t"), QStringLiteral("second"));
    settle();
    ASSERT_TRUE(host->shown().has_value());
    EXPECT_EQ(host->shown()->message, QStringLiteral("second"));
    EXPECT_EQ(host->removals, 2); // one before each snackbar

    time.advance(1999);
    EXPECT_TRUE(host->shown().has_value());
    time.advance(1);
    EXPECT_FALSE(host->shown().has_value());
}

TEST_F(SnackbarServiceTest, WithoutASnackbarHostErrorsAndWarningsBecomeTheErrorDialog)
{
    host.reset();
    for (auto call : {&SnackbarService::warning, &SnackbarService::error}) {
        test::LogCapture log;
        sounds.calls.clear();
        const qsizetype before = errorDialogs().size();
        const QString message = QStringLiteral("no host %1").arg(before);
        call(QStringLiteral("Title"), message);
        // The dialog opens from the event loop, which a busy machine may take a while to reach.
        EXPECT_TRUE(test::waitUntil([&] { return errorDialogs().size() > before; }));

        EXPECT_TRUE(log.contains(QStringLiteral("⚠️ SnackbarService: rootMessengerKey is null. Switching to fallback.")));
        const QList<int> shown = errorDialogs();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(dialogs->propertiesOf(shown.last()).value(QStringLiteral("title")).toString(), QStringLiteral("Title"));
        EXPECT_EQ(dialogs->propertiesOf(shown.last()).value(QStringLiteral("message")).toString(), message);
        // Once for the snackbar, once more for the dialog.
        EXPECT_EQ(sounds.played(QStringLiteral("error")), 2);
    }
    EXPECT_EQ(errorDialogs().size(), 2);
}

// A warning or an error raised for a window that closes before the notice is drawn (the
// application closing): it goes with that window. A window opened later in the same process
// shows neither the snackbar nor the error dialog it would have become, even after the
// dialog's retry.
TEST_F(SnackbarServiceTest, ANoticeWhoseWindowClosesBeforeItIsDrawnGoesWithIt)
{
    for (auto call : {&SnackbarService::warning, &SnackbarService::error}) {
        SnackbarService::resetDuplicateGuard();
        host = std::make_unique<test::RecordingSnackbarHost>();
        host->mount();
        dialogs = std::make_unique<DialogHost>();
        dialogs->mount();
        call(QStringLiteral("Title"), QStringLiteral("said as the window closed"));
        host.reset();
        dialogs.reset();
        settle();

        test::RecordingSnackbarHost laterSnackbars;
        DialogHost laterDialogs;
        laterDialogs.mount();
        settle();
        time.advance(1000);
        settle();
        EXPECT_TRUE(laterDialogs.openDialogs().isEmpty()) << "the closed window's notice opened a dialog on a later window";
        laterSnackbars.mount();
        settle();
        time.advance(1000);
        settle();
        EXPECT_FALSE(laterSnackbars.shown().has_value()) << "the closed window's notice showed on a later window";
        EXPECT_TRUE(laterDialogs.openDialogs().isEmpty());
    }
    dialogs = std::make_unique<DialogHost>();
}

// A warning or an error raised while no window's hosts are mounted belongs to the root view
// being built, if there is one: its dialog opens once that window's hosts are there, and goes
// with the view if it closes first. With no view being built (the last window has closed), the
// notice has no window: a window opened later shows nothing of it, neither the snackbar nor the
// error dialog it would have become, even after the dialog's retry.
TEST_F(SnackbarServiceTest, ANoticeRaisedBetweenWindowsShowsOnlyOnTheWindowBeingBuilt)
{
    struct Case {
        const char *name;
        bool building;  // a root view is being built when the notice is raised
        bool viewStays; // and is still there when its hosts are mounted
    };
    const Case cases[] = {
        {"no window", false, false},
        {"a window being built", true, true},
        {"a window being built that closes first", true, false},
    };
    for (const Case &c : cases) {
        for (auto call : {&SnackbarService::warning, &SnackbarService::error}) {
            SCOPED_TRACE(c.name);
            SnackbarService::resetDuplicateGuard();
            host.reset();
            dialogs.reset();
            auto view = std::make_unique<QObject>();
            if (c.building)
                NoticeWindow::setBuilding(view.get());
            call(QStringLiteral("Title"), QStringLiteral("said between windows"));
            settle();
            if (!c.viewStays)
                view.reset();

            test::RecordingSnackbarHost laterSnackbars;
            DialogHost laterDialogs;
            laterSnackbars.mount();
            laterDialogs.mount();
            settle();
            time.advance(1000);
            settle();
            const QList<int> opened = laterDialogs.openDialogs();
            EXPECT_TRUE(laterSnackbars.shownLog.isEmpty());
            if (c.viewStays) {
                ASSERT_EQ(opened.size(), 1) << "the notice of the window being built was not shown on it";
                EXPECT_EQ(laterDialogs.propertiesOf(opened.constFirst()).value(QStringLiteral("message")).toString(),
                          QStringLiteral("said between windows"));
            } else {
                EXPECT_TRUE(opened.isEmpty()) << "a notice with no window of its own opened a dialog on a later window";
            }
        }
    }
    dialogs = std::make_unique<DialogHost>();
}

TEST_F(SnackbarServiceTest, WithoutASnackbarHostSuccessesAndInfosShowNothing)
{
    host.reset();
    SnackbarService::info(QStringLiteral("t"), QStringLiteral("info message"));
    SnackbarService::success(QStringLiteral("t"), QStringLiteral("success message"));
    settle();
    time.advance(1000);
    EXPECT_TRUE(dialogs->openDialogs().isEmpty());
    EXPECT_EQ(sounds.played(QStringLiteral("error")), 0);
}

TEST_F(SnackbarServiceTest, AHostThatFailsFallsBackByType)
{
    host->failCards = true;
    {
        test::LogCapture log;
        SnackbarService::success(QStringLiteral("Saved"), QStringLiteral("all good"));
        settle();
        EXPECT_TRUE(log.contains(QStringLiteral("the snackbar host failed internally: render failed")));
        // A plain snackbar: "title: message" on the type's colour.
        ASSERT_EQ(host->shownLog.size(), 1);
        const SnackbarContent &plain = host->shownLog.constFirst();
        EXPECT_EQ(plain.style, SnackbarContent::Style::plain);
        EXPECT_EQ(plain.title, QStringLiteral("Saved"));
        EXPECT_EQ(plain.message, QStringLiteral("all good"));
        EXPECT_EQ(plain.color.name(), QStringLiteral("#00bfa5"));
    }

    SnackbarService::error(QStringLiteral("Oops"), QStringLiteral("broken"));
    // The dialog opens after the frame: waited for, however busy the machine.
    ASSERT_TRUE(test::waitUntil([&] { return !errorDialogs().isEmpty(); }));
    ASSERT_EQ(errorDialogs().size(), 1);

    host->failPlain = true;
    test::LogCapture log;
    SnackbarService::info(QStringLiteral("t"), QStringLiteral("nowhere to go"));
    settle();
    EXPECT_TRUE(log.contains(QStringLiteral("[SnackbarService] fallback failed: render failed")));
}

TEST(SoundServiceTest, ANewSoundStopsThePlayingOneAndTheAssetsAreBuiltIn)
{
    test::RecordingSoundPlayer sounds;
    SoundService::setPlayer(&sounds);
    SoundService::playSuccess();
    SoundService::playError();
    SoundService::setPlayer(nullptr);
    EXPECT_EQ(sounds.calls, (QStringList{"stop", "success", "stop", "error"}));

    for (SoundService::Sound sound : {SoundService::Sound::error, SoundService::Sound::success}) {
        const QString path = QLatin1Char(':') + SoundService::source(sound).path();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.read(4) == "RIFF") << path.toStdString();
    }
}

// A player whose sounds cannot be played, as on a machine without the sound files.
class BrokenSoundPlayer : public SoundPlayer
{
public:
    void stop() override {}
    void play(SoundService::Sound sound) override { Q_EMIT failed(sound, QStringLiteral("no such sound")); }
};

TEST(SoundServiceTest, TheBuiltInPlayerLoadsBothSoundsAndAFailureOnlyReachesTheLog)
{
    // The built-in sounds load from the resources and play (an audio device or not): nothing
    // is reported.
    test::LogCapture log;
    // One at a time: a sound that fails to load is reported while it is the one asked for.
    SoundService::playError();
    test::processEvents(300);
    SoundService::playSuccess();
    test::processEvents(300);
    EXPECT_EQ(log.count(QStringLiteral("qalvorin.sound: ")), 0) << log.text().toStdString();

    // A sound that cannot be played is written to the log; the call still returns quietly.
    log.clear();
    BrokenSoundPlayer broken;
    SoundService::setPlayer(&broken);
    SoundService::playError();
    SoundService::playSuccess();
    SoundService::setPlayer(nullptr);
    EXPECT_EQ(log.lines().filter(QStringLiteral("qalvorin.sound: ")),
              (QStringList{"qalvorin.sound: Error playing error sound: no such sound",
                           "qalvorin.sound: Error playing success sound: no such sound"}));
}

} // namespace
