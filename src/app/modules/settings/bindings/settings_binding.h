#pragma once

// Binding of "/settings": the one SettingsController start-up registered serves it.
struct SettingsBinding {
    static void dependencies();
};
