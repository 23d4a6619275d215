#pragma once
// What the server gives the product form to choose from: one product type, one barcode type, one
// unit and the branch Main (id 1), the unit the default.
#include "kit/json.h"

namespace test {

inline kit::Json productFormData()
{
    return {
        {"product_types", {{{"id", "single"}, {"name", "Single"}}}},
        {"barcode_types", {{{"id", "C128"}, {"name", "Code 128"}}}},
        {"barcode_default", "C128"},
        {"units", {{{"id", 1}, {"name", "Piece"}}}},
        {"business_locations", {{{"id", 1}, {"name", "Main"}}}},
        {"settings", {{"default_unit", 1}}},
    };
}

} // namespace test
