#pragma once

// Binding of "/financial-goals": the savings goals' controller, made when the list first
// asks for it and kept as long as the route.
struct FinancialGoalsBinding {
    static void dependencies();
};
