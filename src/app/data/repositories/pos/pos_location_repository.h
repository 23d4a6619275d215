/*
 * Forwards the request for the business locations to a data source held by value, which also does
 * the reading.
 */
#pragma once
// Business locations, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_location_remote_datasource.h"

class PosLocationRepository
{
public:
    explicit PosLocationRepository(PosLocationRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<QList<BusinessLocation>>> getLocations() const { return m_dataSource.getLocations(); }

private:
    PosLocationRemoteDataSource m_dataSource;
};
