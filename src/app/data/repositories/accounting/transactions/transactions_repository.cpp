/*
 * Turns the API service's JSON replies about transactions into results, and gives other code a way
 * to look again at what is listed on the server. Fetching parses a page into a list model, while
 * creating and mapping build a JSON body and then judge the reply by its flags. A look starts at
 * listReader, which names the "transactions" reader and its type; that reader leads through
 * registeredPages and registeredPage to recordsPage. There the fetched rows become records with an
 * id, a print and a label.
 */
#include "app/data/repositories/accounting/transactions/transactions_repository.h"

#include "app/data/models/accounting/accounting_json.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "kit/log.h"
#include "services/api/transactions_api_service.h"

namespace {

Q_LOGGING_CATEGORY(lcTransactionsRepository, "qalvorin.accounts.transactions_repository")

// "success" true and data.<flag> true, each the JSON value true.
bool confirmed(const JsonResult &result, const char *flag)
{
    // The failure test comes first, so the reply is read only when there is one.
    if (result.isFailure() || !accounting::read::isTrue(result.value(), "success"))
        return false;
    // A reply whose "data" is missing or not an object counts as unconfirmed rather than as an
    // error.
    const kit::Json *data = accounting::read::present(result.value(), "data");
    return data && data->is_object() && accounting::read::isTrue(*data, flag);
}

// Page `page` of `type` through the repository registered now; none when there is none.
QCoro::Task<std::optional<ListedPage>> registeredPage(QString type, int page)
{
    // Looked up on this call instead of being held by the reader. With no repository registered
    // the answer is the same nullopt as for a page that failed to load.
    TransactionsRepository *repository = kit::Container::instance().find<TransactionsRepository>();
    if (!repository)
        co_return std::nullopt;
    co_return co_await repository->recordsPage(std::move(type), page);
}

} // namespace

QCoro::Task<Result<TransactionListModel>> TransactionsRepository::fetchTransactions(int page, QString type)
{
    const JsonResult result = co_await m_api->fetchTransactions(page, std::move(type));
    if (result.isFailure())
        co_return fail(result.failure());
    auto list = TransactionListModel::fromJson(result.value());
    // A reply that arrived but does not fit the model ends as a plain failure, so the caller gets
    // either a complete list model or a status.
    if (!list) {
        KIT_LOG(lcTransactionsRepository, QStringLiteral("❌ The transaction page could not be read"));
        co_return fail(StatusRequest::failure);
    }
    co_return std::move(*list);
}

QCoro::Task<Result<bool>> TransactionsRepository::createTransaction(qint64 accountId, qint64 categoryId, QString date, QString description,
                                                                    QString type, double amount)
{
    kit::Json body = kit::Json::object();
    body["type"] = kit::toStd(type);
    body["final_total"] = amount;
    body["transaction_date"] = kit::toStd(date);
    body["account_id"] = accountId;
    body["category_id"] = categoryId;
    body["description"] = kit::toStd(description);
    const JsonResult result = co_await m_api->createTransaction(std::move(body));
    if (result.isFailure())
        co_return result.failureSide();
    // An unconfirmed creation becomes a failure, so a successful result here always holds true.
    // mapTransaction differs: it succeeds with false.
    if (!confirmed(result, "created"))
        co_return fail(StatusRequest::failure);
    co_return true;
}

QCoro::Task<Result<bool>> TransactionsRepository::mapTransaction(qint64 depositTo, QString description, qint64 transactionId, qint64 paymentAccount,
                                                         QString type)
{
    kit::Json body = kit::Json::object();
    body["type"] = kit::toStd(type);
    body["id"] = transactionId;
    body["deposit_to"] = depositTo;
    body["payment_account"] = paymentAccount;
    // An empty description leaves the key out of the body, whereas createTransaction sends its
    // description even when empty.
    if (!description.isEmpty())
        body["description"] = kit::toStd(description);
    KIT_LOG(lcTransactionsRepository, kit::dumpJsonText(body));
    const JsonResult result = co_await m_api->mapTransaction(std::move(body));
    if (result.isFailure())
        co_return result.failureSide();
    co_return confirmed(result, "mapped");
}

// Only the first ten characters of the date count: "2024-05-01 09:30:00" and "2024-05-01" give the
// same print for the same amount.
QString TransactionsRepository::recordPrint(double amount, const QString &date) { return kit::formatFixed(amount) + QLatin1Char('|') + date.left(10); }

QCoro::Task<std::optional<ListedPage>> TransactionsRepository::recordsPage(QString type, int page)
{
    const Result<TransactionListModel> result = co_await fetchTransactions(page, std::move(type));
    if (result.isFailure())
        co_return std::nullopt;
    ListedPage listed;
    listed.lastPage = result.value().lastPage;
    // The print carries the shortened date for comparing; the label keeps the date text whole.
    for (const TransactionModel &row : result.value().data)
        listed.records << ListedRecord{row.id, recordPrint(row.finalTotal, row.transactionDate),
                                       QStringLiteral("#%1 · %2 · %3").arg(row.id).arg(kit::formatFixed(row.finalTotal), row.transactionDate)};
    co_return listed;
}

ListedPageRead TransactionsRepository::registeredPages(QString type)
{
    // The type is captured by copy, so the returned function stays usable after this call has
    // ended.
    return [type](int page) { return registeredPage(type, page); };
}

void TransactionsRepository::registerListReader()
{
    // The type comes back out of the params that listReader wrote; without a "type" key it is the
    // empty string.
    listed_readers::addPages(QStringLiteral("transactions"), [](const kit::Json &params) {
        return registeredPages(kit::fromStd(params.value("type", std::string())));
    });
}

ListedReader TransactionsRepository::listReader(QString type)
{
    // Registering first puts the reading function in place before the name that refers to it is
    // handed out.
    registerListReader();
    return {QStringLiteral("transactions"), kit::Json{{"type", kit::toStd(type)}}};
}
