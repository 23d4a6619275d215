#pragma once

// Binding of the two-tab layout "/app_layout_view": what the dashboard and the profile need,
// and the layout's own controller.
struct AppLayoutBinding {
    static void dependencies();
};
