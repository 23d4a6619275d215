#pragma once
// The binding of "/budget".
struct BudgetBinding {
    static void dependencies();
};
