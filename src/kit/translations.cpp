#include "kit/translations.h"

namespace kit {

Translations::Translations(QObject *parent) : QObject(parent) {}

void Translations::setTable(const QString &language, Table table)
{
    m_tables.insert(language, std::move(table));
    Q_EMIT languageChanged();
}

const Translations::Table &Translations::table(const QString &language) const
{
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

QString Translations::language() const { return m_locale.section(QLatin1Char('_'), 0, 0); }

QString Translations::tr(const QString &key) const
{
    for (const QString &lang : {m_locale, language(), m_fallback}) {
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
    for (const auto &[name, value] : params)
        text.replace(QLatin1Char('@') + name, value);
    return text;
}

QString Translations::t(const QString &key, const QVariantMap &params) const
{
    Params list;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        list << qMakePair(it.key(), it.value().toString());
    return tr(key, list);
}

} // namespace kit
