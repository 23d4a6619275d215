#pragma once

// Binding of "/age-time-calc": the calculator's controller for the route.
struct AgeTimeCalcBinding {
    static void dependencies();
};
