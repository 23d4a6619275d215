/*
 * Walks a Qt Quick item tree and gathers the visible texts that look like untranslated keys.
 * rawKeysShown first fills a Lookup from the translation tables, then collect descends from the
 * root and asks shownRaw about each text that is not an icon's.
 */
#include "support/raw_keys.h"

#include "app/core/localization/my_translation.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>

namespace test {

namespace {

struct Lookup {
    kit::Translations::Table current;
    QSet<QString> keys;
};

bool shownRaw(const QString &text, const Lookup &lookup)
{
    static const QRegularExpression keyForm(QStringLiteral("^[a-z][a-z0-9_.]*$"));
    static const QRegularExpression snakeCase(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$"));
    // The "@" has to follow the start, a blank or "(", so "(@method)" matches and "name@host" does
    // not.
    static const QRegularExpression placeholder(QStringLiteral("(^|[\\s(])@[a-z][A-Za-z]*\\b"));
    // A known key is settled here and never reaches the patterns below: "ok" whose current text is
    // also "ok" passes, though it has the form of a key.
    if (keyForm.match(text).hasMatch() && lookup.keys.contains(text))
        return lookup.current.value(text, text) != text;
    return snakeCase.match(text).hasMatch() || placeholder.match(text).hasMatch() || text == QLatin1String("DUMMY");
}

// An AppIcon draws a ligature of the icon font ("arrow_back", "add"): its text is the icon's
// name, not words the user reads.
bool isIcon(const QQuickItem *item)
{
    // A type defined in QML carries a generated class name such as "AppIcon_QMLTYPE_12"; climbing
    // the superclasses also finds types built on AppIcon.
    for (const QMetaObject *meta = item->metaObject(); meta; meta = meta->superClass()) {
        const QLatin1String name(meta->className());
        if (name == QLatin1String("AppIcon") || name.startsWith(QLatin1String("AppIcon_QMLTYPE_")))
            return true;
    }
    return false;
}

void collect(QQuickItem *item, const Lookup &lookup, const QStringList &asSent, QStringList &found)
{
    // Returning here leaves out the children as well, which matters for opacity: a child of a
    // fully transparent parent still reports its own opacity as 1.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->inherits("QQuickText") && !isIcon(item)) {
        const QString text = item->property("text").toString().trimmed();
        // The text is compared trimmed, so the entries of `asSent` must have no blanks around
        // them.
        if (shownRaw(text, lookup) && !asSent.contains(text) && !found.contains(text))
            found << text;
    }
    for (QQuickItem *child : item->childItems())
        collect(child, lookup, asSent, found);
}

} // namespace

QStringList rawKeysShown(QQuickItem *root, const QStringList &asSent)
{
    Lookup lookup;
    const kit::Translations *translations = MyTranslation::installed();
    const QString language = translations ? translations->language() : QString();
    for (const auto &[code, table] : MyTranslation::keys()) {
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            lookup.keys.insert(it.key());
        if (code == language)
            lookup.current = table;
    }
    QStringList found;
    if (root)
        collect(root, lookup, asSent, found);
    return found;
}

} // namespace test
