#include "app/core/functions/handling_data.h"

#include "kit/log.h"

StatusRequest handlingData(StatusRequest status)
{
    kit::log(QStringLiteral("Zentrovale"), QStringLiteral("this is response from handlingData: ") + statusText(status));
    return status;
}
