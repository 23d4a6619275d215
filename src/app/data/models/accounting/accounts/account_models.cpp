/*
 * Turns chart-of-accounts JSON into rows, feeds the account pickers and builds the bodies that
 * create or edit an account. A reply passes from fromReply to listFromJson to fromJson, and one
 * unreadable row discards the list. The picker helpers carry an account id into a QVariant and
 * back, with an invalid QVariant standing for no choice. AccountBody holds the form's values and
 * writes them in two ways: in full for a create, sparingly for an edit.
 */
#include "app/data/models/accounting/accounts/account_models.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

namespace {

// A lookup's id the row names: a whole number above 0; anything else names none (and leaves the
// row readable: the keys are the row's extras).
std::optional<qint64> namedId(const kit::Json &json, const char *key)
{
    const kit::Json *value = rd::present(json, key);
    // Text such as "7" names no id here, yet it does not fail the row as it would through
    // rd::integer.
    if (!value || !value->is_number_integer())
        return std::nullopt;
    const qint64 id = value->get<qint64>();
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

std::optional<AccountListModel> AccountListModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    // The values of subtype, detail_type and parent_id are not kept; they are read so that one of
    // the wrong JSON type still makes the row unreadable.
    std::optional<qint64> id, parentId;
    std::optional<QString> name, code, type, status, subtype, detailType;
    const bool ok = rd::integer(json, "id", id) && rd::text(json, "name", name) && rd::text(json, "code", code)
        && rd::text(json, "type", type) && rd::text(json, "status", status) && rd::text(json, "subtype", subtype)
        && rd::text(json, "detail_type", detailType) && rd::integer(json, "parent_id", parentId);
    if (!ok)
        return std::nullopt;
    AccountListModel account;
    // A row without an id is kept with id 0, and a missing name, type or status leaves the
    // struct's default text in place.
    account.id = id.value_or(0);
    if (name)
        account.name = *name;
    account.code = code;
    if (type)
        account.type = *type;
    if (status)
        account.status = *status;
    account.subTypeId = namedId(json, "account_sub_type_id");
    account.detailTypeId = namedId(json, "detail_type_id");
    return account;
}

std::optional<QList<AccountListModel>> AccountListModel::listFromJson(const kit::Json &array)
{
    if (!array.is_array())
        return std::nullopt;
    QList<AccountListModel> rows;
    rows.reserve(qsizetype(array.size()));
    for (const kit::Json &element : array) {
        auto row = fromJson(element);
        if (!row)
            return std::nullopt;
        rows << std::move(*row);
    }
    return rows;
}

std::optional<QList<AccountListModel>> AccountListModel::fromReply(const kit::Json &reply)
{
    // A reply that is not an object counts as having no data, so it gives an empty list and not
    // nullopt.
    const kit::Json *data = reply.is_object() ? rd::present(reply, "data") : nullptr;
    if (!data)
        return QList<AccountListModel>{};
    return listFromJson(*data);
}

QVariantList accountChoices(const QList<AccountListModel> &accounts, const QString &type)
{
    QVariantList list;
    // The type is compared exactly, case included; an empty type lets all accounts through.
    for (const AccountListModel &account : accounts)
        if (type.isEmpty() || account.type == type)
            list << QVariantMap{{QStringLiteral("id"), account.id}, {QStringLiteral("name"), account.name}};
    return list;
}

std::optional<qint64> chosenAccountId(const QVariant &value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // All conditions must hold, so an empty picker gives none and not account 0. Numeric text
    // converts too: "12" gives 12.
    return value.isValid() && !value.isNull() && ok ? std::optional(id) : std::nullopt;
}

// The invalid QVariant made for none reads back as none in chosenAccountId.
QVariant accountIdValue(const std::optional<qint64> &id) { return id ? QVariant(*id) : QVariant(); }

const QStringList &accountPrimaryTypes()
{
    static const QStringList types{QStringLiteral("asset"), QStringLiteral("liability"), QStringLiteral("equity"),
                                   QStringLiteral("income"), QStringLiteral("expense")};
    return types;
}

kit::Json AccountBody::toJson() const
{
    kit::Json body = kit::Json::object();
    body["name"] = kit::toStd(name);
    body["gl_code"] = kit::toStd(glCode);
    body["description"] = kit::toStd(description);
    body["account_primary_type"] = primaryType ? kit::Json(kit::toStd(*primaryType)) : kit::Json(nullptr);
    body["account_sub_type_id"] = subTypeId;
    body["detail_type_id"] = detailTypeId;
    return body;
}

kit::Json AccountBody::toEditJson() const
{
    kit::Json body = kit::Json::object();
    body["name"] = kit::toStd(name);
    body["gl_code"] = kit::toStd(glCode);
    if (!description.isEmpty())
        body["description"] = kit::toStd(description);
    // A type outside the known list is left out: "unknown", the default of a row read without a
    // type, is not written back as a real type.
    if (primaryType && accountPrimaryTypes().contains(*primaryType))
        body["account_primary_type"] = kit::toStd(*primaryType);
    // 0 means that no sub-type was chosen, so the key is dropped; toJson sends the 0.
    if (subTypeId != 0)
        body["account_sub_type_id"] = subTypeId;
    if (detailTypeId != 0)
        body["detail_type_id"] = detailTypeId;
    return body;
}
