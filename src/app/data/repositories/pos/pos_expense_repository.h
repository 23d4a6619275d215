/*
 * Forwards expense calls and the lists that fill the expense form to a data source held by value,
 * handing back its tasks directly.
 */
#pragma once
// Expenses and the expense form's lookups, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_expense_remote_datasource.h"

class PosExpenseRepository
{
public:
    explicit PosExpenseRepository(PosExpenseRemoteDatasource dataSource = {}) : m_dataSource(dataSource) {}

    // The location may be left unset, and nullopt is passed on as it is; the page must always be
    // given.
    QCoro::Task<Result<PosExpenseListResponse>> getExpenses(std::optional<int> locationId, int page) const { return m_dataSource.getExpenses(locationId, page); }
    QCoro::Task<Result<PosExpenseModel>> getExpense(int expenseId) const { return m_dataSource.getExpense(expenseId); }
    // The request is taken by value and moved on, so the caller's copy stays usable unless it was
    // moved in.
    QCoro::Task<Result<PosExpenseActionResponse>> createExpense(PosExpenseRequest request) const { return m_dataSource.createExpense(std::move(request)); }
    // This lookup and those below take no location or page.
    QCoro::Task<Result<QList<TaxRateModel>>> getTaxRates() const { return m_dataSource.getTaxRates(); }
    QCoro::Task<Result<QList<PosCostCenterModel>>> getCostCenters() const { return m_dataSource.getCostCenters(); }
    QCoro::Task<Result<QList<PosWaiterModel>>> getUsers() const { return m_dataSource.getUsers(); }
    QCoro::Task<Result<QList<PosPaymentMethodAccount>>> getPaymentMethodsAccounts() const { return m_dataSource.getPaymentMethodsAccounts(); }
    QCoro::Task<Result<ExpenseCategoryListResponse>> getExpenseCategories() const { return m_dataSource.getExpenseCategories(); }

private:
    PosExpenseRemoteDatasource m_dataSource;
};
