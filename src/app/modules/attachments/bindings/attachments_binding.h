#pragma once

// Binding of "/attachments": the composer's controller, made when the page first asks for it
// and kept as long as the route.
struct AttachmentsBinding {
    static void dependencies();
    // The file picker and the link launcher the composer uses, for the life of the process.
    static void registerServices();
};
