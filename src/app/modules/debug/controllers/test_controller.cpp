/*
 * Fills a list with ten generated texts after a wait, signalling once for loading and once for the
 * result.
 */
#include "app/modules/debug/controllers/test_controller.h"

#include "kit/clock.h"

#include <QPointer>

QCoro::Task<void> TestController::getData()
{
    QPointer<TestController> self(this);
    m_status = StatusRequest::loading;
    Q_EMIT changed();
    co_await kit::sleep(1000);
    // The object can be destroyed during the wait.
    if (!self)
        co_return;
    QStringList items;
    for (int i = 1; i <= 10; ++i)
        items << QStringLiteral("Test Item %1").arg(i);
    m_items = items;
    m_status = StatusRequest::none;
    Q_EMIT changed();
}
