/*
 * Hands the container two factories and builds nothing itself; the receipt service is registered
 * with the extra flag that lets it be built again on demand, the controller without it.
 */
#include "app/modules/pos/printing/bindings/pos_receipt_templates_binding.h"

#include "app/modules/pos/printing/services/receipt_html_service.h"
#include "app/modules/pos/printing/controllers/pos_receipt_templates_controller.h"
#include "kit/container.h"

void PosReceiptTemplatesBinding::dependencies()
{
    kit::Container &container = kit::Container::instance();
    container.lazyPut<ReceiptHtmlService>([] { return std::make_unique<ReceiptHtmlService>(); }, true);
    // Built when the screen asks for it; leaves with the route.
    container.lazyPut<PosReceiptTemplatesController>([] { return std::make_unique<PosReceiptTemplatesController>(); });
}
