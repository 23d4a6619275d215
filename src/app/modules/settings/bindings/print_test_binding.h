#pragma once

// Binding of the print test screen "/settings/print-test": its controller, and the print
// service when no POS screen has registered it yet.
struct PrintTestBinding {
    static void dependencies();
};
