// The print test screen on the real window, in Arabic and English, without a QML warning; with
// QALVORIN_SCREENSHOTS set to a folder it is also saved there as a picture.
#include "app/modules/settings/controllers/print_test_controller.h"
#include "kit/container.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

class PrintTestViewTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
};

} // namespace

TEST_P(PrintTestViewTest, ShowsAndWarnsWithoutACashierPrinter)
{
    const QString language = QString::fromLatin1(GetParam());
    start(QStringLiteral("/settings/print-test"), GetParam(), [] { return kit::Container::instance().find<PrintTestController>() != nullptr; });
    ASSERT_TRUE(item(QStringLiteral("PrintTestView")));
    QQuickItem *button = item(QStringLiteral("printTestButton"));
    ASSERT_TRUE(button);
    QMetaObject::invokeMethod(button, "clicked");
    test::processEvents(100);
    EXPECT_TRUE(button->isEnabled());
    shoot(QStringLiteral("print_test_") + language, 400);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintTestViewTest, ::testing::Values("ar", "en"));
