#pragma once
// Translation tables keyed by text keys, one per language code, with "@name" placeholders.
//
// Lookup: the table of the current language code (the part of the locale before "_" or
// "-", so "ar_SA" reads the "ar" table), then the fallback language's table, then the key
// itself. With no current language the key itself is the text.
//
// QML reads texts with Tr.t("key") or Tr.t("key", {name: value}) (app/core/localization/
// Tr.qml): `t` reads `language` before it calls text(), so every binding that calls it
// depends on the language and is evaluated again when the language changes.
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

namespace kit {

class Translations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
public:
    using Table = QHash<QString, QString>;
    using Params = QList<QPair<QString, QString>>;

    explicit Translations(QObject *parent = nullptr);

    void setTable(const QString &language, Table table);
    const Table &table(const QString &language) const;
    bool hasTable(const QString &language) const { return m_tables.contains(language); }
    QStringList languages() const { return m_tables.keys(); }

    // "ar", "en", "ar_SA"...; the empty text means no current language.
    void setLocale(const QString &locale);
    QString locale() const { return m_locale; }
    QString language() const;
    void setFallbackLanguage(const QString &language) { m_fallback = language; }
    QString fallbackLanguage() const { return m_fallback; }
    bool rightToLeft() const { return language() == QLatin1String("ar"); }

    // Switches the current language at run time (the settings screen calls it).
    Q_INVOKABLE void setLanguage(const QString &code) { setLocale(code); }

    // The text of `key` in the current language.
    QString tr(const QString &key) const;
    // The text with each "@name" replaced by its value, parameter by parameter in the
    // order given. A placeholder without a parameter stays as typed.
    QString tr(const QString &key, const Params &params) const;
    static QString fill(QString text, const Params &params);

    // The lookup behind Tr.t: `params` is a JavaScript object whose properties are taken in
    // their order of definition; values are converted to text.
    Q_INVOKABLE QString text(const QString &key, const QJSValue &params = QJSValue()) const;

Q_SIGNALS:
    void languageChanged();

private:
    QHash<QString, Table> m_tables;
    QString m_locale = QStringLiteral("ar");
    QString m_fallback = QStringLiteral("en");
};

} // namespace kit
