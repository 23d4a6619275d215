// A screen test fails on every QML or JavaScript error or warning its screen prints, wherever
// it is raised: pages with a planted fault are opened on the real window, and the test that
// opens them fails.
#include "kit/container.h"
#include "kit/router.h"
#include "support/qml_problems.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class ScreenProblemsTest : public ::testing::Test, protected test::ScreenFixture
{
protected:
    void SetUp() override { start(QStringLiteral("/settings"), "en", [] { return true; }); }

    // Opens a page whose body is `body` over the settings screen and lets it run.
    void open(const char *body)
    {
        const QString page = folder.filePath(QStringLiteral("Planted%1.qml").arg(++pages));
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Qalvorin\nPage {\n") + body + "\n}\n");
        file.close();
        kit::Container::instance().find<kit::Router>()->push(QUrl::fromLocalFile(page));
        test::processEvents(100);
    }

    QTemporaryDir folder;
    int pages = 0;
};

TEST_F(ScreenProblemsTest, EachPlantedFaultFailsTheTest)
{
    const struct {
        const char *where;
        const char *body;
        const char *printed;
    } faults[] = {
        {"a function called from a binding",
         "property var chips: null\n"
         "function labelOf(i) { return chips[i].label }\n"
         "title: labelOf(0)",
         "TypeError"},
        {"the binding itself", "title: missingName.text", "ReferenceError"},
        {"a signal handler", "Component.onCompleted: undefined.call()", "TypeError"},
        {"a callback run later", "Component.onCompleted: Qt.callLater(() => null.size)", "TypeError"},
        {"console.warn", "Component.onCompleted: console.warn(\"chips not ready\")", "chips not ready"},
        {"console.error", "Component.onCompleted: console.error(\"lost the cart\")", "lost the cart"},
        {"a wrong assignment", "Component.onCompleted: width = \"wide\"", "Error"},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.where);
        // The failures the page adds to this test, held back from it and read here.
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
            open(fault.body);
        }
        ASSERT_GE(failures.size(), 1) << "the page's fault did not fail the test";
        bool named = false;
        for (int i = 0; i < failures.size(); ++i)
            named = named || (failures.GetTestPartResult(i).failed() && QString::fromUtf8(failures.GetTestPartResult(i).message()).contains(QLatin1String(fault.printed)));
        EXPECT_TRUE(named) << failures.GetTestPartResult(0).message();
        kit::Container::instance().find<kit::Router>()->back();
        test::processEvents(20);
    }
}

TEST_F(ScreenProblemsTest, ACleanPageFailsNothingAndAnExpectedProblemIsTheTestsToRead)
{
    open("title: \"clean\"");
    test::ExpectedQmlProblems expected;
    open("Component.onCompleted: console.warn(\"asked for\")");
    EXPECT_TRUE(expected.text().contains(QLatin1String("asked for"))) << expected.text().toStdString();
}

// The scopes that read the log share it: a capture reads every line, a QML problem among them,
// and leaves the problem to fail the test; an expecting scope alive beside it takes the problem
// from the test while the capture still reads it.
TEST(LogScopesTest, ACaptureReadsAProblemWithoutExcusingItAndAnExpectingScopeBesideItExcusesIt)
{
    const QLoggingCategory qml("qml");
    test::LogCapture log;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
        qCWarning(qml, "chips not ready");
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(failures.GetTestPartResult(0).message()).contains(QLatin1String("qml: chips not ready")));
    QStringList taken;
    {
        test::ExpectedQmlProblems expected;
        ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
        qCWarning(qml, "lost the cart");
        qCWarning(qml, "still lost");
        taken = expected.lines();
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(taken, (QStringList{QStringLiteral("qml: lost the cart"), QStringLiteral("qml: still lost")}));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("qml: chips not ready"), QStringLiteral("qml: lost the cart"),
                                        QStringLiteral("qml: still lost")}));
}

} // namespace
