#pragma once

// Binding of the diagnostic page "/diagnostic".
struct TestBinding {
    static void dependencies();
};
