/*
 * Moves the blocking host lookup to a pool thread, so the awaiting thread stays free; no host set,
 * a lookup error or no address all give false.
 */
#include "app/core/class/check_internet.h"

#include "app/core/config/app_settings.h"

#include <QHostInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

QCoro::Task<bool> checkInternet()
{
    const QString host = AppSettings::instance().value(AppSettings::ReachabilityHost);
    if (host.isEmpty())
        co_return false;
    const auto lookUp = [host] { return QHostInfo::fromName(host); };
    const QHostInfo info = co_await QtConcurrent::run(lookUp);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        co_return false;
    co_return !info.addresses().first().isNull();
}
