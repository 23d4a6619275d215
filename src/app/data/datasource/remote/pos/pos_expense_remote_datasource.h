#pragma once
// Expenses on the connector family: the paged list, one expense, creating one, and the
// lookups of the expense form (which fall back to an empty list).
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_expense_model.h"
#include "app/data/models/pos/pos_restaurant_models.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class PosExpenseRemoteDatasource
{
public:
    QCoro::Task<Result<PosExpenseListResponse>> getExpenses(std::optional<int> locationId, int page) const;
    QCoro::Task<Result<PosExpenseModel>> getExpense(int expenseId) const;
    // A refused expense (validation errors) is an unsuccessful outcome on the success side.
    QCoro::Task<Result<PosExpenseActionResponse>> createExpense(PosExpenseRequest request) const;
    QCoro::Task<Result<QList<TaxRateModel>>> getTaxRates() const;
    QCoro::Task<Result<QList<PosCostCenterModel>>> getCostCenters() const;
    // Each user as an option with an id and a full name.
    QCoro::Task<Result<QList<PosWaiterModel>>> getUsers() const;
    QCoro::Task<Result<QList<PosPaymentMethodAccount>>> getPaymentMethodsAccounts() const;
    QCoro::Task<Result<ExpenseCategoryListResponse>> getExpenseCategories() const;

    // Whether a create reply reports success: `success` true, 1 or "1", else a `data` key.
    static bool createSucceeded(const kit::Json &reply);
    // A user entry as an option: id from its text form, "first last" trimmed, else the
    // user name, else "User".
    static PosWaiterModel userOption(const kit::Json &entry);
};
