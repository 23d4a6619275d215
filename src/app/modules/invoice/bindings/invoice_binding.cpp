/*
 * Fills the process-wide container with factories for the invoice editor, the scan controller and
 * the objects they are built from. Each factory looks up its own dependencies in the container
 * when it runs, so a lookup depends on what is registered by then, not on the order of the lines
 * here. The share and print registration is a function of its own, which other code can call
 * without the rest.
 */
#include "app/modules/invoice/bindings/invoice_binding.h"

#include "app/core/class/crud.h"
#include "app/core/services/excel_export_service.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"
#include "app/data/repositories/accounting/invoice/invoice_repository.h"
#include "app/data/repositories/accounting/transactions/transactions_repository.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/modules/transaction/bindings/transactions_binding.h"
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void registerShareAndPrint()
{
    // Kept for the life of the process; a registration made earlier (a test's) stays.
    di().lazyPut<ShareService>([] { return std::make_unique<ShareService>(); }, false, true);
    di().lazyPut<PrintService>([] { return std::make_unique<PrintService>(); }, false, true);
}

void InvoiceBinding::dependencies()
{
    // An existing Crud registration is kept, and the data source below then uses that one.
    if (!di().isRegistered<Crud>())
        di().lazyPut<Crud>([] { return std::make_unique<Crud>(); });
    registerShareAndPrint();
    di().lazyPut<InvoiceDataSource>([] { return std::make_unique<InvoiceDataSource>(di().find<Crud>()); });
    di().lazyPut<InvoiceRepository>([] { return std::make_unique<InvoiceRepository>(di().find<InvoiceDataSource>()); });
    // The sales list, where an invoice whose answer was lost is looked for.
    registerTransactionsRepository();
    // CrudJson and ExcelExportService are looked up here but not put by this function directly.
    di().lazyPut<InvoiceController>([] {
        return std::make_unique<InvoiceController>(di().find<InvoiceRepository>(), di().find<CrudJson>(),
                                                   di().find<ExcelExportService>(),
                                                   di().find<ShareService>(), di().find<PrintService>());
    });
    // Same flags as the share and print services: the picker stays for the process, and an earlier
    // registration wins.
    di().lazyPut<FilePicker>([] { return std::make_unique<FilePicker>(); }, false, true);
    di().lazyPut<ScanInvoiceController>([] { return std::make_unique<ScanInvoiceController>(di().find<FilePicker>()); });
}
