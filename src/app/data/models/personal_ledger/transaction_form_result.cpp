/*
 * Converts a transaction form's result between a QVariantMap and a typed value. fromVariant orders
 * the fields by dataKeys, turns their values into texts and sorts the file into a local path or
 * another text. toVariant writes the result back under the same keys, and field looks up one
 * value.
 */
#include "app/data/models/personal_ledger/transaction_form_result.h"

#include <QUrl>

namespace {

std::optional<qint64> integerOf(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // The text "12" gives 12 and "abc" gives none; a null variant gives none whatever the
    // conversion reports.
    return value.isValid() && !value.isNull() && ok ? std::optional(number) : std::nullopt;
}

} // namespace

const QStringList &TransactionFormResult::dataKeys()
{
    static const QStringList keys{QStringLiteral("amount"),        QStringLiteral("transaction_date"), QStringLiteral("notes"),
                                  QStringLiteral("contact_name"),  QStringLiteral("contact_phone"),    QStringLiteral("type"),
                                  QStringLiteral("currency"),      QStringLiteral("user_type"),        QStringLiteral("attachment_type")};
    return keys;
}

QString TransactionFormResult::field(const QString &name) const
{
    // The first match wins, and an absent field reads as an empty text.
    for (const auto &[key, value] : data)
        if (key == name)
            return value;
    return {};
}

std::optional<TransactionFormResult> TransactionFormResult::fromVariant(const QVariant &value)
{
    // The type is checked first, because toMap would return an empty map for a value it cannot
    // convert and hide the mismatch.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    TransactionFormResult result;
    result.isEdit = map.value(QStringLiteral("isEdit")).toBool();
    const QVariantMap data = map.value(QStringLiteral("data")).toMap();
    // Known fields come first, in the order of dataKeys, then the rest in the map's key order:
    // currency, extra and amount end up as amount, currency, extra.
    for (const QString &key : dataKeys())
        if (data.contains(key))
            result.data.append({key, data.value(key).toString()});
    for (auto it = data.begin(); it != data.end(); ++it)
        if (!dataKeys().contains(it.key()))
            result.data.append({it.key(), it.value().toString()});
    // A picked file comes as a file: URL (QML hands it over as a URL or as its text).
    const QVariant file = map.value(QStringLiteral("file"));
    const QUrl fileUrl = file.typeId() == QMetaType::QUrl ? file.toUrl()
                       : file.typeId() == QMetaType::QString ? QUrl(file.toString())
                                                             : QUrl();
    // A file: URL for /tmp/a.jpg is stored as that path; a text without the scheme, such as
    // "a.jpg", is kept unchanged by the next branch.
    if (fileUrl.isLocalFile()) {
        result.fileKind = FileKind::localFile;
        result.file = fileUrl.toLocalFile();
    } else if (file.typeId() == QMetaType::QString && !file.toString().isEmpty()) {
        result.fileKind = FileKind::text;
        result.file = file.toString();
    }
    result.id = integerOf(map.value(QStringLiteral("id")));
    // `id` keeps the difference between absent and 0, while an absent transactionId becomes 0.
    result.transactionId = integerOf(map.value(QStringLiteral("transactionId"))).value_or(0);
    return result;
}

QVariantMap TransactionFormResult::toVariant() const
{
    QVariantMap fields;
    for (const auto &[key, value] : data)
        fields.insert(key, value);
    QVariantMap map{{QStringLiteral("isEdit"), isEdit},
                    {QStringLiteral("data"), fields},
                    {QStringLiteral("transactionId"), transactionId}};
    // fromLocalFile undoes toLocalFile, so fromVariant recognises the file as local again. The key
    // is present in every case, with an invalid variant when there is no file.
    if (fileKind == FileKind::localFile)
        map.insert(QStringLiteral("file"), QUrl::fromLocalFile(file));
    else if (fileKind == FileKind::text)
        map.insert(QStringLiteral("file"), file);
    else
        map.insert(QStringLiteral("file"), QVariant());
    if (id)
        map.insert(QStringLiteral("id"), *id);
    return map;
}
