#include "app/data/datasource/remote/pos/pos_shortcut_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/base_api_service.h"
#include "services/api/pos_api_service.h"

namespace {

// The objects of the reply's `data` list, in order; anything else in it is skipped, and a
// reply without such a list gives none. Throws when a shortcut cannot be read.
Result<QList<PosShortcutModel>> shortcutsOf(const JsonResult &result)
{
    if (result.isFailure())
        return result.failureSide();
    QList<PosShortcutModel> shortcuts;
    const kit::Json &reply = result.value();
    if (!reply.contains("data") || !reply["data"].is_array())
        return shortcuts;
    for (const kit::Json &element : reply["data"])
        if (element.is_object())
            shortcuts.append(PosEnvelope::record<PosShortcutModel>(element));
    return shortcuts;
}

} // namespace

QCoro::Task<Result<QList<PosShortcutModel>>> PosShortcutRemoteDataSource::getShortcuts() const
{
    const JsonResult result = co_await BaseApiService::getData(PosApiService::kShortcutsEndpoint);
    co_return shortcutsOf(result);
}

QCoro::Task<Result<QList<PosShortcutModel>>> PosShortcutRemoteDataSource::updateShortcuts(QList<PosShortcutModel> shortcuts) const
{
    kit::Json list = kit::Json::array();
    for (const PosShortcutModel &shortcut : shortcuts)
        list.push_back(shortcut.toUpdateJson());
    kit::Json body = kit::Json::object();
    body["shortcuts"] = std::move(list);
    const JsonResult result = co_await BaseApiService::putData(PosApiService::kShortcutsEndpoint, std::move(body));
    co_return shortcutsOf(result);
}
