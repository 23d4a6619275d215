#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"

#include "app/core/config/app_config.h"
#include "kit/log.h"

QCoro::Task<JsonResult> DashboardRemoteDataSource::getDashboardData()
{
    const QString channel = QStringLiteral("DashboardDataSource");
    const QString url = AppConfig::url(QStringLiteral("/api/v1/accounting/dashboard"));
    kit::log(channel, QStringLiteral("--- Starting Dashboard Data Fetch ---"));
    kit::log(channel, QStringLiteral("Requesting URL: ") + url);
    JsonResult result = co_await m_crud->getData(url);
    kit::log(channel, QStringLiteral("--- Received Response for Dashboard ---"));
    if (result.isFailure()) {
        kit::log(channel, QStringLiteral("Result: Failure"));
        kit::log(channel, QStringLiteral("Status: ") + statusText(result.failure()));
    } else {
        kit::log(channel, QStringLiteral("Result: Success"));
        kit::log(channel, QStringLiteral("Data received successfully."));
    }
    kit::log(channel, QString(36, QLatin1Char('-')));
    co_return result;
}
