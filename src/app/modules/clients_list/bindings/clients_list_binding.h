#pragma once
// The clients page: the journal entries' repository (unless one is there) and its controller.
struct ClientsListBinding {
    static void dependencies();
};
