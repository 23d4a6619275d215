// One icon mechanism and theme discipline, checked over the QML sources: every icon name the
// views use is a ligature of the Material icon font, no QML file draws an emoji or symbol
// character, no QML file names a colour (every colour is an AppTheme role), and every dialog,
// popup and drawer dims the window with the theme's scrim.
#include "app/my_app.h"
#include "support/test_env.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct QmlFile {
    QString path;
    QStringList lines;
};

QList<QmlFile> qmlSources()
{
    QList<QmlFile> files;
    QDirIterator it(test::sourceDir() + QStringLiteral("/app"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        files.append({file.fileName(), QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))});
    }
    EXPECT_GT(files.size(), 20);
    return files;
}

// The names given to AppIcon, IconButton, AppButton and the fields: the quoted snake_case
// words on the lines that set an icon.
QSet<QString> iconNamesInSources()
{
    static const QRegularExpression iconLine(QStringLiteral(R"re(\b((name|iconName|leadingIcon|trailingIcon)\s*:|iconOfType))re"));
    static const QRegularExpression word(QStringLiteral(R"re("([a-z0-9_]+)")re"));
    QSet<QString> names;
    for (const QmlFile &file : qmlSources())
        for (const QString &line : file.lines) {
            if (!iconLine.match(line).hasMatch() || line.contains(QLatin1String("objectName")) || line.contains(QLatin1String("Accessible.")))
                continue;
            for (auto m = word.globalMatch(line); m.hasNext();)
                names.insert(m.next().captured(1));
        }
    return names;
}

class AppIconTest : public ::testing::Test
{
protected:
    // The width an AppIcon of size 24 draws `name` with.
    qreal drawnWidth(const QString &name)
    {
        QQmlComponent component(&app.engine());
        component.setData(QStringLiteral("import Qalvorin\nAppIcon { name: \"%1\"; size: 24 }").arg(name).toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/IconProbe.qml")));
        std::unique_ptr<QObject> icon(component.create());
        EXPECT_TRUE(icon) << component.errorString().toStdString();
        return icon ? icon->property("contentWidth").toReal() : -1;
    }

    void SetUp() override { ASSERT_TRUE(app.build()); }

    test::AppEnvironment env;
    MyApp app;
};

TEST_F(AppIconTest, EveryIconNameTheViewsUseIsAGlyphOfTheIconFont)
{
    const QSet<QString> names = iconNamesInSources();
    for (const char *expected : {"lock", "visibility", "visibility_off", "arrow_back", "fingerprint", "wifi_off"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    // A name the font does not know is drawn as its letters, far wider than the icon.
    EXPECT_GT(drawnWidth(QStringLiteral("no_such_icon_name")), 48);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const qreal width = drawnWidth(name);
        EXPECT_GT(width, 12);
        EXPECT_LE(width, 30);
    }
}

TEST(QmlSources, NoFileDrawsAnEmojiOrSymbolCharacter)
{
    for (const QmlFile &file : qmlSources())
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString &line = file.lines[i];
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            // "\u{...}" escapes of pictographs and symbols, and such characters written out.
            EXPECT_FALSE(line.contains(QLatin1String("\\u{"))) << file.path.toStdString() << ":" << i + 1;
            for (const char32_t c : line.toUcs4()) {
                const bool symbol = (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0x2139;
                EXPECT_FALSE(symbol) << file.path.toStdString() << ":" << i + 1 << " U+" << std::hex << unsigned(c);
            }
        }
}

TEST(QmlSources, EveryColourComesFromTheTheme)
{
    static const QRegularExpression hex(QStringLiteral(R"re("#[0-9a-fA-F]{3,8}")re"));
    // No colour is made in QML either, not even from a theme colour: translucent shades are
    // named roles of the theme, or an opacity.
    static const QRegularExpression madeColour(QStringLiteral(R"re(Qt\.(rgba|rgb|hsla|hsva|hsl|hsv|lighter|darker|tint|alpha)\()re"));
    static const QRegularExpression quoted(QStringLiteral(R"re("([a-z]+)")re"));
    QSet<QString> named;
    for (const QString &name : QColor::colorNames())
        named.insert(name);
    named.remove(QStringLiteral("transparent")); // the absence of a colour, the same in every theme
    for (const QmlFile &file : qmlSources())
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString &line = file.lines[i];
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            const std::string where = file.path.toStdString() + ":" + std::to_string(i + 1);
            EXPECT_FALSE(hex.match(line).hasMatch()) << where;
            EXPECT_FALSE(madeColour.match(line).hasMatch()) << where;
            if (!line.contains(QLatin1String("olor")) && !line.contains(QLatin1String("Material.")))
                continue;
            for (auto m = quoted.globalMatch(line); m.hasNext();) {
                const QString word = m.next().captured(1);
                EXPECT_FALSE(named.contains(word)) << where << " names the colour " << word.toStdString();
            }
        }
}

// Material dims the window under its own Dialog, Popup and Drawer with a light grey in the dark
// theme; AppDialog, AppPopup and AppDrawer lay the theme's scrim instead, so every other file
// derives from them.
TEST(QmlSources, EveryPopupDimsWithTheThemesScrim)
{
    static const QRegularExpression bare(QStringLiteral(R"re(\b(Dialog|Popup|Drawer)\s*\{)re"));
    static const QRegularExpression base(QStringLiteral(R"re(/dialogs/App(Dialog|Popup|Drawer)\.qml$)re"));
    for (const QmlFile &file : qmlSources()) {
        if (base.match(file.path).hasMatch())
            continue;
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString &line = file.lines[i];
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            EXPECT_FALSE(bare.match(line).hasMatch()) << file.path.toStdString() << ":" << i + 1 << " " << line.trimmed().toStdString();
        }
    }
}

} // namespace
