#pragma once

// Binding of the point-of-sale routes. It registers each POS type only when it is not yet
// registered, lazily; a registration leaves with the last route that asked for it, and the
// next POS route registers it again.
struct PosBinding {
    static void dependencies();
};

// The discount rule form: its controller, made for the rule the route was opened with (none
// for a new rule), unless one is still registered.
struct PosDiscountFormBinding {
    static void dependencies();
};

// The cashier screen: its own controller (keys, scanner, completion) over the POS controllers.
struct PosHomeBinding {
    static void dependencies();
};

// The POS settings screen: its gestures over the POS context.
struct PosSettingsBinding {
    static void dependencies();
};
