#pragma once

// Binding of "/auto-calculator": the VAT calculator's controller for the route.
struct AutoCalculatorBinding {
    static void dependencies();
};
