// The camera layer on a machine without a camera: every road ends with a reason, never with
// a photo or a page left open.
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/camera_capture.h"
#include "app/core/services/camera_session.h"
#include "kit/router.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (CameraSession::cameraCount() > 0)
            GTEST_SKIP() << "this machine has a camera";
    }
};

TEST_F(CameraCaptureTest, ASessionWithoutACameraGivesReasonsNotPhotos)
{
    CameraSession session;
    EXPECT_FALSE(test::run(session.open(0)).isEmpty());
    EXPECT_FALSE(test::run(session.open(-1)).isEmpty());
    EXPECT_FALSE(session.isReady());
    EXPECT_FALSE(session.setTorch(true));
    EXPECT_FALSE(session.torchOn());
    const CameraSession::Shot shot = test::run(session.capture(QStringLiteral("/tmp/never.jpg")));
    EXPECT_TRUE(shot.path.isEmpty());
    EXPECT_FALSE(shot.error.isEmpty());
}

TEST_F(CameraCaptureTest, NoCameraMeansNoPage)
{
    test::ScreenFixture screen;
    screen.start(QStringLiteral("/settings"), "en", [] { return true; });
    const int depth = nav::router()->depth();
    QTemporaryDir folder;
    const camera::PhotoResult result = test::run(camera::takePhoto(folder.path()));
    EXPECT_TRUE(result.noCamera);
    EXPECT_FALSE(result.path.has_value());
    EXPECT_EQ(nav::router()->depth(), depth);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The photo page itself: a camera that cannot open sends the page back with the reason.
TEST_F(CameraCaptureTest, ThePageClosesItselfWhenTheCameraCannotOpen)
{
    test::ScreenFixture screen;
    screen.start(QStringLiteral("/settings"), "ar", [] { return true; });
    const int depth = nav::router()->depth();
    QTemporaryDir folder;
    // As the application keeps it: the controller outlives the page on its way out.
    QPointer<CameraCaptureController> controller = new CameraCaptureController(folder.path());
    const QVariant result = test::run(nav::router()->pushForResult(camera::photoPage(), controller));
    EXPECT_FALSE(result.isValid());
    EXPECT_FALSE(controller->error().isEmpty());
    EXPECT_EQ(nav::router()->depth(), depth);
    controller->deleteLater();
    EXPECT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return controller.isNull();
    }));
    EXPECT_TRUE(screen.warnings.isEmpty()) << screen.warnings.join('\n').toStdString();
}

} // namespace
