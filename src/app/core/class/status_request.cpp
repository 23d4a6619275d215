/*
 * Looks names up in Qt's meta-object data; a value outside the enum gives an empty name.
 */
#include "app/core/class/status_request.h"

#include <QMetaEnum>

QString statusName(StatusRequest status)
{
    return QString::fromLatin1(QMetaEnum::fromType<StatusRequest>().valueToKey(int(status)));
}

QString statusText(StatusRequest status) { return QStringLiteral("StatusRequest.") + statusName(status); }
