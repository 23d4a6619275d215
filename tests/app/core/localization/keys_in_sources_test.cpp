// Every translation key written in the sources has a text in both tables, so a mistyped or
// forgotten key fails here instead of showing as a raw key on screen in one language or both.
#include "app/core/localization/my_translation.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Undoes the escapes of a C++ or JavaScript string literal.
QString unescape(const QString &literal)
{
    QString out;
    for (int i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        if (c != QLatin1Char('\\') || i + 1 == literal.size()) {
            out += c;
            continue;
        }
        const QChar next = literal.at(++i);
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += next; break;
        }
    }
    return out;
}

struct Use {
    QString file;
    QString key;
};

// In QML and JavaScript: Tr.t("key"...), Tr.t('key'...) and Tr.word("key"), also the two
// literals of a choice (Tr.t(editing ? "save" : "add")). In C++: tr("key"...), also wrapped in
// QStringLiteral/QLatin1String/u"". The snackbars and dialogs translate their title and message
// when shown, so a statement that raises one (feedback::..., SnackbarService::..., the
// controllers' warn(...)) or calls feedback::translate names keys too: there every literal
// written as a key (lower-case letters, digits, "_" and ".") counts; literals with capitals,
// blanks or Arabic letters are texts shown as written.
QList<Use> keysUsedIn(const QString &dir)
{
    static const QRegularExpression qml(QStringLiteral(R"re(\bTr\s*\.\s*(?:t|word)\s*\(\s*(?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'))re"));
    static const QRegularExpression qmlChoice(
        QStringLiteral(R"re(\bTr\s*\.\s*(?:t|word)\s*\(\s*[^"'(),?]*\?\s*"((?:[^"\\]|\\.)*)"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression cpp(QStringLiteral(
        R"re(\btr\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*|u)?"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression notice(
        QStringLiteral(R"re(\b(?:feedback|SnackbarService)\s*::\s*\w+\s*\(|\bwarn\s*\()re"));
    static const QRegularExpression keyLiteral(QStringLiteral(R"re(QStringLiteral\s*\(\s*"([a-z][a-z0-9_.]*)"\s*\))re"));
    static const QRegularExpression statementEnd(QStringLiteral("[;{}]"));
    QList<Use> uses;
    QDirIterator it(dir, {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        const bool isCpp = path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
        for (auto m = (isCpp ? cpp : qml).globalMatch(source); m.hasNext();) {
            const auto match = m.next();
            const QString literal = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
            uses << Use{path, unescape(literal)};
        }
        if (!isCpp) {
            for (auto m = qmlChoice.globalMatch(source); m.hasNext();) {
                const auto match = m.next();
                uses << Use{path, unescape(match.captured(1))} << Use{path, unescape(match.captured(2))};
            }
            continue;
        }
        for (const QString &statement : source.split(statementEnd)) {
            if (!statement.contains(notice))
                continue;
            for (auto m = keyLiteral.globalMatch(statement); m.hasNext();)
                uses << Use{path, m.next().captured(1)};
        }
    }
    return uses;
}

} // namespace

TEST(TranslationKeysInSources, EveryKeyUsedHasAnEntryInBothTables)
{
    const MyTranslation::Tables tables = MyTranslation::keys();
    ASSERT_EQ(tables.size(), 2);
    const QList<Use> uses = keysUsedIn(test::sourceDir());
    ASSERT_GT(uses.size(), 600);
    for (const Use &use : uses) {
        for (const auto &[language, table] : tables) {
            EXPECT_TRUE(table.contains(use.key)) << "no " << language.toStdString() << " text for \"" << use.key.toStdString()
                                                 << "\" used in " << use.file.toStdString();
        }
    }
}

TEST(TranslationKeysInSources, TheScanFindsEveryCallForm)
{
    // Guards the scan itself: a pattern that stopped matching would let every key pass; texts
    // written with capitals, blanks or Arabic letters and literals outside a notice are no keys.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile qmlFile(dir.filePath(QStringLiteral("View.qml")));
    ASSERT_TRUE(qmlFile.open(QIODevice::WriteOnly));
    qmlFile.write(R"js(Text { text: Tr.t("save"); other: Tr.t('page_info', {currentPage: 1}); title: Tr.t(page.editing ? "edit" : "add"); chip: Tr.word("paid") })js");
    qmlFile.close();
    QFile cppFile(dir.filePath(QStringLiteral("a.cpp")));
    ASSERT_TRUE(cppFile.open(QIODevice::WriteOnly));
    cppFile.write(R"cc(auto a = MyTranslation::tr(QStringLiteral("error_title")); auto b = tr("line\none");
feedback::errorSnackbar(QStringLiteral("error"),
                        QStringLiteral("failed_to_load_product"));
warn(QStringLiteral("cart_is_empty"));
feedback::infoSnackbar(QStringLiteral("Info"), QStringLiteral("تم الحفظ"));
const QString notAKey = QStringLiteral("not_a_notice");)cc");
    cppFile.close();

    QStringList keys;
    for (const Use &use : keysUsedIn(dir.path()))
        keys << use.key;
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("add"), QStringLiteral("cart_is_empty"), QStringLiteral("edit"), QStringLiteral("error"),
                                 QStringLiteral("error_title"), QStringLiteral("failed_to_load_product"), QStringLiteral("line\none"),
                                 QStringLiteral("page_info"), QStringLiteral("paid"), QStringLiteral("save")}));
}
