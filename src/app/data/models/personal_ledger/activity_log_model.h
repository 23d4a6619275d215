#pragma once
// One event of the ledger's activity log, as the server records it: a translation key whose
// "@" placeholders are filled from the event's metadata.
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kit {
class Translations;
}

struct ActivityLogModel {
    qint64 id = 0;
    QString logKey = QStringLiteral("logs.unknown_event");
    kit::Json metadata = kit::Json::object();
    QString type = QStringLiteral("UNKNOWN");
    QDateTime createdAt;

    // Missing or null keys take their defaults, an unreadable `created_at` the time of
    // reading; nullopt when `id` is not an integer, `metadata` not an object, or `log_key`,
    // `type` or `created_at` not a text.
    static std::optional<ActivityLogModel> fromJson(const kit::Json &json);

    // The event as a sentence of the current language: the metadata as texts, the
    // transaction type as "(Owed to you)" or "(Owed by you)" (empty when there is none).
    QString sentence(const kit::Translations &translations) const;
    // "d MMM, yyyy  h:mm AM" in local time, with the language's month names and markers.
    QString dateText(const QString &language) const;
    // The icon's ligature by the kind of record: receipt, person, archive or info.
    QString iconName() const;

    // A metadata value as text: numbers in their shortest exact form, a real with an integral
    // value keeping ".0"; texts as they are.
    static QString valueText(const kit::Json &value);
};
