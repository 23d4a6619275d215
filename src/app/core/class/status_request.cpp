#include "app/core/class/status_request.h"

#include <QMetaEnum>

QString statusText(StatusRequest status)
{
    const QMetaEnum meta = QMetaEnum::fromType<StatusRequest>();
    return QStringLiteral("StatusRequest.") + QString::fromLatin1(meta.valueToKey(int(status)));
}
