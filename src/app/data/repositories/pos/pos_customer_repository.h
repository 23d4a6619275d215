/*
 * Forwards customer listing, the default customer and customer creation to a data source held by
 * value.
 */
#pragma once
// POS customers, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_customer_remote_datasource.h"

class PosCustomerRepository
{
public:
    explicit PosCustomerRepository(PosCustomerRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    // An omitted search is passed on as an empty string, not as an unset value, and the page has
    // no default.
    QCoro::Task<Result<QList<PosCustomerModel>>> getCustomers(int page, QString search = {}) const
    {
        return m_dataSource.getCustomers(page, std::move(search));
    }
    QCoro::Task<Result<PosCustomerModel>> getDefaultCustomer() const { return m_dataSource.getDefaultCustomer(); }
    QCoro::Task<Result<PosCustomerModel>> createCustomer(kit::Json body) const { return m_dataSource.createCustomer(std::move(body)); }

private:
    PosCustomerRemoteDataSource m_dataSource;
};
