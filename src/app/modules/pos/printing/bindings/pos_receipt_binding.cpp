/*
 * Takes the sale id from the router's current parameters and puts a new receipt state for it into
 * the container; without a router or an "id" the state gets an empty id.
 */
#include "app/modules/pos/printing/bindings/pos_receipt_binding.h"

#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"
#include "kit/container.h"
#include "kit/router.h"

void PosReceiptBinding::dependencies()
{
    kit::Container &container = kit::Container::instance();
    const kit::Router *router = container.find<kit::Router>();
    const QString id = router ? router->currentParameters().value(QStringLiteral("id")).toString() : QString();
    // A receipt opened over another one replaces its state.
    container.remove<PosReceiptViewState>();
    container.put(std::make_unique<PosReceiptViewState>(id));
}
