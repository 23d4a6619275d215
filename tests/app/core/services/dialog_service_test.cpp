#include "app/core/functions/feedback_dialogs.h"
#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/dialog_service.h"
#include "app/core/services/notice_window.h"
#include "feedback_doubles.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString kRetryLine = QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms...");

class DialogServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundService::setPlayer(&sounds);
        NoticeWindow::setBuilding(&rootView);
    }
    void TearDown() override { SoundService::setPlayer(nullptr); }

    test::VirtualTime time;
    test::RecordingSoundPlayer sounds;
    // The root view whose window is being built: a dialog asked for before its overlay is there
    // waits for it.
    QObject rootView;
};

TEST_F(DialogServiceTest, OpensTheErrorDialogAfterTheFrameWithTheErrorSound)
{
    DialogHost host;
    host.mount();
    DialogService::showErrorDialog(QStringLiteral("title"), QStringLiteral("message"));
    EXPECT_EQ(sounds.calls, (QStringList{"stop", "error"}));
    EXPECT_TRUE(host.openDialogs().isEmpty());
    test::processEvents();
    ASSERT_EQ(host.openDialogs().size(), 1);
    const int id = host.openDialogs().constFirst();
    EXPECT_EQ(host.kindOf(id), DialogHost::ErrorKind);
    EXPECT_EQ(host.propertiesOf(id).value(QStringLiteral("title")).toString(), QStringLiteral("title"));
    EXPECT_EQ(host.propertiesOf(id).value(QStringLiteral("message")).toString(), QStringLiteral("message"));
}

TEST_F(DialogServiceTest, WithoutAnOverlayItTriesOnceMoreAfter200Ms)
{
    test::LogCapture log;
    DialogService::showErrorDialog(QStringLiteral("t"), QStringLiteral("late"));
    test::processEvents();
    EXPECT_EQ(log.count(kRetryLine), 1);

    DialogHost host; // the overlay arrives before the retry
    host.mount();
    time.advance(199);
    EXPECT_TRUE(host.openDialogs().isEmpty());
    time.advance(1);
    ASSERT_EQ(host.openDialogs().size(), 1);
    EXPECT_EQ(host.propertiesOf(host.openDialogs().constFirst()).value(QStringLiteral("message")).toString(), QStringLiteral("late"));
}

TEST_F(DialogServiceTest, WithoutAnOverlayAtTheRetryNothingIsShownAndNothingMoreIsTried)
{
    test::LogCapture log;
    DialogService::showErrorDialog(QStringLiteral("t"), QStringLiteral("lost"));
    test::processEvents();
    time.advance(200);
    DialogHost host; // too late
    host.mount();
    time.advance(5000);
    test::processEvents();
    EXPECT_TRUE(host.openDialogs().isEmpty());
    EXPECT_EQ(log.count(kRetryLine), 1);
    EXPECT_EQ(time.clock.pendingCount(), 0);
}

TEST(DialogHostTest, KeepsTheStackOfOpenDialogsWhateverClosesThem)
{
    DialogHost host;
    QList<int> closedSignals;
    QObject::connect(&host, &DialogHost::dialogClosed, &host, [&](int id) { closedSignals << id; });
    const int a = host.open(DialogHost::ErrorKind);
    const int b = host.open(DialogHost::NoConnectionKind);
    const int c = host.open(DialogHost::ErrorKind);
    EXPECT_EQ(host.openDialogs(), (QList<int>{a, b, c}));

    host.close(b);        // by the program
    host.reportClosed(c); // by the user
    host.reportClosed(b); // the view confirming a close already counted
    host.close(b);        // closing twice does nothing
    EXPECT_EQ(host.openDialogs(), QList<int>{a});
    EXPECT_EQ(closedSignals, (QList<int>{b, c}));

    QStringList actions;
    QObject::connect(&host, &DialogHost::actionTriggered, &host, [&](int, const QString &action) { actions << action; });
    host.reportAction(a, QStringLiteral("retry"));
    host.reportAction(b, QStringLiteral("retry")); // closed: ignored
    EXPECT_EQ(actions, QStringList{"retry"});
}

// Notes that the awaiting coroutine has gone on.
template <class T>
QCoro::Task<void> noteDone(QCoro::Task<T> waiting, std::shared_ptr<bool> done)
{
    co_await std::move(waiting);
    *done = true;
}

// A view reports from its own handler (a row's or a button's onClicked); the coroutine waiting
// for the dialog goes on only once that call has returned. Inside it, what the coroutine does
// next (a print dialog's nested event loop, a file written and shared) would run under the
// handler while the dialog it belongs to is closed and destroyed.
TEST(DialogHostTest, AnAwaitedDialogGoesOnOnlyAfterTheViewsCallHasReturned)
{
    DialogHost host;
    host.mount();
    const QList<pickers::Choice> rows{{"SAR", "SAR - ر.س", "", "", "", false}, {"USD", "USD - $", "", "", "", false}};
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>(std::shared_ptr<bool>)> open;
        std::function<void(int)> answer; // as the view's handler does
    };
    const Case cases[] = {
        {"a sheet's choice tapped", [&](auto done) { return noteDone(pickChoice(QStringLiteral("Currency"), rows), done); },
         [&](int id) { host.reportResult(id, QStringLiteral("SAR")); }},
        {"a sheet dismissed", [&](auto done) { return noteDone(pickChoice(QStringLiteral("Currency"), rows), done); },
         [&](int id) { host.reportClosed(id); }},
        {"a picker's day", [&](auto done) { return noteDone(pickDate(QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 5, 1)), done); },
         [&](int id) { host.reportResult(id, QStringLiteral("2026-05-02")); }},
        {"a confirmation's confirm button",
         [&](auto done) { return noteDone(askConfirmation(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("yes"), QStringLiteral("no")), done); },
         [&](int id) {
             host.reportAction(id, QStringLiteral("confirm"));
             host.reportClosed(id);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto done = std::make_shared<bool>(false);
        QCoro::Task<void> waiting = c.open(done);
        ASSERT_EQ(host.openDialogs().size(), 1);
        c.answer(host.openDialogs().constFirst());
        EXPECT_FALSE(*done) << "the coroutine went on inside the view's call";
        EXPECT_TRUE(host.openDialogs().isEmpty());
        EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    }
}

// A dialog awaited for its result: what it reports, nothing when it closes without an answer,
// and nothing when its host goes away or there is none.
TEST(DialogHostTest, AnAwaitedDialogGivesWhatItReports)
{
    auto host = std::make_unique<DialogHost>();
    host->mount();
    auto picked = execDialog(QStringLiteral("qrc:/picker.qml"), {{"first", "2026-01-01"}});
    const int id = host->openDialogs().value(0);
    EXPECT_EQ(host->propertiesOf(id).value("first"), "2026-01-01");
    host->reportResult(id, QStringLiteral("2026-03-02"));
    EXPECT_TRUE(host->openDialogs().isEmpty());
    EXPECT_EQ(test::run(std::move(picked)).toString(), "2026-03-02");

    auto dismissed = execDialog(QStringLiteral("qrc:/picker.qml"));
    host->reportClosed(host->openDialogs().value(0));
    EXPECT_FALSE(test::run(std::move(dismissed)).isValid());

    auto orphaned = execDialog(QStringLiteral("qrc:/picker.qml"));
    host.reset();
    EXPECT_FALSE(test::run(std::move(orphaned)).isValid());
    EXPECT_FALSE(test::run(execDialog(QStringLiteral("qrc:/picker.qml"))).isValid());
}

} // namespace
