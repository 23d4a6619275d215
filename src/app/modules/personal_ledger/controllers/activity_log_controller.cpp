/*
 * Loads the activity log and offers it as list rows with a load status. onInit() starts
 * fetchLogsAsync(), which empties the list, awaits the repository and lets rowsOf() turn the reply
 * into models. The status then tells the outcomes apart: success with rows, failure for an empty
 * log, serverfailure for a failed or unreadable reply. The role functions work out sentence and
 * date from the record, so a language change needs no new request.
 */
#include "app/modules/personal_ledger/controllers/activity_log_controller.h"

#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/translations.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcActivityLog, "qalvorin.ledger.activity")

kit::Translations *translations() { return kit::Container::instance().find<kit::Translations>(); }

// The rows of a successful reply, nullopt when the reply is not one or cannot be read.
std::optional<QList<ActivityLogModel>> rowsOf(const JsonResult &result)
{
    if (result.isFailure() || !accounting::read::isTrue(result.value(), "success"))
        return std::nullopt;
    const kit::Json *data = accounting::read::present(result.value(), "data");
    if (!data || !data->is_object())
        return std::nullopt;
    const kit::Json *rows = nullptr;
    if (!accounting::read::array(*data, "data", rows))
        return std::nullopt;
    QList<ActivityLogModel> logs;
    // rows can still be null here; an empty array then takes its place, and the reply counts as an
    // empty log, not as an unreadable one.
    for (const kit::Json &row : rows ? *rows : kit::Json::array()) {
        auto log = ActivityLogModel::fromJson(row);
        // One unreadable row rejects the whole reply, so a partial log is not shown as if it were
        // complete.
        if (!log)
            return std::nullopt;
        logs << std::move(*log);
    }
    return logs;
}

} // namespace

ActivityLogController::ActivityLogController(PersonalLedgerRepository *repository, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_logs({{"sentence",
               [](const ActivityLogModel &log) {
                   kit::Translations *t = translations();
                   return QVariant(t ? log.sentence(*t) : log.logKey);
               }},
              {"dateText",
               [](const ActivityLogModel &log) {
                   kit::Translations *t = translations();
                   return QVariant(log.dateText(t ? t->language() : QStringLiteral("en")));
               }},
              {"icon", [](const ActivityLogModel &log) { return QVariant(log.iconName()); }}})
{
    // The sentences and dates follow the language.
    if (kit::Translations *t = translations())
        connect(t, &kit::Translations::languageChanged, this, [this] {
            // An empty list has no first and last row to announce.
            if (!m_logs.isEmpty())
                Q_EMIT m_logs.dataChanged(m_logs.index(0), m_logs.index(m_logs.size() - 1));
        });
}

void ActivityLogController::onInit() { fetchLogsAsync(); }

void ActivityLogController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &ActivityLogController::statusRequestChanged);
}

QCoro::Task<void> ActivityLogController::fetchLogsAsync()
{
    // The controller can be destroyed during the await; this pointer then turns null and the
    // members are left alone.
    QPointer<ActivityLogController> self(this);
    setStatusRequest(StatusRequest::loading);
    // Emptied before the request, so a reload that fails leaves no old rows behind.
    m_logs.clear();
    const JsonResult result = co_await m_repository->getActivityLogs();
    if (!self)
        co_return;
    // A reply that cannot be read fails like a server error.
    auto logs = rowsOf(result);
    if (!logs) {
        KIT_LOG(lcActivityLog, QStringLiteral("❌ The activity log could not be loaded"));
        setStatusRequest(StatusRequest::serverfailure);
        co_return;
    }
    if (logs->isEmpty()) {
        setStatusRequest(StatusRequest::failure);
        co_return;
    }
    m_logs.replace(std::move(*logs));
    setStatusRequest(StatusRequest::success);
}
