/*
 * Hands transfer calls on to the remote data source and returns that source's own task, with no
 * coroutine of its own in between.
 */
#pragma once
// Transfers for the controller: every call and result passes through unchanged.
#include "app/data/datasource/remote/accounting/transfers_remote_data_source.h"

class TransfersRepository
{
public:
    explicit TransfersRepository(TransfersRemoteDataSource *remote) : m_remote(remote) {}

    QCoro::Task<Result<QList<TransferListModel>>> getTransfers() { return m_remote->getTransfers(); }
    QCoro::Task<JsonResult> createTransfer(TransferFormModel model) { return m_remote->createTransfer(std::move(model)); }
    QCoro::Task<JsonResult> updateTransfer(qint64 id, TransferFormModel model) { return m_remote->updateTransfer(id, std::move(model)); }
    QCoro::Task<JsonResult> deleteTransfer(qint64 id) { return m_remote->deleteTransfer(id); }

private:
    // Not owned: the methods call straight through it, so it must be non-null and outlive the
    // repository's use.
    TransfersRemoteDataSource *m_remote;
};
