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

// The product `productId` as the form reads it to edit it: "Cola", single, one piece, at the
// branch Main, bought at 10 and sold at 12.
inline kit::Json colaToEdit(int productId)
{
    return {{"id", productId},
            {"name", "Cola"},
            {"unit_id", 1},
            {"type", "single"},
            {"product_locations", {1}},
            {"single",
             {{"variation_id", 40}, {"single_dpp", 10}, {"single_dpp_inc_tax", 10}, {"profit_percent", 20}, {"single_dsp", 12}, {"single_dsp_inc_tax", 12}}}};
}

} // namespace test
