#pragma once
// Translation tables keyed by text keys, one per language, with "@name" placeholders.
// Lookup falls back from the locale ("ar_SA") to its language ("ar"), then to the fallback
// language, then to the key itself.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace kit {

class Translations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
public:
    using Table = QHash<QString, QString>;
    using Params = QList<QPair<QString, QString>>;

    explicit Translations(QObject *parent = nullptr);

    void setTable(const QString &language, Table table);
    const Table &table(const QString &language) const;
    QStringList languages() const { return m_tables.keys(); }

    void setLocale(const QString &locale);
    QString locale() const { return m_locale; }
    QString language() const;
    void setFallbackLanguage(const QString &language) { m_fallback = language; }
    bool rightToLeft() const { return language() == QLatin1String("ar"); }

    // The text of `key` in the current locale.
    QString tr(const QString &key) const;
    // The text with each "@name" replaced, in the order given.
    QString tr(const QString &key, const Params &params) const;
    static QString fill(QString text, const Params &params);

    // For QML: Tr.t("key") or Tr.t("key", {name: value}).
    Q_INVOKABLE QString t(const QString &key, const QVariantMap &params = {}) const;

Q_SIGNALS:
    void languageChanged();

private:
    QHash<QString, Table> m_tables;
    QString m_locale = QStringLiteral("ar");
    QString m_fallback = QStringLiteral("en");
};

} // namespace kit
