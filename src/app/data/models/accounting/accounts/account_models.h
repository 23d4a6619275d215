#pragma once
// One account of the chart of accounts, and the body that creates or edits one.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

struct AccountListModel {
    qint64 id = 0;
    QString name = QStringLiteral("Unnamed Account");
    std::optional<QString> code;
    QString type = QStringLiteral("unknown");
    QString status = QStringLiteral("inactive");
    // The account's sub-type and detail type, when the row names them ("account_sub_type_id",
    // "detail_type_id" as whole numbers above 0): an edit keeps them unless its user chooses again.
    std::optional<qint64> subTypeId;
    std::optional<qint64> detailTypeId;

    bool isActive() const { return status == QLatin1String("active"); }

    // nullopt when a key holds a value of another JSON type ("id" sent as text included).
    static std::optional<AccountListModel> fromJson(const kit::Json &json);
    // Every element of `array`, or nullopt when one cannot be read (no partial list).
    static std::optional<QList<AccountListModel>> listFromJson(const kit::Json &array);
    // The rows of a reply's "data" array (absent or null: none); nullopt when it is not an
    // array or a row cannot be read.
    static std::optional<QList<AccountListModel>> fromReply(const kit::Json &reply);
};

// The {id, name} choices a form's account picker offers: every account, or those of `type`.
QVariantList accountChoices(const QList<AccountListModel> &accounts, const QString &type = {});
// A picker's value as a chosen account id (none for null or anything else) and back.
std::optional<qint64> chosenAccountId(const QVariant &value);
QVariant accountIdValue(const std::optional<qint64> &id);

// The primary types the application knows, in the order the form offers them.
const QStringList &accountPrimaryTypes();

// The body sent to create or edit an account.
struct AccountBody {
    QString name;
    QString glCode;
    QString description;
    std::optional<QString> primaryType;
    qint64 subTypeId = 0;
    qint64 detailTypeId = 0;

    // Create: every key. "account_primary_type" is null when none was chosen, the two ids 0.
    kit::Json toJson() const;
    // Edit: the name and number, and only the keys the form holds a real value for, so an
    // edit never wipes what the list rows do not carry (description, sub-type, detail type)
    // nor writes a type the server does not know.
    kit::Json toEditJson() const;
};
