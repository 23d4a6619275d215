#pragma once

// Binding of the product form's route: its data source and repository (built again on
// demand after release) and its controller, each registered only when not yet registered.
struct PosProductFormBinding {
    static void dependencies();
};
