#pragma once
// The binding of "/activity-log": its controller, at once, over the ledger's repository (the
// dashboard's binding below it has registered it; registered here too when it has not).
struct ActivityLogBinding {
    static void dependencies();
};
