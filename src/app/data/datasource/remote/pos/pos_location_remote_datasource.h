#pragma once
// The business locations of the point of sale.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/business_location_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosLocationRemoteDataSource
{
public:
    // `data` as a list or a page; a `data` of any other shape gives an empty list.
    QCoro::Task<Result<QList<BusinessLocation>>> getLocations() const;
};
