// The feedback hosts as the root window mounts them: the services reach the QML views.
#include "app/core/functions/feedback_dialogs.h"
#include "app/core/services/connection_service.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/dialog_service.h"
#include "app/core/services/snackbar_service.h"
#include "app/my_app.h"
#include "app/routes/app_pages.h"
#include "feedback_doubles.h"
#include "kit/container.h"
#include "kit/router.h"
#include "kit/translations.h"
#include "support/fake_connectivity_source.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whether `top` is drawn after `below`: at the first item both descend from, the branch that
// holds `top` has the higher z, or the same z and a later place among the children.
bool drawnAbove(QQuickItem *top, QQuickItem *below)
{
    // Lists an item's ancestors from the scene root down to the item itself, which comes last.
    // With the root first, two chains from the same scene agree from index 0 until their branches
    // part.
    const auto chain = [](QQuickItem *item) {
        QList<QQuickItem *> out;
        for (; item; item = item->parentItem())
            out.prepend(item);
        return out;
    };
    const QList<QQuickItem *> upper = chain(top);
    const QList<QQuickItem *> lower = chain(below);
    // Ends up as the number of ancestors both chains have in common, and so as the index of the
    // first item at which they differ.
    qsizetype shared = 0;
    while (shared < upper.size() && shared < lower.size() && upper[shared] == lower[shared])
        ++shared;
    // With no common root the two items are in different trees. If one chain is used up, that item
    // is the other or an ancestor of it, so there are no two sibling branches to compare and the
    // answer is false.
    if (shared == 0 || shared == upper.size() || shared == lower.size())
        return false;
    QQuickItem *a = upper[shared];
    QQuickItem *b = lower[shared];
    if (a->z() != b->z())
        return a->z() > b->z();
    // The item at shared - 1 is the last common parent, and the check above guarantees that the
    // index is at least 0. Qt Quick paints siblings of equal z in child order, so a higher index
    // is drawn later and on top.
    const QList<QQuickItem *> siblings = upper[shared - 1]->childItems();
    return siblings.indexOf(a) > siblings.indexOf(b);
}

// Runs the whole application against a fake connectivity source, a recording sound player and
// virtual time. Tests call the services, let events run, then look up the resulting views in the
// window by object name.
class FeedbackHostsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The player is installed by address and belongs to the fixture, so TearDown has to take
        // it out again before the members are destroyed.
        SoundService::setPlayer(&sounds);
        // The guard is reached through a static call and is not part of the fixture, so it is
        // reset here to keep one test's notices from affecting the next.
        SnackbarService::resetDuplicateGuard();
        auto owned = std::make_unique<test::FakeConnectivitySource>();
        // The raw pointer is taken before ownership moves into the service. It lets a test change
        // the network state for as long as that service lives.
        source = owned.get();
        // Registered before the root view, so start-up keeps this one.
        kit::Container::instance().put(std::make_unique<ConnectionService>(std::move(owned)), true);
        app = std::make_unique<MyApp>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // window that was not built. TearDown still runs.
        ASSERT_TRUE(app->build());
        // The table holds the title key and the restored notice. A message such as "plain text, no
        // key" has no row here and is expected to appear unchanged.
        kit::Translations::Table arabic{{QStringLiteral("error"), QStringLiteral("خطأ")},
                                        {QStringLiteral("Internet connection restored."), QStringLiteral("تمت استعادة الاتصال بالإنترنت.")}};
        app->translations().setTable(QStringLiteral("ar"), arabic);
        test::processEvents(50);
    }
    // The application goes first, while the sound player is still installed. The events that
    // follow let late clean-up finish, so that warnings raised during closing are in the log
    // before it is read.
    void TearDown() override
    {
        app.reset();
        SoundService::setPlayer(nullptr);
        test::processEvents(20);
        // The views load, draw and close without a QML warning.
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(QLatin1String("qrc:/"))) << line.toStdString();
    }

    // Searches the window's whole object tree and gives null when nothing has that name. It
    // returns QObject because a Qt Quick Controls popup is not a QQuickItem.
    QObject *find(const char *name) const
    {
        return app->window()->findChild<QObject *>(QLatin1String(name));
    }
    // A missing object counts as not visible, so a false result covers a view that is hidden as
    // well as one that has been destroyed.
    bool visible(const char *name) const
    {
        QObject *object = find(name);
        return object && object->property("visible").toBool();
    }

    // Members are destroyed in reverse order, so the environment, the clock, the log and the
    // player declared above the application all outlive it.
    test::AppEnvironment env;
    test::VirtualTime time;
    test::LogCapture log;
    test::RecordingSoundPlayer sounds;
    // Not owned here: SetUp hands the object to the ConnectionService in the container.
    test::FakeConnectivitySource *source = nullptr;
    std::unique_ptr<MyApp> app;
};

// Goes through the services in one run: a translated notice that expires, an error dialog, and
// then the offline dialog opened on top of it and closed by its retry button.
TEST_F(FeedbackHostsTest, TheRootWindowMountsBothHostsAndDrawsWhatTheyHold)
{
    ASSERT_NE(rootMessengerKey, nullptr);
    ASSERT_NE(rootDialogHost(), nullptr);

    SnackbarService::error(QStringLiteral("error"), QStringLiteral("plain text, no key"));
    test::processEvents(50);
    ASSERT_TRUE(visible("snackbar"));
    EXPECT_EQ(find("snackbarTitle")->property("text").toString(), QStringLiteral("خطأ"));
    EXPECT_EQ(find("snackbarMessage")->property("text").toString(), QStringLiteral("plain text, no key"));
    // The notice's lifetime runs on the virtual clock, so moving it by 2000 ms ends the notice
    // without a real wait.
    time.advance(2000);
    EXPECT_FALSE(visible("snackbar"));

    // This dialog is left open on purpose; the last checks need it to be there still when the
    // connection returns.
    DialogService::showErrorDialog(QStringLiteral("error"), QStringLiteral("message"));
    test::processEvents(50);
    ASSERT_TRUE(visible("errorDialog"));

    // The blocking dialog while offline, the restored snackbar on return.
    source->change({QStringLiteral("none")});
    test::processEvents(50);
    ASSERT_TRUE(visible("noConnectionDialog"));
    // Back online before the stream says so: the dialog's retry finds out.
    source->state = {QStringLiteral("ethernet")};
    // Invoking the signal by name has the effect of a press on the button, without needing its
    // position on the screen.
    QMetaObject::invokeMethod(find("retryButton"), "clicked");
    test::processEvents(400);
    EXPECT_FALSE(visible("noConnectionDialog"));
    // Coming back online closes the blocking dialog alone; the error dialog opened before it has
    // to survive.
    EXPECT_TRUE(visible("errorDialog"));
    EXPECT_EQ(find("snackbarText")->property("text").toString(), QStringLiteral("تمت استعادة الاتصال بالإنترنت."));
}

// Checks the painting order in the scene. Visibility alone would not do, since a notice hidden
// behind the dim still reports itself as visible.
TEST_F(FeedbackHostsTest, ANoticeRaisedWhileADialogIsOpenShowsAboveTheDialogAndItsDim)
{
    DialogService::showErrorDialog(QStringLiteral("error"), QStringLiteral("message"));
    test::processEvents(50);
    ASSERT_TRUE(visible("errorDialog"));
    SnackbarService::error(QStringLiteral("error"), QStringLiteral("raised under the dialog"));
    test::processEvents(50);
    ASSERT_TRUE(visible("snackbar"));

    // The cast gives null for an object that is not an item. The notice has to be one, because
    // drawnAbove walks parent items.
    auto *notice = qobject_cast<QQuickItem *>(find("snackbar"));
    ASSERT_NE(notice, nullptr);
    // Qt Quick Controls puts open popups and their dims into an overlay item under the window's
    // content item. It is recognised by class name because that class has no public header.
    QQuickItem *overlay = nullptr;
    for (QQuickItem *child : app->window()->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    ASSERT_NE(overlay, nullptr);
    // Counts the overlay's visible children. Without the lower bound of two, the loop could find
    // nothing to compare and the test would still pass.
    int covering = 0;
    for (QQuickItem *popup : overlay->childItems()) {
        if (!popup->isVisible())
            continue;
        ++covering;
        EXPECT_TRUE(drawnAbove(notice, popup)) << popup->metaObject()->className();
    }
    EXPECT_GE(covering, 2) << "the dialog and its dim";
}

// Compares the notice's rectangle with both buttons, once for a dialog of one line and once for
// one of thirty, which pushes the notice to the other end of the window.
TEST_F(FeedbackHostsTest, ANoticeNeverCoversADialogsButtons)
{
    // A fixed window size makes the outcome repeatable and gives the 768 used below its meaning.
    app->window()->resize(1366, 768);
    struct Case {
        const char *name;
        int lines;
        bool noticeAtTheBottom;
    };
    // A dialog tall enough to reach down to the notice's place sends it to the top.
    for (const Case c : {Case{"a short dialog", 1, true}, Case{"a tall dialog", 30, false}}) {
        SCOPED_TRACE(c.name);
        // Both rounds raise the same title and text, so the guard is cleared to let the second
        // notice through.
        SnackbarService::resetDuplicateGuard();
        QStringList message;
        for (int i = 0; i < c.lines; ++i)
            message << QStringLiteral("line %1").arg(i);
        DialogHost *host = rootDialogHost();
        // Opening through the host gives the id, which the end of the round uses to close the
        // dialog without pressing a button.
        const int id = host->open(DialogHost::ConfirmKind, {{QStringLiteral("title"), QStringLiteral("Save?")},
                                                           {QStringLiteral("message"), message.join(QLatin1Char('\n'))},
                                                           {QStringLiteral("confirmLabel"), QStringLiteral("Save")},
                                                           {QStringLiteral("cancelLabel"), QStringLiteral("Cancel")}});
        ASSERT_TRUE(test::waitUntil([&] { return visible("confirmButton") && visible("cancelButton"); }));
        SnackbarService::error(QStringLiteral("error"), QStringLiteral("raised while the dialog is open"));
        ASSERT_TRUE(test::waitUntil([&] { return visible("snackbar"); }));

        // The notice and the buttons have different parents, so their rectangles are mapped to
        // scene coordinates before they are compared. An object that is missing or not an item
        // gives an empty rectangle.
        const auto sceneRect = [](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        const QRectF notice = sceneRect(find("snackbar"));
        // An empty rectangle intersects nothing, so without this check a missing view would count
        // as not covering the buttons.
        ASSERT_FALSE(notice.isEmpty());
        for (const char *button : {"confirmButton", "cancelButton"}) {
            const QRectF drawn = sceneRect(find(button));
            ASSERT_FALSE(drawn.isEmpty()) << button;
            EXPECT_FALSE(notice.intersects(drawn)) << button << " at " << drawn.y() << ", notice at " << notice.y();
        }
        // Half the window height is 384. A notice centred below that line is at the bottom, as the
        // one-line dialog expects; the thirty-line dialog expects it above.
        EXPECT_EQ(notice.center().y() > 768 / 2, c.noticeAtTheBottom) << notice.y();
        // A picture once the notice and the dialog have come in.
        test::waitUntil([&] { return find("snackbar")->property("opacity").toReal() == 1 && find("confirmDialog")->property("opacity").toReal() == 1; });
        test::saveScreenshot(app->window(), QStringLiteral("notice_over_dialog_%1_lines").arg(c.lines));
        host->close(id);
        time.advance(3000);
        // Both views have to be gone before the next round, or a lookup by name could find the old
        // ones.
        ASSERT_TRUE(test::waitUntil([&] { return !visible("snackbar") && !visible("confirmDialog"); }));
    }
}

// Pins the move to the sign-in screen to exactly 2000 virtual milliseconds, and checks that the
// user closing the dialog early changes the stack depth but not the moment.
TEST_F(FeedbackHostsTest, TheSuccessDialogLeadsToTheSignInTwoSecondsLater)
{
    const QUrl screen = AppPages::placeholderPage(); // a screen without a controller
    app->router().setRoutes({{QStringLiteral("/splash"), screen, {}, {}}, {QStringLiteral("/login_view"), screen, {}, {}}});

    struct Case {
        bool userClosesTheDialog;
        // Depth 2 is /login_view on top of /splash; depth 1 is /login_view alone.
        int depthAfter;
    };
    // Left open, the dialog gives way to the sign-in screen above the screen that opened it;
    // closed by the user, the screen itself is replaced.
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.userClosesTheDialog);
        // Puts the router back to a single screen; with the log cleared as well, the counts below
        // belong to this round.
        app->router().offAllNamed(QStringLiteral("/splash"));
        log.clear();
        showSuccessDialog(QStringLiteral("Success"), QStringLiteral("Account activated successfully"));
        test::processEvents(50);
        ASSERT_TRUE(visible("successDialog"));
        if (c.userClosesTheDialog)
            QMetaObject::invokeMethod(find("successDialog"), "close");
        test::processEvents(400);
        // The events processed so far do not count towards the two seconds. At 1999 ms the route
        // must be unchanged, and the one millisecond that follows triggers the move.
        time.advance(1999);
        EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/splash"));
        time.advance(1);
        test::processEvents(400);
        EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/login_view"));
        EXPECT_EQ(app->router().depth(), c.depthAfter);
        EXPECT_FALSE(visible("successDialog"));
        // Exactly one of these lines and one of the next show that the step ran once in this
        // round, whichever way the dialog was closed.
        EXPECT_EQ(log.count(QStringLiteral("qalvorin.dialogs: before send map null")), 1);
        EXPECT_EQ(log.count(QStringLiteral("qalvorin.dialogs: after send map null")), 1);
    }
}

// The free function called here opens "statusDialog", while DialogService::showErrorDialog in the
// tests above opens "errorDialog".
TEST_F(FeedbackHostsTest, TheStatusDialogShowsTheStatusAnimationAndClosesWithBack)
{
    showErrorDialog(QStringLiteral("Error"), QStringLiteral("Verification failed"), StatusRequest::error);
    test::processEvents(50);
    ASSERT_TRUE(visible("statusDialog"));
    DialogHost *host = rootDialogHost();
    ASSERT_EQ(host->openDialogs().size(), 1);
    // The host keeps the status in the dialog's property map as a plain integer, so the enum is
    // cast before comparing.
    EXPECT_EQ(host->propertiesOf(host->openDialogs().constFirst()).value(QStringLiteral("status")).toInt(), int(StatusRequest::error));
    QMetaObject::invokeMethod(find("statusDialog"), "close");
    test::processEvents(400);
    EXPECT_TRUE(host->openDialogs().isEmpty());
}

// The confirmation holds the keyboard: which of its buttons has it when it opens, and what a
// person's Enter then does. A question that may be waved away starts on cancel; one only its
// buttons answer starts on confirm; one whose confirmation may make a change twice starts on
// neither, and Enter answers nothing. Withdrawn while open, it closes unanswered.
TEST_F(FeedbackHostsTest, TheConfirmationsKeyboardAndEnterFollowItsKind)
{
    // With stillOpen, Enter gave no answer, and the test has to close the dialog itself.
    enum Answer { cancelled, confirmed, stillOpen };
    struct Case {
        bool dismissible;
        bool noDefault;
        const char *focused; // the button that has the keyboard, or none
        Answer enter;
    };
    // When noDefault is set it decides the outcome whatever dismissible says: both of the last two
    // rows leave the question open.
    const Case cases[] = {
        {true, false, "cancelButton", cancelled},
        {false, false, "confirmButton", confirmed},
        {true, true, nullptr, stillOpen},
        {false, true, nullptr, stillOpen},
    };
    DialogHost *host = rootDialogHost();
    ASSERT_NE(host, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dismissible " << c.dismissible << ", no default " << c.noDefault);
        // A QCoro task starts running when it is called, so the dialog opens while the test keeps
        // the unfinished task and can press keys.
        QCoro::Task<bool> asked = askConfirmation(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("yes"), QStringLiteral("no"),
                                                  c.dismissible, c.noDefault);
        // A popup's "opened" turns true after its enter transition has ended, so the focus is read
        // once it has settled.
        ASSERT_TRUE(test::waitUntil([&] { return visible("confirmButton") && find("confirmDialog")->property("opened").toBool(); }));
        // The dialog is a popup and not an item, so its place in the scene is reached through its
        // content item.
        auto *dialog = qobject_cast<QQuickItem *>(find("confirmDialog")->property("contentItem").value<QObject *>());
        QQuickItem *focused = app->window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        if (c.focused) {
            EXPECT_EQ(focused->objectName(), QLatin1String(c.focused));
        } else {
            EXPECT_NE(focused->objectName(), QLatin1String("confirmButton"));
            EXPECT_NE(focused->objectName(), QLatin1String("cancelButton"));
            QQuickItem *popup = dialog ? dialog->parentItem() : nullptr; // the popup's own item
            EXPECT_TRUE(popup && (focused == popup || popup->isAncestorOf(focused)))
                << "the keyboard left the question: " << focused->metaObject()->className();
        }
        // The key goes to the window, which passes it to the item with active focus, as a real key
        // press would.
        QTest::keyClick(app->window(), Qt::Key_Return);
        test::processEvents(100);
        if (c.enter == stillOpen) {
            EXPECT_FALSE(asked.isReady()) << "Enter answered a question without a default";
            ASSERT_EQ(host->openDialogs().size(), 1);
            // Closing through the host has to finish the task as well; otherwise the wait below
            // would run out.
            host->close(host->openDialogs().constFirst());
        }
        ASSERT_TRUE(test::waitUntil([&] { return asked.isReady(); }));
        // True is expected in the confirmed row alone. A cancelled question and one closed by the
        // host both come back as false.
        EXPECT_EQ(test::run(std::move(asked)), c.enter == confirmed);
        ASSERT_TRUE(test::waitUntil([&] { return !visible("confirmDialog"); }));
    }

    // The task receives this object's address, so it is declared first and outlives the task.
    DialogWithdrawal withdrawal;
    QCoro::Task<bool> withdrawn = askConfirmation(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("yes"), QStringLiteral("no"), false,
                                                  true, &withdrawal);
    ASSERT_TRUE(test::waitUntil([&] { return visible("confirmButton"); }));
    // Withdrawing has to do two things: finish the waiting task with false, and take the dialog
    // out of the host's list.
    withdrawal.withdraw();
    ASSERT_TRUE(test::waitUntil([&] { return withdrawn.isReady(); }));
    EXPECT_FALSE(test::run(std::move(withdrawn)));
    EXPECT_TRUE(test::waitUntil([&] { return !visible("confirmDialog"); }));
    EXPECT_TRUE(host->openDialogs().isEmpty());
}

} // namespace
