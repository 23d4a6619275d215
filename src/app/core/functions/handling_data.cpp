/*
 * Logs a status and returns it unchanged; the header's Result overload sends its failures through
 * here.
 */
#include "app/core/functions/handling_data.h"

#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcRequest, "qalvorin.request")
}

StatusRequest handlingData(StatusRequest status)
{
    KIT_LOG(lcRequest, QStringLiteral("this is response from handlingData: ") + statusText(status));
    return status;
}
