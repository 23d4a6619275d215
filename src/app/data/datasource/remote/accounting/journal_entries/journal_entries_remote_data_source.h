#pragma once
// Journal entries on the server: each call goes to the journal client unchanged.
#include "app/core/services/journal_entries_api_service.h"

class JournalEntriesRemoteDataSource
{
public:
    QCoro::Task<JsonResult> list(std::optional<QString> from, int page, int perPage, std::optional<QString> to)
    {
        return JournalEntriesApiService::getList(std::move(from), page, perPage, std::move(to));
    }
    QCoro::Task<JsonResult> getById(qint64 id) { return JournalEntriesApiService::getById(id); }
    QCoro::Task<JsonResult> create(kit::Json body) { return JournalEntriesApiService::create(std::move(body)); }
};
