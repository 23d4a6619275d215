#pragma once
// How a product save in doubt is looked for among what the server holds. A new product is
// looked for among the products its first branch lists, by the fields the list shows (its
// name, and the SKU of a single product given one); an edited product is read as the server
// gives it to edit, by the fields the update sets. Both looks go through named readers, so they
// read and judge the same after a restart.
#include "app/core/class/change_probes.h"
#include "app/data/models/pos/pos_product_management_model.h"

#include <optional>

namespace product_save_looks {

// Registers (again) the readers the looks name.
void registerReaders();

// The look at the save of `request`: the product `editedId` holding what it sets, or a new
// product listed with it. A new product that no branch lists, or that is not for selling (the
// till's list leaves it out), cannot be told: its user settles it.
ChangeProbe<ListedRecords> ofSave(const PosProductSaveRequest &request, std::optional<int> editedId);

// What an update sets, as the product to edit shows it and as the request sends it: the same
// text when the product holds what the request sets.
QString updatePrint(const PosEditableProduct &product);
QString updatePrint(const PosProductSaveRequest &request);

} // namespace product_save_looks
