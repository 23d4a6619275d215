/*
 * Prepares the HTML receipt screen: it parses the route's arguments, collects the four services
 * and a sale repository, and builds the controller from them. The services are created on the
 * first visit and shared by later ones, while the controller is new each time. The old controller
 * has to be removed before the new one is put.
 */
#include "app/modules/pos/printing/bindings/pos_receipt_html_binding.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/receipt_cache_service.h"
#include "app/modules/pos/printing/services/receipt_html_service.h"
#include "app/core/services/web_engine_rasterizer.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/printing/controllers/pos_receipt_html_controller.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcReceiptHtmlBinding, "qalvorin.pos.receipt_html_binding")

template <class T>
T &permanent(kit::Container &container)
{
    // After this check the type is registered either way, which is why the lookup below is
    // dereferenced without a test.
    if (!container.isRegistered<T>())
        container.put<T>(std::make_unique<T>(), true);
    return *container.find<T>();
}
} // namespace

void PosReceiptHtmlBinding::dependencies()
{
    kit::Container &container = kit::Container::instance();
    const QVariant raw = nav::currentArguments();
    const PosReceiptHtmlArguments arguments = PosReceiptHtmlArguments::read(raw);
    KIT_LOG(lcReceiptHtmlBinding, QStringLiteral("RECEIPT BINDING => args=") + kit::dumpJsonText(kit::variantToJson(raw.toMap()))
                                      + arguments.describe());
    ReceiptHtmlService &html = permanent<ReceiptHtmlService>(container);
    ReceiptCacheService &cache = permanent<ReceiptCacheService>(container);
    HtmlToRasterService &raster = permanent<HtmlToRasterService>(container);
    KotPrintingService &printing = permanent<KotPrintingService>(container);
    // The POS binding's repository when a POS screen registered one.
    const PosSaleRepository *registered = container.find<PosSaleRepository>();
    // The controller gets its own repository object, copied from the registered one or built
    // fresh, so it holds no pointer into the container for it.
    PosSaleRepository repository = registered ? *registered : PosSaleRepository();
    // The screen's web view shows the server's receipt: only the server's own files load in it.
    guardQuickWebViews();
    // The previous sale's screen is being replaced: its controller goes with it.
    container.remove<PosReceiptHtmlController>();
    container.put(std::make_unique<PosReceiptHtmlController>(arguments, html, cache, raster, printing, std::move(repository)));
}
