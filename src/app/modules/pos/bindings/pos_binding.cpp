#include "app/modules/pos/bindings/pos_binding.h"

#include "app/core/services/kot_printing_service.h"
#include "kit/log.h"

void PosBinding::dependencies()
{
    kit::log(QStringLiteral("PosBinding"), QStringLiteral("🔗 POS BINDING: dependencies() called"));
    KotPrintingService::registerLazily();
}
