#pragma once
// The binding of "/AddInvoiceView": the editor, its data source and repository, the scan
// button's controller, and the share and print services when none is registered.
// Registers the share and print services for the life of the process unless one is.
void registerShareAndPrint();

struct InvoiceBinding {
    static void dependencies();
};
