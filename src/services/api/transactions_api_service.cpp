/*
 * Forms the transaction addresses and passes the request classes' tasks straight back, so callers
 * get their JsonResult unchanged. Reads go through Crud, while both posts go through CrudJson and
 * log their body first.
 */
#include "services/api/transactions_api_service.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"
#include "kit/log.h"

#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcTransactionsApi, "qalvorin.api.transactions")
}

QString TransactionsApiService::transactionsUrl() { return AppConfig::url(QStringLiteral("/api/v1/accounting/transactions")); }

QCoro::Task<JsonResult> TransactionsApiService::fetchTransactions(int page, QString type)
{
    // Type "a&b" with page 2 gives "?type=a%26b&page=2"; the number needs no encoding.
    const QString url = transactionsUrl() + QStringLiteral("?type=") + QString::fromLatin1(QUrl::toPercentEncoding(type))
        + QStringLiteral("&page=") + QString::number(page);
    return m_crud->getData(url);
}

QCoro::Task<JsonResult> TransactionsApiService::createTransaction(kit::Json body)
{
    // Logged before the post, since the move below gives the body away.
    KIT_LOG(lcTransactionsApi, QStringLiteral("Create body: ") + kit::dumpJsonText(body));
    return m_crudJson->postData(transactionsUrl(), std::move(body));
}

QCoro::Task<JsonResult> TransactionsApiService::mapTransaction(kit::Json body)
{
    KIT_LOG(lcTransactionsApi, QStringLiteral("Map body: ") + kit::dumpJsonText(body));
    return m_crudJson->postData(transactionsUrl() + QStringLiteral("/map"), std::move(body));
}
