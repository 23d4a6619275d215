#include "app/modules/pos/bindings/pos_binding.h"

#include "app/core/services/kot_printing_service.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcPosBinding, "qalvorin.pos.binding")
}

void PosBinding::dependencies()
{
    KIT_LOG(lcPosBinding, QStringLiteral("🔗 POS BINDING: dependencies() called"));
    KotPrintingService::registerLazily();
}
