/*
 * Forwards register status, opening, closing and shift queries to a data source held by value,
 * returning its tasks as they are.
 */
#pragma once
// The cash register, passed through from its data source.
#include "app/data/datasource/remote/pos/pos_cash_register_remote_datasource.h"

class PosCashRegisterRepository
{
public:
    // The default argument builds a data source, so the repository can be made without arguments.
    explicit PosCashRegisterRepository(PosCashRegisterRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<PosCashRegisterModel>> getCashRegisterStatus() const { return m_dataSource.getCashRegisterStatus(); }
    QCoro::Task<Result<PosCashRegisterModel>> getRegisterState() const { return m_dataSource.getRegisterState(); }
    // Opening and closing return a MessageResult rather than the plain Result of the queries, so
    // callers handle a different type.
    QCoro::Task<PosEnvelope::MessageResult<PosCashRegisterModel>> openCashRegister(kit::Json body) const { return m_dataSource.openCashRegister(std::move(body)); }
    QCoro::Task<PosEnvelope::MessageResult<PosCashRegisterModel>> closeCashRegister(kit::Json body) const { return m_dataSource.closeCashRegister(std::move(body)); }
    QCoro::Task<Result<PosShiftDetailsModel>> getShiftDetails() const { return m_dataSource.getShiftDetails(); }
    QCoro::Task<Result<PosRegisterShift>> getRegisterShift() const { return m_dataSource.getRegisterShift(); }

private:
    // Returned tasks may still refer to this member, so keep the repository alive until they
    // finish.
    PosCashRegisterRemoteDataSource m_dataSource;
};
