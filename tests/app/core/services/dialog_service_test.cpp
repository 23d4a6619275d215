#include "app/core/services/dialog_host.h"
#include "app/core/services/dialog_service.h"
#include "feedback_doubles.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRetryLine = QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms...");

class DialogServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { SoundService::setPlayer(&sounds); }
    void TearDown() override { SoundService::setPlayer(nullptr); }

    test::VirtualTime time;
    test::RecordingSoundPlayer sounds;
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
