/*
 * Drives the connection service with a fake connectivity source and checks what it puts on screen:
 * a no-connection dialog on a loss, and a snackbar on the return. The fixture mounts the snackbar
 * and dialog hosts first, then the service is registered in the container and makes its first
 * check once events are processed. After that, states arrive by two paths, the source's stream
 * through change() and a check asked for by the dialog's retry action. Both end in the same
 * connected flag, and only a change of that flag opens or closes anything.
 */
#include "app/core/services/connection_service.h"
#include "app/core/services/dialog_host.h"
#include "feedback_doubles.h"
#include "support/fake_connectivity_source.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kOffline{QStringLiteral("none")};
// Wifi and ethernet both count as online, so moving between them is an event without a change.
const QStringList kWifi{QStringLiteral("wifi")};
const QStringList kEthernet{QStringLiteral("ethernet")};

class ConnectionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both hosts are mounted before a test starts the service, so a loss found by the first
        // check has somewhere to show.
        snackbars.mount();
        dialogs.mount();
        // Counts openings over the whole test, since openDialogs() lists only those still open.
        QObject::connect(&dialogs, &DialogHost::openRequested, &dialogs, [this](int, const QString &kind) {
            if (kind == DialogHost::NoConnectionKind)
                ++dialogsOpened;
        });
    }

    // Registers the service the way start-up does and lets the first frame pass.
    ConnectionService *start(const QStringList &initial)
    {
        auto source = std::make_unique<test::FakeConnectivitySource>();
        source->state = initial;
        // The raw pointer is taken before the move below hands the source to the service. The
        // local has the same name as the member, hence the this->.
        this->source = source.get();
        service = kit::Container::instance().put(std::make_unique<ConnectionService>(std::move(source)), true);
        test::processEvents();
        return service;
    }

    int noConnectionDialogsOpen() const
    {
        int n = 0;
        // Adds 1 for each dialog of the kind, since the comparison gives a bool.
        for (int id : dialogs.openDialogs())
            n += dialogs.kindOf(id) == DialogHost::NoConnectionKind;
        return n;
    }
    int restoredSnackbars() const
    {
        int n = 0;
        for (const SnackbarContent &c : snackbars.shownLog)
            n += c.style == SnackbarContent::Style::plain && c.message == QLatin1String("Internet connection restored.");
        return n;
    }

    test::AppEnvironment env;
    test::RecordingSnackbarHost snackbars;
    DialogHost dialogs;
    // Both pointers only borrow: the service was handed the source, and the container the service.
    test::FakeConnectivitySource *source = nullptr;
    ConnectionService *service = nullptr;
    int dialogsOpened = 0;
};

TEST_F(ConnectionServiceTest, StartingOnlineShowsNothing)
{
    start(kWifi);
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_TRUE(snackbars.shownLog.isEmpty());
}

TEST_F(ConnectionServiceTest, StartingOfflineOpensTheDialogAfterTheFirstFrame)
{
    // Built by hand because start() already processes events, and the first two checks must come
    // before that.
    auto owned = std::make_unique<test::FakeConnectivitySource>();
    owned->state = kOffline;
    source = owned.get();
    service = kit::Container::instance().put(std::make_unique<ConnectionService>(std::move(owned)), true);
    EXPECT_EQ(source->checks, 0); // nothing before the first frame
    EXPECT_EQ(dialogsOpened, 0);
    test::processEvents();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
    EXPECT_TRUE(service->isDialogShown());
}

TEST_F(ConnectionServiceTest, OfflineOnlineOfflineGivesOneDialogAtATimeAndOneSnackbarPerReturn)
{
    start(kWifi);
    QList<bool> flags;
    QObject::connect(service, &ConnectionService::isConnectedChanged, service, [&](bool c) { flags << c; });

    // From wifi, the seven events make five changes: offline opens dialog 1, the repeat does
    // nothing, wifi brings snackbar 1, ethernet does nothing, offline opens dialog 2, wifi brings
    // snackbar 2, and the last offline opens dialog 3, which stays.
    const QStringList sequence[] = {kOffline, kOffline, kWifi, kEthernet, kOffline, kWifi, kOffline};
    int maxOpen = 0;
    for (const QStringList &state : sequence) {
        source->change(state);
        maxOpen = std::max(maxOpen, noConnectionDialogsOpen());
    }
    EXPECT_EQ(maxOpen, 1);
    EXPECT_EQ(dialogsOpened, 3);
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
    EXPECT_EQ(restoredSnackbars(), 2);
    EXPECT_EQ(flags, (QList<bool>{false, true, false, true, false}));
    // Each return takes away the snackbar on screen before showing its own.
    EXPECT_EQ(snackbars.removals, 2);
}

TEST_F(ConnectionServiceTest, RetryChecksNowAndOnlyActsOnAChange)
{
    start(kOffline);
    ASSERT_EQ(noConnectionDialogsOpen(), 1);
    const int dialog = dialogs.openDialogs().constFirst();

    dialogs.reportAction(dialog, QStringLiteral("retry")); // still offline
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
    EXPECT_EQ(dialogsOpened, 1);
    EXPECT_TRUE(snackbars.shownLog.isEmpty());

    // Setting the state without change() keeps the stream silent, so only the retry's own check
    // can find it.
    source->state = kWifi; // back, but the stream has not said so yet
    dialogs.reportAction(dialog, QStringLiteral("retry"));
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(noConnectionDialogsOpen(), 0);
    EXPECT_EQ(restoredSnackbars(), 1);

    source->change(kWifi); // the stream catching up changes nothing
    EXPECT_EQ(restoredSnackbars(), 1);
}

TEST_F(ConnectionServiceTest, TheReturnClosesTheNoConnectionDialogEvenUnderAnotherDialog)
{
    start(kOffline);
    const int other = dialogs.open(DialogHost::ErrorKind);
    source->change(kWifi);
    EXPECT_EQ(noConnectionDialogsOpen(), 0);
    EXPECT_EQ(dialogs.openDialogs(), QList<int>{other});
    EXPECT_FALSE(service->isDialogShown());
}

TEST_F(ConnectionServiceTest, TheShownMarkFollowsTheDialogWhateverClosesIt)
{
    start(kOffline);
    // Closed from the view's side, not by the service. If the shown mark stayed set, the next loss
    // would open no second dialog.
    dialogs.reportClosed(dialogs.openDialogs().constFirst());
    EXPECT_FALSE(service->isDialogShown());
    source->change(kWifi);
    source->change(kOffline);
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
    EXPECT_EQ(dialogsOpened, 2);
}

TEST_F(ConnectionServiceTest, WithoutAnOverlayTheLossIsRememberedAndTheNextChangeTriesAgain)
{
    DialogHost *none = nullptr;
    {
        // Mounting this host takes the place of the fixture's, and its end leaves no root host at
        // all; the fixture's does not come back by itself.
        DialogHost temporary; // mounted, then gone: no overlay
        temporary.mount();
    }
    ASSERT_EQ(rootDialogHost(), none);
    start(kOffline);
    EXPECT_FALSE(service->isConnected());
    EXPECT_FALSE(service->isDialogShown());

    dialogs.mount();
    // The service already counts as offline, so the state has to go online first for the next loss
    // to be a change.
    source->change(kWifi);
    source->change(kOffline);
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
}

TEST_F(ConnectionServiceTest, AFailedFirstCheckIsIgnoredAndTheStreamStillCounts)
{
    auto owned = std::make_unique<test::FakeConnectivitySource>();
    owned->checkFails = true;
    source = owned.get();
    service = kit::Container::instance().put(std::make_unique<ConnectionService>(std::move(owned)), true);
    test::processEvents();
    // A check that fails leaves the flag at its starting value, which is connected.
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(dialogsOpened, 0);

    source->change(kOffline);
    EXPECT_EQ(noConnectionDialogsOpen(), 1);
}

TEST_F(ConnectionServiceTest, ClosingTheServiceStopsFollowingTheStream)
{
    start(kWifi);
    service->onClose();
    source->change(kOffline);
    // The flag keeps its last value after closing, although the source now says offline.
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(dialogsOpened, 0);
}

} // namespace
