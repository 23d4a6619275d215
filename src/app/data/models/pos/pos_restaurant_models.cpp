/*
 * Reads tables and waiters and writes them back under the same keys, so a written record can be
 * read again. The fields go through the lenient helpers: an id such as "abc" becomes 0 and does
 * not fail the record, so 0 may also mean an id that could not be read.
 */
#include "app/data/models/pos/pos_restaurant_models.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosTableModel> PosTableModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosTableModel>(json, error, [&] {
        PosTableModel t;
        t.id = pos::integer(pos::at(json, "id"));
        t.name = pos::textOr(pos::at(json, "name"), QString());
        t.description = pos::text(pos::at(json, "description"));
        return t;
    });
}

kit::Json PosTableModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    // The key is written even without a description, so a written table has the same three keys
    // each time.
    j["description"] = pos::toJson(description);
    return j;
}

std::optional<PosWaiterModel> PosWaiterModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosWaiterModel>(json, error, [&] {
        PosWaiterModel w;
        w.id = pos::integer(pos::at(json, "id"));
        w.fullName = pos::textOr(pos::at(json, "full_name"), QString());
        return w;
    });
}

kit::Json PosWaiterModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["full_name"] = pos::toJson(fullName);
    return j;
}
