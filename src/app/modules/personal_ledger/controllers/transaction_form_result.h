#pragma once
// What the ledger's transaction form closes with, and how its openers read it. The form
// itself sends nothing: the screen that opened it uploads the result.
//
// A QVariantMap:
//   "isEdit"         bool
//   "data"           FormFields: amount, transaction_date, notes, contact_name, contact_phone,
//                    type, currency, user_type, attachment_type (in this order, all texts)
//   "file"           QString: a saved attachment's address ("attachment_type" "url");
//                    QUrl: a picked local file; invalid: no attachment
//   "id"             qint64, in edit mode only
//   "transactionId"  qint64: the edited transaction's id, 0 when adding
#include "app/core/class/crud.h"

#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace transaction_form {

struct Result {
    bool isEdit = false;
    FormFields data;
    QString localFile;    // a picked file's path, or empty
    QString attachmentUrl; // a saved attachment's address, or empty
    qint64 id = 0;
};

// Reads what the form went back with; nothing when it went back without a result.
inline std::optional<Result> read(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    if (!map.contains(QStringLiteral("data")) || !map.value(QStringLiteral("data")).canConvert<FormFields>())
        return std::nullopt;
    Result result;
    result.isEdit = map.value(QStringLiteral("isEdit")).toBool();
    result.data = map.value(QStringLiteral("data")).value<FormFields>();
    const QVariant file = map.value(QStringLiteral("file"));
    if (file.typeId() == QMetaType::QString)
        result.attachmentUrl = file.toString();
    else if (file.typeId() == QMetaType::QUrl && file.toUrl().isLocalFile())
        result.localFile = file.toUrl().toLocalFile();
    result.id = map.value(QStringLiteral("id")).toLongLong();
    return result;
}

} // namespace transaction_form
