#pragma once

// Binding of the profile screen "/profile_view".
struct ProfileBinding {
    static void dependencies();
};
