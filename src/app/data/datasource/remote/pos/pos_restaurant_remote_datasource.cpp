/*
 * Both lookups forward to PosApiService and return its result untouched, so request failures and
 * unexpected replies reach the caller unchanged.
 */
#include "app/data/datasource/remote/pos/pos_restaurant_remote_datasource.h"

#include "services/api/pos_api_service.h"

QCoro::Task<JsonResult> PosRestaurantRemoteDataSource::getWaiters() const
{
    co_return co_await PosApiService::getWaiters();
}

QCoro::Task<JsonResult> PosRestaurantRemoteDataSource::getTables(int locationId) const
{
    co_return co_await PosApiService::getTables(locationId);
}
