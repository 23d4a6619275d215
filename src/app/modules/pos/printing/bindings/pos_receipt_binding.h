#pragma once
// The on-screen receipt route's own binding, after PosBinding: the screen's state over the
// cashier controller, for the sale named by the route's ":id".
struct PosReceiptBinding {
    static void dependencies();
};
