#pragma once
// The binding of "/transfers" and "/transfer-form": the form uses the list route's
// controller.
struct TransfersBinding {
    static void dependencies();
};
