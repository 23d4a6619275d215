#pragma once
// Journal entries as records. A create that breaks the balance rule, or has fewer than two
// lines, is refused before anything is sent.
#include "app/core/class/request_result.h"
#include "app/data/models/accounting/journal/journal_models.h"

#include <qcoro/qcorotask.h>

class JournalEntriesRemoteDataSource;

class JournalEntriesRepository
{
public:
    virtual ~JournalEntriesRepository() = default;
    // Any page size is passed through.
    virtual QCoro::Task<Result<JournalEntriesList>> list(JournalListFilter filter) = 0;
    virtual QCoro::Task<Result<JournalEntryModel>> getById(qint64 id) = 0;
    // The server's "success" (false when absent or not a boolean).
    virtual QCoro::Task<Result<bool>> create(JournalEntryModel entry) = 0;
};

class JournalEntriesRepositoryImpl : public JournalEntriesRepository
{
public:
    explicit JournalEntriesRepositoryImpl(JournalEntriesRemoteDataSource *remote) : m_remote(remote) {}

    QCoro::Task<Result<JournalEntriesList>> list(JournalListFilter filter) override;
    QCoro::Task<Result<JournalEntryModel>> getById(qint64 id) override;
    QCoro::Task<Result<bool>> create(JournalEntryModel entry) override;

private:
    JournalEntriesRemoteDataSource *m_remote;
};
