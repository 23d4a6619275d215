/*
 * Reads customers and their groups from JSON, writes them back, and tests a further amount against
 * the credit limit. Missing figures are treated in two ways: the limit and the available credit
 * may stay unset, while the balance is read as a number. The limit test relies on that difference,
 * because an unset limit switches it off.
 */
#include "app/data/models/pos/pos_customer_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosCustomerGroup> PosCustomerGroup::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosCustomerGroup>(json, error, [&] {
        PosCustomerGroup g;
        g.id = pos::integer(pos::at(json, "id"));
        g.name = pos::textOr(pos::at(json, "name"), QString());
        return g;
    });
}

kit::Json PosCustomerGroup::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    return j;
}

std::optional<PosCustomerModel> PosCustomerModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosCustomerModel>(json, error, [&] {
        using namespace pos;
        PosCustomerModel c;
        c.id = integer(at(json, "id"));
        c.contactId = textOr(at(json, "contact_id"), QString());
        c.name = textOr(at(json, "name"), QString());
        c.mobile = text(at(json, "mobile"));
        c.email = text(at(json, "email"));
        c.taxNumber = text(at(json, "tax_number"));
        c.landmark = text(at(json, "landmark"));
        c.city = text(at(json, "city"));
        c.state = text(at(json, "state"));
        c.country = text(at(json, "country"));
        // Stays unset when no number can be read, which isCreditLimitExceeded takes as no limit.
        c.creditLimit = numberOrNone(at(json, "credit_limit"));
        c.creditAvailable = numberOrNone(at(json, "credit_available"));
        c.balance = number(at(json, "balance"));
        // A customer without a group keeps this unset, and toJson then writes null and not an
        // empty group.
        c.customerGroup = nestedOrNone<PosCustomerGroup>(at(json, "customer_group"), "customer_group");
        return c;
    });
}

kit::Json PosCustomerModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["contact_id"] = pos::toJson(contactId);
    j["name"] = pos::toJson(name);
    j["mobile"] = pos::toJson(mobile);
    j["email"] = pos::toJson(email);
    j["tax_number"] = pos::toJson(taxNumber);
    j["landmark"] = pos::toJson(landmark);
    j["city"] = pos::toJson(city);
    j["state"] = pos::toJson(state);
    j["country"] = pos::toJson(country);
    j["credit_limit"] = pos::toJson(creditLimit);
    j["credit_available"] = pos::toJson(creditAvailable);
    j["balance"] = pos::toJson(balance);
    j["customer_group"] = customerGroup ? customerGroup->toJson() : kit::Json(nullptr);
    return j;
}

bool PosCustomerModel::isCreditLimitExceeded(double amount) const
{
    // The first test guards the dereference in the second. A negative limit is not treated as "no
    // limit" and goes on to the comparison.
    if (!creditLimit || *creditLimit == 0)
        return false;
    // An unset balance counts as 0. With a limit of 100 and a balance of 80, an amount of 20
    // passes and 21 exceeds. `creditAvailable` plays no part.
    return balance.value_or(0.0) + amount > *creditLimit;
}
