#pragma once

// Binding of the point-of-sale routes. It registers each POS type only when it is not yet
// registered, and a released registration is built again the next time it is asked for.
struct PosBinding {
    static void dependencies();
};
