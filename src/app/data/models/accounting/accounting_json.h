#pragma once
// Strict readers of the bookkeeping records, on top of the sign-in records' rules: a key
// that is missing or null is absent; a present value of another JSON type makes the record
// unreadable. Numbers sent as text are refused.
#include "app/data/models/auth/json_read.h"
#include "kit/decimal.h"

namespace accounting::read {

using auth::read::boolean;
using auth::read::integer;
using auth::read::present;
using auth::read::text;

// A JSON number, integer or not, widened to double.
inline bool number(const kit::Json &object, const char *key, std::optional<double> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    if (!v->is_number())
        return false;
    out = v->get<double>();
    return true;
}

// A JSON number as an exact decimal (through its shortest round-trip text).
inline bool decimal(const kit::Json &object, const char *key, std::optional<kit::Decimal> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    out = kit::Decimal::fromJson(*v);
    return out.has_value();
}

// An array (of anything); `out` points at it when present.
inline bool array(const kit::Json &object, const char *key, const kit::Json *&out)
{
    out = present(object, key);
    return !out || out->is_array();
}

// Whether `value` is the JSON value true (not 1, not "true").
inline bool isTrue(const kit::Json &object, const char *key)
{
    const kit::Json *v = present(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace accounting::read
