#pragma once
// The restaurant's waiters and the tables of a location. The replies go to the repository
// as they come; it reads them.
#include "app/core/class/request_result.h"

#include <qcoro/qcorotask.h>

class PosRestaurantRemoteDataSource
{
public:
    QCoro::Task<JsonResult> getWaiters() const;
    QCoro::Task<JsonResult> getTables(int locationId) const;
};
