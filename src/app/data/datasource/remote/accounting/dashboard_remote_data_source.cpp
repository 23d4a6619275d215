/*
 * Fetches the dashboard reply and logs the steps around the request. The result is inspected only
 * to choose the log lines, then returned as it came, so callers still have to handle a failure
 * themselves.
 */
#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"

#include "app/core/config/app_config.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcDashboardRemote, "qalvorin.accounts.dashboard_remote")
}

QCoro::Task<JsonResult> DashboardRemoteDataSource::getDashboardData()
{
    const QString url = AppConfig::url(QStringLiteral("/api/v1/accounting/dashboard"));
    KIT_LOG(lcDashboardRemote, QStringLiteral("--- Starting Dashboard Data Fetch ---"));
    KIT_LOG(lcDashboardRemote, QStringLiteral("Requesting URL: ") + url);
    // The coroutine is suspended here until the reply is in, so other log lines may fall between
    // the start and the response.
    JsonResult result = co_await m_crud->getData(url);
    KIT_LOG(lcDashboardRemote, QStringLiteral("--- Received Response for Dashboard ---"));
    if (result.isFailure()) {
        KIT_LOG(lcDashboardRemote, QStringLiteral("Result: Failure"));
        KIT_LOG(lcDashboardRemote, QStringLiteral("Status: ") + statusText(result.failure()));
    } else {
        KIT_LOG(lcDashboardRemote, QStringLiteral("Result: Success"));
        KIT_LOG(lcDashboardRemote, QStringLiteral("Data received successfully."));
    }
    KIT_LOG(lcDashboardRemote, QString(36, QLatin1Char('-')));
    co_return result;
}
