/*
 * Checks two promises of the logging layer. A log line whose category is off must cost nothing,
 * which is shown by counting how often its text gets built. The names of the categories must
 * follow one scheme, which is checked by reading the source files as plain text and matching the
 * definitions in them.
 */
#include "kit/log.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "qalvorin.test.probe")

TEST(LogTest, ALineForACategoryThatIsOffIsNeverBuilt)
{
    int built = 0;
    // Each call stands for the work of building one piece of text.
    const auto text = [&built](const char *what) {
        ++built;
        return QString::fromLatin1(what);
    };
    test::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("qalvorin.test.probe.debug=false"));
    KIT_LOG(lcProbe, text("off"));
    KIT_LOG(lcProbe, text("off"), text("details"));
    // Zero calls means the arguments were not even evaluated, so KIT_LOG must test the category
    // before it touches them. A plain function could not do that.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.lines().isEmpty());

    // Filter rules apply to the whole process, so they are cleared for the lines below and for
    // later tests.
    QLoggingCategory::setFilterRules(QString());
    KIT_LOG(lcProbe, text("on"));
    KIT_LOG(lcProbe, text("on"), text("details"));
    // One text from the first line, two from the second.
    EXPECT_EQ(built, 3);
    EXPECT_EQ(log.lines(), (QStringList{"qalvorin.test.probe: on", "qalvorin.test.probe: on | details"}));
}

// Every channel is a declared category named "qalvorin.<area>" or "qalvorin.<area>.<part>",
// in lower case, each name defined once; no category is made from a runtime name.
TEST(LogTest, EveryChannelIsADeclaredCategoryOfTheOneNamingScheme)
{
    const QString sources = test::sourceDir();
    const QRegularExpression defined(QStringLiteral(R"(Q_LOGGING_CATEGORY\(\s*(\w+)\s*,\s*"([^"]*)\")"));
    // One or two lower-case parts after the prefix: "qalvorin.test.probe" passes, "qalvorin" alone
    // does not.
    const QRegularExpression scheme(QStringLiteral(R"(^qalvorin(\.[a-z][a-z0-9_]*){1,2}$)"));
    // Matches a direct construction and a templated one such as make_unique<QLoggingCategory>(.
    // Static calls pass, because "::" follows the class name.
    const QRegularExpression madeAtRunTime(QStringLiteral(R"(\bQLoggingCategory\s*[({]|QLoggingCategory>\()"));
    QMap<QString, QString> names; // name -> file
    QDirIterator it(sources, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The extra character skipped is the slash after the source directory.
        const QString file = path.mid(sources.size() + 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto match = defined.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(2);
            EXPECT_TRUE(scheme.match(name).hasMatch()) << file.toStdString() << ": " << name.toStdString();
            EXPECT_FALSE(names.contains(name)) << name.toStdString() << " in " << file.toStdString() << " and "
                                               << names.value(name).toStdString();
            names.insert(name, file);
        }
        EXPECT_FALSE(madeAtRunTime.match(text).hasMatch()) << file.toStdString();
    }
    // Without this, a wrong directory or a pattern that matches nothing would let the test pass.
    EXPECT_GT(names.size(), 20); // the scan found the channels
}

} // namespace
