#pragma once

// Binding of "/reminder-list": the reminders' controller for the rest of the run, and the
// link targets for the route.
struct ReminderBinding {
    static void dependencies();
    // Each time the list is built: the list's link targets (fetched as they are made).
    static void attachLinkables();
};
