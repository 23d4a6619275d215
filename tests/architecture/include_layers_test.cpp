// The layers of src/, as its includes draw them. kit/ is the toolkit under everything and knows no
// business word, so it includes nothing of app/ or services/. app/core/ is what every feature
// builds on: it includes no module, route table, start-up or point-of-sale record. app/data/
// serves the modules and includes none of them. Inside the point of sale each capability folder
// includes only the folders it builds on (kPosDirections, without loops), so a folder can be read,
// built and tested without those above it, and a new folder has to be given its place.
// An include against a rule fails with the file, the line, the included path and the rule.
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Include {
    QString file; // relative to src/
    int line = 0;
    QString target; // relative to src/
    QString where() const { return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(" -> ") + target; }
};

// Every #include "..." of the .h and .cpp files under src/, resolved as the compiler does: the
// including file's folder first, then src/. What resolves to neither is generated (moc files).
QList<Include> includesOfSources()
{
    const QDir src(test::sourceDir());
    const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Include> out;
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = include.match(lines[i]);
            if (!match.hasMatch())
                continue;
            const QString written = match.captured(1);
            QString resolved = QFileInfo(path).dir().filePath(written);
            if (!QFileInfo::exists(resolved))
                resolved = src.filePath(written);
            if (!QFileInfo::exists(resolved))
                continue;
            out.append({src.relativeFilePath(path), i + 1, QDir::cleanPath(src.relativeFilePath(resolved))});
        }
    }
    return out;
}

const QList<Include> &includes()
{
    static const QList<Include> all = includesOfSources();
    return all;
}

struct LayerRule {
    const char *folder;   // below src/
    const char *mustNot;  // folder (or file) below src/ it must not include from
};

const LayerRule kLayerRules[] = {
    {"kit/", "app/"},
    {"kit/", "services/"},
    {"app/core/", "app/modules/"},
    {"app/core/", "app/routes/"},
    {"app/core/", "app/my_app.h"},
    {"app/core/", "app/data/models/pos/"},
    {"app/data/", "app/modules/"},
};

const QString kPos = QStringLiteral("app/modules/pos/");

// The point of sale's capability folders and the ones each may include besides itself.
const QHash<QString, QStringList> kPosDirections = {
    {QStringLiteral("sale"), {}},
    {QStringLiteral("catalogue"), {QStringLiteral("sale")}},
    {QStringLiteral("printing"), {QStringLiteral("sale"), QStringLiteral("catalogue")}},
    {QStringLiteral("office"), {QStringLiteral("sale"), QStringLiteral("catalogue")}},
    {QStringLiteral("returns"), {QStringLiteral("sale"), QStringLiteral("catalogue")}},
    {QStringLiteral("cashier"),
     {QStringLiteral("sale"), QStringLiteral("catalogue"), QStringLiteral("printing"), QStringLiteral("office"), QStringLiteral("returns")}},
};

// "sale" for app/modules/pos/sale/..., empty outside the point of sale's folders.
QString posFolderOf(const QString &path)
{
    if (!path.startsWith(kPos))
        return {};
    const QString rest = path.mid(kPos.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : rest.left(slash);
}

TEST(IncludeLayersTest, NoLayerIncludesOneAboveIt)
{
    const QDir src(test::sourceDir());
    QStringList offenders;
    for (const LayerRule &rule : kLayerRules) {
        const QString folder = QString::fromLatin1(rule.folder);
        const QString mustNot = QString::fromLatin1(rule.mustNot);
        // A rule about a folder that is gone (renamed, moved) would guard nothing.
        EXPECT_TRUE(src.exists(folder)) << "no folder src/" << rule.folder;
        for (const Include &include : includes())
            if (include.file.startsWith(folder) && include.target.startsWith(mustNot))
                offenders << include.where() + QStringLiteral("  (") + folder + QStringLiteral(" must not include ") + mustNot + QLatin1Char(')');
    }
    offenders.sort();
    EXPECT_TRUE(offenders.isEmpty()) << "includes against the layers:\n" << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeLayersTest, APosFolderIncludesOnlyTheFoldersItBuildsOn)
{
    QStringList offenders;
    int crossings = 0;
    for (const Include &include : includes()) {
        const QString from = posFolderOf(include.file);
        const QString to = posFolderOf(include.target);
        if (from.isEmpty() || to.isEmpty() || from == to)
            continue;
        ++crossings;
        const QStringList allowed = kPosDirections.value(from);
        if (!allowed.contains(to))
            offenders << include.where() + QStringLiteral("  (pos/") + from
                             + (allowed.isEmpty() ? QStringLiteral(" builds on no other pos/ folder")
                                                  : QStringLiteral(" builds only on ") + allowed.join(QStringLiteral(", ")))
                             + QLatin1Char(')');
    }
    EXPECT_GT(crossings, 0) << "the scan found no include from one pos/ folder into another";
    offenders.sort();
    EXPECT_TRUE(offenders.isEmpty()) << "includes against the point of sale's directions:\n"
                                     << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeLayersTest, ThePosDirectionsHaveNoLoop)
{
    // Takes away, round after round, the folders whose allowed folders are all taken: what
    // stays is on a loop or builds on one.
    QHash<QString, QStringList> left = kPosDirections;
    bool progress = true;
    while (progress) {
        progress = false;
        for (auto it = left.begin(); it != left.end();) {
            const bool ready = std::none_of(it.value().cbegin(), it.value().cend(), [&](const QString &below) {
                return below != it.key() && left.contains(below);
            });
            if (ready) {
                it = left.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    QStringList onLoop = left.keys();
    onLoop.sort();
    EXPECT_TRUE(onLoop.isEmpty()) << "a loop in the directions, among or below: " << onLoop.join(QStringLiteral(", ")).toStdString();
    for (auto it = kPosDirections.cbegin(); it != kPosDirections.cend(); ++it)
        for (const QString &below : it.value())
            EXPECT_TRUE(kPosDirections.contains(below)) << "pos/" << it.key().toStdString() << " builds on an unknown folder " << below.toStdString();
}

TEST(IncludeLayersTest, EveryPosFolderHasItsPlaceInTheDirections)
{
    const QDir pos(test::sourceDir() + QLatin1Char('/') + kPos);
    const QStringList folders = pos.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders)
        EXPECT_TRUE(kPosDirections.contains(folder))
            << "src/" << kPos.toStdString() << folder.toStdString() << " has no place in kPosDirections: name what it may include";
    for (auto it = kPosDirections.cbegin(); it != kPosDirections.cend(); ++it)
        EXPECT_TRUE(folders.contains(it.key())) << "kPosDirections names pos/" << it.key().toStdString() << ", which is no folder";
}

} // namespace
