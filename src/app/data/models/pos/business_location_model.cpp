/*
 * Reads one branch from JSON and writes it back under the same keys. The reading runs inside
 * pos::guardRead, so a refused id reaches the caller as an empty result and not as a half-filled
 * location. Only the id is checked for range here.
 */
#include "app/data/models/pos/business_location_model.h"

#include "app/data/models/pos/pos_json.h"

#include <limits>

std::optional<BusinessLocation> BusinessLocation::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<BusinessLocation>(json, error, [&] {
        using namespace pos;
        BusinessLocation l;
        // A location id travels as an integer in every request; one that does not read as a
        // whole number from 1 to the integer range would turn into location 0.
        const std::optional<qint64> id = integerOrNone(at(json, "id"));
        // The emptiness test must come first, since the range tests dereference the id. An id of
        // 2147483647 is accepted, while 0 and 2147483648 are refused. The assignment after this
        // check dereferences the id as well, so it relies on readFailure not returning.
        if (!id || *id < 1 || *id > std::numeric_limits<int>::max())
            readFailure("id: expected a location id from 1 to " + std::to_string(std::numeric_limits<int>::max()) + ", got "
                        + textForm(at(json, "id")).toStdString());
        l.id = *id;
        l.businessId = integer(at(json, "business_id"));
        // The name falls back to empty text, while the fields below stay optional.
        l.name = textOr(at(json, "name"), QString());
        l.locationId = text(at(json, "location_id"));
        l.landmark = text(at(json, "landmark"));
        l.city = text(at(json, "city"));
        l.state = text(at(json, "state"));
        l.country = text(at(json, "country"));
        l.zipCode = text(at(json, "zip_code"));
        l.mobile = text(at(json, "mobile"));
        l.taxNumber = text(at(json, "tax_number"));
        l.registrationNumber = text(at(json, "registration_number"));
        return l;
    });
}

kit::Json BusinessLocation::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["business_id"] = businessId;
    j["name"] = pos::toJson(name);
    j["location_id"] = pos::toJson(locationId);
    j["landmark"] = pos::toJson(landmark);
    j["city"] = pos::toJson(city);
    j["state"] = pos::toJson(state);
    j["country"] = pos::toJson(country);
    j["zip_code"] = pos::toJson(zipCode);
    j["mobile"] = pos::toJson(mobile);
    j["tax_number"] = pos::toJson(taxNumber);
    j["registration_number"] = pos::toJson(registrationNumber);
    return j;
}
