#pragma once

// Binding of the staff home "/home_view". Its registrations live as long as the route.
struct HomePageBindings {
    static void dependencies();
};

// Registers a CustomDrawerController for the life of the process, unless one is registered.
struct DrawerBinding {
    static void dependencies();
};
