// The core is what every module builds on: it must not reach back into the modules, the
// route table or the application's start-up, or the layers start including each other.
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(LayeringTest, NoCoreFileIncludesAModuleTheRoutesOrTheApplication)
{
    const QString core = test::sourceDir() + QStringLiteral("/app/core");
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpression forbidden(QStringLiteral(R"(^(app/modules/|app/routes/|app/my_app\.h$))"));
    int files = 0;
    QDirIterator it(core, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_FALSE(forbidden.match(target).hasMatch()) << path.mid(core.size() + 1).toStdString() << " includes " << target.toStdString();
        }
    }
    EXPECT_GT(files, 20); // the scan found the core
}

} // namespace
