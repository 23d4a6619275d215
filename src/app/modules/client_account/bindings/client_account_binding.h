#pragma once
// The client account page: the journal entries' repository (unless one is there) and its
// controller.
struct ClientAccountBinding {
    static void dependencies();
};
