/*
 * Forwards the listing and changing of discount rules to a data source held by value.
 */
#pragma once
// Discount rules, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_discount_remote_datasource.h"

class PosDiscountRepository
{
public:
    explicit PosDiscountRepository(PosDiscountRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<QList<PosDiscountModel>>> getDiscounts() const { return m_dataSource.getDiscounts(); }
    QCoro::Task<Result<PosDiscountModel>> createDiscount(kit::Json body) const { return m_dataSource.createDiscount(std::move(body)); }
    // Unlike createDiscount, this takes the body by non-const reference, so the data source can
    // alter the caller's object; it must live until the task ends.
    QCoro::Task<Result<PosDiscountModel>> updateDiscount(int ruleId, kit::Json &body) const { return m_dataSource.updateDiscount(ruleId, body); }
    QCoro::Task<Result<bool>> deleteDiscount(int ruleId) const { return m_dataSource.deleteDiscount(ruleId); }
    // The caller names only the rule, not the state it wants.
    QCoro::Task<Result<bool>> toggleDiscountActive(int ruleId) const { return m_dataSource.toggleDiscountActive(ruleId); }

private:
    PosDiscountRemoteDataSource m_dataSource;
};
