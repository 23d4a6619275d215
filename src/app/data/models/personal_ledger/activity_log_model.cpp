/*
 * Turns a log event from JSON into a record and the record into display text. fromJson fills in
 * the defaults, sentence passes the metadata through valueText into the translation's parameters,
 * and dateText and iconName derive their results from the time and the type.
 */
#include "app/data/models/personal_ledger/activity_log_model.h"

#include "app/data/models/auth/json_read.h"
#include "kit/translations.h"

#include <QLocale>

std::optional<ActivityLogModel> ActivityLogModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    ActivityLogModel log;
    std::optional<qint64> id;
    std::optional<QString> logKey;
    std::optional<QString> type;
    std::optional<QString> createdAt;
    if (!auth::read::integer(json, "id", id) || !auth::read::text(json, "log_key", logKey) || !auth::read::text(json, "type", type)
        || !auth::read::text(json, "created_at", createdAt))
        return std::nullopt;
    if (const kit::Json *metadata = auth::read::present(json, "metadata")) {
        if (!metadata->is_object())
            return std::nullopt;
        log.metadata = *metadata;
    }
    log.id = id.value_or(0);
    if (logKey)
        log.logKey = *logKey;
    if (type)
        log.type = *type;
    // ISO-8601, with "T" or a space between the date and the time.
    QString stamp = createdAt.value_or(QString()).trimmed();
    // Only the character right after the ten of the date is changed: "2025-03-01 14:05:00" becomes
    // "2025-03-01T14:05:00".
    if (stamp.size() > 10 && stamp.at(10) == QLatin1Char(' '))
        stamp[10] = QLatin1Char('T');
    const QDateTime parsed = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    // A time with an offset is moved to local time; Qt takes one without an offset as local
    // already.
    log.createdAt = parsed.isValid() ? parsed.toLocalTime() : QDateTime::currentDateTime();
    return log;
}

QString ActivityLogModel::valueText(const kit::Json &value)
{
    // The shortest form drops a zero fraction, so 5.0 comes out as "5" and gets its ".0" back.
    // Texts with a point, an exponent, "inf" or "nan" are left alone, since a suffix would break
    // them.
    if (value.is_number_float()) {
        QString text = QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
            && !text.contains(QLatin1String("nan")))
            text += QStringLiteral(".0");
        return text;
    }
    return kit::jsonToText(value);
}

QString ActivityLogModel::sentence(const kit::Translations &translations) const
{
    kit::Translations::Params params;
    bool hasType = false;
    for (auto it = metadata.begin(); it != metadata.end(); ++it) {
        const QString key = kit::fromStd(it.key());
        QString value = valueText(it.value());
        // The raw type is replaced by a translated label; any value but "debt" gets the credit
        // label.
        if (key == QLatin1String("transactionType")) {
            hasType = true;
            value = translations.tr(value == QLatin1String("debt") ? QStringLiteral("transaction_type_debt")
                                                                   : QStringLiteral("transaction_type_credit"));
        }
        params.append({key, value});
    }
    // An empty value is still passed, so that a placeholder for the type is filled with nothing.
    if (!hasType)
        params.append({QStringLiteral("transactionType"), QString()});
    return translations.tr(logKey, params);
}

QString ActivityLogModel::dateText(const QString &language) const
{
    const QLocale locale = language == QLatin1String("ar") ? QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                                           : QLocale(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = createdAt.toLocalTime();
    // On the 12-hour clock 0 and 12 both show as 12, and 14 as 2.
    const int hour = local.time().hour() % 12 == 0 ? 12 : local.time().hour() % 12;
    // In English, 14:05 on 1 March 2025 gives "1 Mar, 2025  2:05 PM". The numbers go through arg
    // without a locale marker, so they keep Western digits in Arabic too.
    return QStringLiteral("%1 %2, %3  %4:%5 %6")
        .arg(local.date().day())
        .arg(locale.monthName(local.date().month(), QLocale::ShortFormat))
        .arg(local.date().year())
        .arg(hour)
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(local.time().hour() < 12 ? locale.amText() : locale.pmText());
}

QString ActivityLogModel::iconName() const
{
    // Matching is exact, so the default type "UNKNOWN" ends at the info icon.
    if (type == QLatin1String("PersonalTransaction"))
        return QStringLiteral("receipt");
    if (type == QLatin1String("PersonalContact"))
        return QStringLiteral("person");
    if (type == QLatin1String("SYSTEM"))
        return QStringLiteral("archive");
    return QStringLiteral("info");
}
