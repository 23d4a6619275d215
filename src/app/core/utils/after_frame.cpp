/*
 * Posts the callable to the thread of `context` and returns at once.
 */
#include "app/core/utils/after_frame.h"

#include <QMetaObject>

void runAfterFrame(QObject *context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
