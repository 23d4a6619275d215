/*
 * Turns text keys into texts from per-language tables and fills in their parameters. text()
 * unpacks a JavaScript object into a parameter list, tr() finds the text and fill() puts the
 * values in. A change of table or locale emits languageChanged, on which QML bindings depend.
 */
#include "kit/translations.h"

#include <QJSValueIterator>
#include <QRegularExpression>

namespace kit {

Translations::Translations(QObject *parent) : QObject(parent) {}

void Translations::setTable(const QString &language, Table table)
{
    m_tables.insert(language, std::move(table));
    // Emitted for whichever language the table belongs to, since the fallback's table can change
    // shown texts too.
    Q_EMIT languageChanged();
}

const Translations::Table &Translations::table(const QString &language) const
{
    // Static, so that the returned reference outlives the call.
    static const Table empty;
    const auto it = m_tables.constFind(language);
    return it == m_tables.constEnd() ? empty : *it;
}

void Translations::setLocale(const QString &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT languageChanged();
}

QString Translations::language() const
{
    static const QRegularExpression separator(QStringLiteral("[_-]"));
    return m_locale.section(separator, 0, 0);
}

QString Translations::tr(const QString &key) const
{
    const QString current = language();
    if (current.isEmpty())
        return key;
    for (const QString &lang : {current, m_fallback}) {
        const auto table = m_tables.constFind(lang);
        if (table == m_tables.constEnd())
            continue;
        const auto text = table->constFind(key);
        if (text != table->constEnd())
            return *text;
    }
    return key;
}

QString Translations::tr(const QString &key, const Params &params) const { return fill(tr(key), params); }

QString Translations::fill(QString text, const Params &params)
{
    // Each pass works on the result of the one before, so a longer name must precede a name it
    // starts with: with "n" first, "@nm" becomes the value of "n" followed by "m".
    for (const auto &[name, value] : params)
        text.replace(QLatin1Char('@') + name, value);
    return text;
}

QString Translations::text(const QString &key, const QJSValue &params) const
{
    if (!params.isObject())
        return tr(key);
    Params list;
    QJSValueIterator it(params);
    while (it.hasNext()) {
        it.next();
        list << qMakePair(it.name(), it.value().toString());
    }
    return tr(key, list);
}

} // namespace kit
