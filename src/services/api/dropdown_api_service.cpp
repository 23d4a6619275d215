/*
 * Fetches lists of JSON objects for dropdowns: three getters choose the address and
 * getDropdownData unwraps the "data" array of the reply, so a caller cannot tell a failed request
 * from an empty list.
 */
#include "services/api/dropdown_api_service.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

QCoro::Task<QList<kit::Json>> DropdownApiService::getDropdownData(QString url)
{
    const JsonResult result = co_await m_crud.getData(url);
    QList<kit::Json> items;
    if (result.isFailure() || !result.value().contains("data"))
        co_return items;
    const kit::Json &data = result.value()["data"];
    if (!data.is_array())
        co_return items;
    // All or nothing: one entry that is not an object, as in [{}, 5], discards those already
    // gathered.
    for (const kit::Json &item : data) {
        if (!item.is_object())
            co_return QList<kit::Json>();
        items << item;
    }
    co_return items;
}

QCoro::Task<QList<kit::Json>> DropdownApiService::getTasksForDropdown() { return getDropdownData(AppConfig::url(QStringLiteral("/dropdown/tasks"))); }
QCoro::Task<QList<kit::Json>> DropdownApiService::getInvoicesForDropdown() { return getDropdownData(AppConfig::url(QStringLiteral("/dropdown/invoices"))); }
QCoro::Task<QList<kit::Json>> DropdownApiService::getCustomersForDropdown() { return getDropdownData(AppConfig::url(QStringLiteral("/dropdown/customers"))); }
