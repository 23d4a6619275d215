// The registry of saves is the one place that names the guards of changes: the tests build their
// tables of saves from it, so a save whose guard is named anywhere else, or taken out of the
// registry while its guard stays in use, would escape every one of them unseen.
//
// Both sides, read from the sources under src/: every place that names a guard (a ChangeGuard
// made, lastingChangeGuard, changeGuardOf) names it from the registry, never by a text of its
// own; and every guard of the registry serves a save of its list.
#include "app/core/class/saves.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {

// Guards of the registry that serve no save, and why.
const std::pair<const char *, const char *> kGuardsOfNoSave[] = {
    {"personalTransactionUploads", "the transaction form's notice when its opener uploads nothing: nothing is ever sent through it"},
};

using Source = test::SourceFile;

QList<Source> sourcesUnderSrc() { return test::sourceFiles({QStringLiteral("*.h"), QStringLiteral("*.cpp")}); }

// Where a guard is named, and what names it.
struct Naming {
    QString where;
    QString name;
};

// The arguments of the call or braces that open at `open` in `text`, at the top level.
QStringList argumentsAt(const QString &text, qsizetype open)
{
    QStringList arguments;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            current += c;
            if (c == QLatin1Char('"') && text[i - 1] != QLatin1Char('\\'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            if (depth++ == 0)
                continue;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0) {
                arguments.append(current.trimmed());
                return arguments;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            arguments.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    return arguments;
}

// Every place of the sources that gives a guard its name: a ChangeGuard declared or made with
// `new`, lastingChangeGuard(name), changeGuardOf(owner, name). A guard declared without its
// name (named later, in a constructor's list) is a naming of its own, with no name.
QList<Naming> guardNamings(const QList<Source> &sources)
{
    struct Site {
        QRegularExpression head; // ends at the bracket that opens the arguments
        int argument;            // the one that names the guard
    };
    static const Site sites[] = {
        {QRegularExpression(QStringLiteral(R"(\bChangeGuard\s+\w+\s*(?=[{(]))")), 0},
        {QRegularExpression(QStringLiteral(R"(\bnew\s+ChangeGuard\s*(?=\())")), 0},
        {QRegularExpression(QStringLiteral(R"(\blastingChangeGuard\s*(?=\())")), 0},
        {QRegularExpression(QStringLiteral(R"(\bchangeGuardOf\s*(?=\())")), 1},
    };
    static const QRegularExpression unnamed(QStringLiteral(R"(\bChangeGuard\s+\w+\s*;)"));
    QList<Naming> namings;
    for (const Source &source : sources) {
        const auto lineOf = [&](qsizetype at) { return source.file + QLatin1Char(':') + QString::number(source.text.left(at).count(QLatin1Char('\n')) + 1); };
        for (const Site &site : sites) {
            for (QRegularExpressionMatchIterator it = site.head.globalMatch(source.text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QStringList arguments = argumentsAt(source.text, m.capturedEnd());
                namings.append({lineOf(m.capturedStart()), arguments.size() > site.argument ? arguments[site.argument] : QString()});
            }
        }
        for (QRegularExpressionMatchIterator it = unnamed.globalMatch(source.text); it.hasNext();)
            namings.append({lineOf(it.next().capturedStart()), QString()});
    }
    return namings;
}

// Whether `name`, as written in `text`, comes from the registry: a guard of saves::guard, a
// guard's own name (itself named where the guard was made), a parameter passed through, or a
// name of the file that holds one of these.
bool fromTheRegistry(const QString &name, const QString &text, int depth = 0)
{
    if (name.isEmpty() || name.contains(QLatin1Char('"')) || depth > 3)
        return false;
    static const QRegularExpression registry(QStringLiteral(R"(^saves::guard::\w+$)"));
    static const QRegularExpression guardsOwn(QStringLiteral(R"(^[\w.>-]+\.name\(\)$|^[\w.>-]+->name\(\)$)"));
    static const QRegularExpression parameter(QStringLiteral(R"(^(const\s+)?(QString|QLatin1String)\s*&?\s*\w+$)"));
    if (registry.match(name).hasMatch() || guardsOwn.match(name).hasMatch() || parameter.match(name).hasMatch())
        return true;
    static const QRegularExpression identifier(QStringLiteral(R"(^\w+$)"));
    if (!identifier.match(name).hasMatch())
        return false;
    // A parameter of a function of the file (its callers name the guard).
    if (QRegularExpression(QStringLiteral(R"([(,]\s*(const\s+)?QString\s*&?\s*%1\s*[,)])").arg(name)).match(text).hasMatch())
        return true;
    // A name of the file: what it is set to.
    const QRegularExpression set(QStringLiteral(R"(\b%1\s*(?:=|\{)\s*([^;{}]+?)\s*[;}])").arg(name));
    bool any = false;
    for (QRegularExpressionMatchIterator it = set.globalMatch(text); it.hasNext();) {
        if (!fromTheRegistry(it.next().captured(1).trimmed(), text, depth + 1))
            return false;
        any = true;
    }
    return any;
}

TEST(SavesRegistryTest, EveryGuardIsNamedFromTheRegistry)
{
    const QList<Source> sources = sourcesUnderSrc();
    const QList<Naming> namings = guardNamings(sources);
    // The registry's own guards are named where the controllers of every family make them.
    ASSERT_GE(namings.size(), qsizetype(std::size(saves::kAll) / 3)) << "the sources name almost no guard: the reading is broken";
    for (const Naming &naming : namings) {
        const QString file = naming.where.section(QLatin1Char(':'), 0, 0);
        QString text;
        for (const Source &source : sources)
            if (source.file == file)
                text = source.text;
        EXPECT_TRUE(fromTheRegistry(naming.name, text))
            << naming.where.toStdString() << " names a guard " << naming.name.toStdString() << ", not from saves::guard";
    }
}

TEST(SavesRegistryTest, EveryGuardOfTheRegistryServesASave)
{
    // The registry's guards, as saves.h declares them.
    QFile registry(QDir(test::sourceDir()).filePath(QStringLiteral("app/core/class/saves.h")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(registry.readAll());
    // The guards are the names declared in the registry's namespace guard (the settings' areas
    // are declared apart).
    const qsizetype guardsStart = text.indexOf(QLatin1String("namespace guard {"));
    const qsizetype guardsEnd = text.indexOf(QLatin1String("} // namespace guard"), guardsStart);
    ASSERT_TRUE(guardsStart >= 0 && guardsEnd > guardsStart) << "saves.h declares no namespace guard";
    const QString guardsText = text.mid(guardsStart, guardsEnd - guardsStart);
    static const QRegularExpression declared(QStringLiteral(R"re(inline\s+constexpr\s+QLatin1String\s+(\w+)\s*\(\s*"([^"]+)"\s*\))re"));
    std::set<QString> served;
    for (const saves::Save &save : saves::kAll)
        served.insert(QString(save.guard));
    // Every setting the till keeps on the server goes through the guard of the settings.
    if (std::size(saves::kSettings) > 0)
        served.insert(QString(saves::guard::settings));
    int guards = 0;
    for (QRegularExpressionMatchIterator it = declared.globalMatch(guardsText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++guards;
        bool ofNoSave = false;
        for (const auto &[guard, why] : kGuardsOfNoSave)
            ofNoSave = ofNoSave || m.captured(1) == QLatin1String(guard);
        EXPECT_NE(served.count(m.captured(2)) > 0, ofNoSave)
            << "saves::guard::" << m.captured(1).toStdString()
            << (ofNoSave ? " serves a save: it is no longer a guard of no save" : " serves no save of saves::kAll");
    }
    EXPECT_GT(guards, 0) << "no guard read from saves.h";
    // A save's guard is one the registry declares.
    for (const saves::Save &save : saves::kAll)
        EXPECT_TRUE(text.contains(QStringLiteral("(\"%1\")").arg(QString(save.guard)))) << save.name << "'s guard is not declared in saves::guard";
}

} // namespace
