#pragma once
// Transactions as records, and the success rules of creating and mapping one.
#include "app/core/class/change_probes.h"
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
    // True only when "success" is true and "data"."mapped" is true, false for any other reply;
    // a failure passes through (a lost answer stays one: the mapping may have been made).
    QCoro::Task<Result<bool>> mapTransaction(qint64 depositTo, QString description, qint64 transactionId, qint64 paymentAccount, QString type);

    // What tells a new transaction among those of its type: its amount and day.
    static QString recordPrint(double amount, const QString &date);
    // Page `page` of `type`, each row told by its print; none when it cannot be read.
    QCoro::Task<std::optional<ListedPage>> recordsPage(QString type, int page);
    // The pages of `type`, each read through the repository registered when it is read: a
    // change in doubt outlives the screen (and the repository) that sent it.
    static ListedPageRead registeredPages(QString type);
    // The transactions of `type` as a look names them (kept as data, read the same after a
    // restart), and the reader of that name registered.
    static ListedReader listReader(QString type);
    static void registerListReader();

private:
    TransactionsApiService *m_api;
};
