/*
 * Reads the id and name entries of a lookup reply and writes an entry back as JSON. One unreadable
 * entry fails the whole list.
 */
#include "app/data/models/accounting/accounts/dropdown_model.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

std::optional<DropdownModel> DropdownModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> name;
    if (!rd::integer(json, "id", id) || !rd::text(json, "name", name))
        return std::nullopt;
    DropdownModel model;
    // A missing id becomes 0 and a missing name keeps the default; neither fails the entry.
    model.id = id.value_or(0);
    if (name)
        model.name = *name;
    return model;
}

std::optional<QList<DropdownModel>> DropdownModel::listFromReply(const kit::Json &reply)
{
    const kit::Json *data = reply.is_object() ? rd::present(reply, "data") : nullptr;
    // Unlike AccountListModel::fromReply, missing or null data is a failure here; an empty array
    // gives an empty list.
    if (!data || !data->is_array())
        return std::nullopt;
    QList<DropdownModel> list;
    for (const kit::Json &element : *data) {
        auto entry = fromJson(element);
        if (!entry)
            return std::nullopt;
        list << *entry;
    }
    return list;
}

kit::Json DropdownModel::toJson() const { return {{"id", id}, {"name", kit::toStd(name)}}; }
