#pragma once
// Reads the restaurant replies itself and writes a line for every step.
#include "app/core/class/request_result.h"
#include "app/data/datasource/remote/pos/pos_restaurant_remote_datasource.h"
#include "app/data/models/pos/pos_restaurant_models.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosRestaurantRepository
{
public:
    explicit PosRestaurantRepository(PosRestaurantRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<QList<PosWaiterModel>>> getWaiters() const;
    QCoro::Task<Result<QList<PosTableModel>>> getTables(int locationId) const;

private:
    PosRestaurantRemoteDataSource m_dataSource;
};
