#pragma once
// The journal entries' own client: its own headers, 30 seconds for every request, its own
// mapping of HTTP statuses, and for a single entry a fall-back from the path form of the URL
// to the query form when the path form answers 404.
#include "app/core/class/request_result.h"
#include "kit/log.h"

#include <QString>
#include <qcoro/qcorotask.h>

class JournalEntriesApiService
{
public:
    JournalEntriesApiService() = delete;

    static QString entriesUrl();
    // Total time a request may take.
    static constexpr qint64 kTimeoutMs = 30000;

    // "page" and "per_page" always; "from" and "to" only when given and not empty.
    static QCoro::Task<JsonResult> getList(std::optional<QString> from, int page, int perPage, std::optional<QString> to);
    static QCoro::Task<JsonResult> getById(qint64 id);
    static QCoro::Task<JsonResult> create(kit::Json body);

    // 200/201 with a JSON object: the object; 401 unauthorized, 403 forbidden, 422
    // validationError, 500/502/503 serverfailure; everything else failure.
    static JsonResult handleResponse(int status, const QByteArray &body);
    // The request headers; "Authorization" only when a non-empty token is stored.
    static kit::HeaderList headers();
};
