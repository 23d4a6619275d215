/*
 * Builds report addresses, reads them through Crud and turns a failed request into a sentence
 * naming the report. The report fetchers only choose a segment, query and name; get does the
 * request for them and hands back the JSON undecoded. The account list goes its own way, with a
 * fixed path instead of m_basePath and a check of the reply's shape.
 */
#include "services/api/reports_api_service.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

#include <QUrl>
#include <QUrlQuery>

// Parameters are taken by value because the coroutine outlives its caller's temporaries, such as
// the query lists built in the fetchers.
QCoro::Task<ReportRead<kit::Json>> ReportsApiService::get(QString segment, QList<QPair<QString, QString>> query, QString name)
{
    QUrl url(AppConfig::url(m_basePath + segment));
    QUrlQuery q;
    // Keys and values are encoded before they enter the query, so a value "a&b" travels as "a%26b"
    // and cannot split into two parameters.
    for (const auto &[key, value] : query)
        q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(q);
    const JsonResult result = co_await m_crud->getData(url.toString(QUrl::FullyEncoded));
    if (result.isFailure())
        co_return QStringLiteral("Failed to load %1 report: %2").arg(name, statusText(result.failure()));
    co_return result.value();
}

QCoro::Task<ReportRead<kit::Json>> ReportsApiService::fetchTrialBalanceReport(QString from, QString to)
{
    return get(QStringLiteral("/trial-balance"), {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}, QStringLiteral("Trial Balance"));
}

QCoro::Task<ReportRead<kit::Json>> ReportsApiService::fetchBalanceSheetReport(QString from, QString to)
{
    return get(QStringLiteral("/balance-sheet"), {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}, QStringLiteral("Balance Sheet"));
}

QCoro::Task<ReportRead<kit::Json>> ReportsApiService::fetchLedgerReport(qint64 accountId, QString from, QString to)
{
    return get(QStringLiteral("/ledger"),
               {{QStringLiteral("account_id"), QString::number(accountId)},
                {QStringLiteral("from"), from},
                {QStringLiteral("to"), to},
                {QStringLiteral("per_page"), QString::number(ledgerPageSize)}},
               QStringLiteral("Ledger"));
}

QCoro::Task<ReportRead<kit::Json>> ReportsApiService::fetchAgingReport(QString type)
{
    return get(QStringLiteral("/ageing"), {{QStringLiteral("type"), type}}, QStringLiteral("Aging"));
}

QCoro::Task<ReportRead<QList<AccountListModel>>> ReportsApiService::fetchAccounts()
{
    const JsonResult result = co_await m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/chart-of-accounts")));
    if (result.isFailure())
        co_return QStringLiteral("Failed to load accounts: %1").arg(statusText(result.failure()));
    const kit::Json &reply = result.value();
    const auto data = reply.find("data");
    // {"data":null} ends here as an error, while an empty array goes on to be read as a list.
    if (data == reply.end() || !data->is_array())
        co_return QStringLiteral("Failed to load accounts: the reply has no list");
    std::optional<QList<AccountListModel>> accounts = AccountListModel::listFromJson(*data);
    if (!accounts)
        co_return QStringLiteral("Failed to load accounts: an account could not be read");
    // The list is moved out of the optional; without std::move, *accounts is an lvalue and would
    // be copied.
    co_return std::move(*accounts);
}
