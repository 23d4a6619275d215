/*
 * Fetches expenses and the lookup lists of the expense form, and creates expenses. Each request is
 * awaited and its result handed to `readExpenses`, which passes a request failure on and turns an
 * error in the reader into a logged failure. The usual envelope test is not applied: the shape of
 * the reply decides, so a lookup without a recognisable list ends as an empty list. Creating also
 * weighs what the reply says about success, to tell a failure from an unknown outcome.
 */
#include "app/data/datasource/remote/pos/pos_expense_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcExpenseRemote, "qalvorin.pos.expense_remote")

// A request failure passes through; a reading error writes `parseError` + the error.
template <class T, class Build>
Result<T> readExpenses(const JsonResult &result, const QString &parseError, Build &&build)
{
    if (result.isFailure())
        return result.failureSide();
    // The spelled-out return type lets a reader return either a plain value or a `Result`;
    // `getExpense` uses the latter to report a failure without throwing.
    return guarded<T>(lcExpenseRemote, parseError, [&]() -> Result<T> { return build(result.value()); });
}

const kit::Json *listAt(const kit::Json &map, const char *key)
{
    // A key holding anything but a list counts as absent, which lets callers try one place after
    // another.
    if (map.is_object() && map.contains(key) && map[key].is_array())
        return &map[key];
    return nullptr;
}

// A lookup list: `data` as a list, else the list under `data`.`data`, else none.
template <class T, class Read>
QList<T> lookupList(const kit::Json &reply, Read read)
{
    const kit::Json *list = listAt(reply, "data");
    if (!list && reply.contains("data"))
        list = listAt(reply["data"], "data");
    // `{"data": [..]}` is found by the first look, `{"data": {"data": [..]}}` by the second, and
    // `{"data": {}}` gives an empty list. Once a list is found, reading is strict: one bad element
    // fails the whole lookup.
    return list ? readList<T>(*list, read) : QList<T>();
}

QString textOf(const kit::Json &entry, const char *key)
{
    // Absent and null both become empty text. The entry must be a map, since its shape is not
    // checked here.
    return entry.contains(key) && !entry[key].is_null() ? kit::jsonToText(entry[key]) : QString();
}

} // namespace

bool PosExpenseRemoteDatasource::createSucceeded(const kit::Json &reply)
{
    if (reply.contains("success")) {
        const kit::Json &flag = reply["success"];
        // Only these three forms settle the matter. A reply with another form, such as the text
        // "true", is judged by the `data` key below, which counts even when its value is null.
        if ((flag.is_boolean() && flag.get<bool>()) || (flag.is_number_integer() && flag.get<qint64>() == 1)
            || (flag.is_string() && flag.get<std::string>() == "1"))
            return true;
    }
    return reply.contains("data");
}

PosWaiterModel PosExpenseRemoteDatasource::userOption(const kit::Json &entry)
{
    PosWaiterModel user;
    // Empty or non-numeric text fails the conversion, so such a user stays in the list with id 0.
    bool ok = false;
    const qint64 id = textOf(entry, "id").toLongLong(&ok);
    user.id = ok ? id : 0;
    // Trimming removes the joining space when a part is missing: a last name "Lee" alone gives
    // "Lee", and two missing parts give empty text, which triggers the fallback below.
    user.fullName = (textOf(entry, "first_name") + QLatin1Char(' ') + textOf(entry, "last_name")).trimmed();
    if (user.fullName.isEmpty())
        user.fullName = entry.contains("username") && !entry["username"].is_null() ? kit::jsonToText(entry["username"])
                                                                                    : QStringLiteral("User");
    return user;
}

QCoro::Task<Result<PosExpenseListResponse>> PosExpenseRemoteDatasource::getExpenses(std::optional<int> locationId, int page) const
{
    const JsonResult result = co_await PosApiService::getExpenses(locationId, page);
    // The reader gets the whole reply, not just its `data`, so it can use whatever stands beside
    // the list.
    co_return readExpenses<PosExpenseListResponse>(result, QStringLiteral("Error parsing expense list: "),
                                                   [](const kit::Json &reply) { return record<PosExpenseListResponse>(reply); });
}

QCoro::Task<Result<PosExpenseModel>> PosExpenseRemoteDatasource::getExpense(int expenseId) const
{
    const JsonResult result = co_await PosApiService::getExpense(expenseId);
    co_return readExpenses<PosExpenseModel>(result, QStringLiteral("Error parsing expense: "),
                                            [](const kit::Json &reply) -> Result<PosExpenseModel> {
        // Stands in for a missing `data`. It is a named value because `data` below is a reference
        // and needs something that lives as long as it does.
        const kit::Json none;
        const kit::Json &data = reply.contains("data") ? reply["data"] : none;
        if (data.is_object())
            return record<PosExpenseModel>(data);
        // The expense may also come wrapped in a list; the first element is taken and the rest
        // ignored.
        if (data.is_array() && !data.empty() && data[0].is_object())
            return record<PosExpenseModel>(data[0]);
        // Any other shape, an empty list included, is a failure without a log line, since nothing
        // is thrown.
        return fail(StatusRequest::failure);
    });
}

QCoro::Task<Result<PosExpenseActionResponse>> PosExpenseRemoteDatasource::createExpense(PosExpenseRequest request) const
{
    const JsonResult result = co_await PosApiService::createExpense(request.toJson());
    Result<PosExpenseActionResponse> read =
        readExpenses<PosExpenseActionResponse>(result, QStringLiteral("Error parsing create response: "), [](const kit::Json &reply) {
            QString error;
            // The success verdict is worked out here and handed to the reader, so a refusal it can
            // read comes back as a value. Only a reply the reader rejects becomes an error.
            std::optional<PosExpenseActionResponse> outcome = PosExpenseActionResponse::fromJson(reply, createSucceeded(reply), &error);
            if (!outcome)
                throw ReadError(kit::toStd(error));
            return std::move(*outcome);
        });
    // The server said it created the expense, and what it created cannot be read.
    if (read.isFailure() && result.isSuccess() && createSucceeded(result.value()))
        co_return failUnanswered(read.failure());
    // Passed on unchanged: an outcome that was read, a request failure, and an unreadable reply
    // that did not report success. The `isSuccess()` test stands before `value()` so that a failed
    // request is not asked for its reply.
    co_return read;
}

QCoro::Task<Result<QList<TaxRateModel>>> PosExpenseRemoteDatasource::getTaxRates() const
{
    const JsonResult result = co_await PosApiService::getTaxRates();
    // A missing list gives no tax rates and still succeeds; a rate the reader refuses fails the
    // request instead.
    co_return readExpenses<QList<TaxRateModel>>(result, QStringLiteral("Error parsing tax rates: "), [](const kit::Json &reply) {
        return lookupList<TaxRateModel>(reply, [](const kit::Json &e) { return record<TaxRateModel>(e); });
    });
}

QCoro::Task<Result<QList<PosCostCenterModel>>> PosExpenseRemoteDatasource::getCostCenters() const
{
    const JsonResult result = co_await PosApiService::getCostCenters();
    co_return readExpenses<QList<PosCostCenterModel>>(result, QStringLiteral("Error parsing cost centers: "), [](const kit::Json &reply) {
        const kit::Json none;
        // A `data` key wins as soon as it exists, even when null; the top-level `cost_centers` is
        // looked at only without it.
        const kit::Json &source = reply.contains("data") ? reply["data"] : (reply.contains("cost_centers") ? reply["cost_centers"] : none);
        const kit::Json *list = source.is_array() ? &source : nullptr;
        if (!list)
            list = listAt(source, "data");
        // The last accepted shape is `{"data": {"cost_centers": [..]}}`, tried after a plain list
        // and after an inner `data` list. With none of them the result is an empty list.
        if (!list)
            list = listAt(source, "cost_centers");
        return list ? records<PosCostCenterModel>(*list) : QList<PosCostCenterModel>();
    });
}

QCoro::Task<Result<QList<PosWaiterModel>>> PosExpenseRemoteDatasource::getUsers() const
{
    const JsonResult result = co_await PosApiService::getUsers();
    // `userOption` can serve as the reader directly: `readList` has already made sure that the
    // entry is a map, which `textOf` relies on.
    co_return readExpenses<QList<PosWaiterModel>>(result, QStringLiteral("Error parsing users: "),
                                                  [](const kit::Json &reply) { return lookupList<PosWaiterModel>(reply, userOption); });
}

QCoro::Task<Result<QList<PosPaymentMethodAccount>>> PosExpenseRemoteDatasource::getPaymentMethodsAccounts() const
{
    const JsonResult result = co_await PosApiService::getPaymentMethodsAccounts();
    co_return readExpenses<QList<PosPaymentMethodAccount>>(result, QStringLiteral("Error parsing payment methods accounts: "),
                                                           [](const kit::Json &reply) {
        return lookupList<PosPaymentMethodAccount>(reply, [](const kit::Json &e) { return record<PosPaymentMethodAccount>(e); });
    });
}

QCoro::Task<Result<ExpenseCategoryListResponse>> PosExpenseRemoteDatasource::getExpenseCategories() const
{
    const JsonResult result = co_await PosApiService::getExpenseCategories();
    co_return readExpenses<ExpenseCategoryListResponse>(result, QStringLiteral("Error parsing categories: "),
                                                        [](const kit::Json &reply) { return record<ExpenseCategoryListResponse>(reply); });
}
