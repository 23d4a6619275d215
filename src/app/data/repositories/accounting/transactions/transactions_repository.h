#pragma once
// Transactions as records, and the success rules of creating and mapping one.
#include "app/core/class/request_result.h"
#include "app/data/models/accounting/transactions/transaction_models.h"

#include <qcoro/qcorotask.h>

class TransactionsApiService;

class TransactionsRepository
{
public:
    explicit TransactionsRepository(TransactionsApiService *api) : m_api(api) {}

    QCoro::Task<Result<TransactionListModel>> fetchTransactions(int page, QString type);
    // True only when "success" is true and "data"."created" is true.
    QCoro::Task<Result<bool>> createTransaction(qint64 accountId, qint64 categoryId, QString date, QString description, QString type,
                                                double amount);
    // True only when "success" is true and "data"."mapped" is true; any failure gives false.
    QCoro::Task<bool> mapTransaction(qint64 depositTo, QString description, qint64 transactionId, qint64 paymentAccount, QString type);

private:
    TransactionsApiService *m_api;
};
