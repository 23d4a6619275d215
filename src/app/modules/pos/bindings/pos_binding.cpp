#include "app/modules/pos/bindings/pos_binding.h"

#include "kit/log.h"

void PosBinding::dependencies()
{
    kit::log(QStringLiteral("PosBinding"), QStringLiteral("🔗 POS BINDING: dependencies() called"));
}
