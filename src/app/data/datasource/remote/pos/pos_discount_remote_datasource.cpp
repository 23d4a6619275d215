/*
 * Lists, creates, updates, deletes and toggles discount rules. Each reply goes through
 * readDiscounts, which passes request failures on and catches errors from the reading itself.
 * Create and update then pass through savedRule, so that a rule probably saved but unreadable is
 * not mistaken for a refusal. Updates run in two steps: updateDiscount marks the caller's map at
 * once, then sendUpdate works on its own copy.
 */
#include "app/data/datasource/remote/pos/pos_discount_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcDiscountRemote, "qalvorin.pos.discount_remote")

// Runs the reading of one operation: a request failure passes through, an error inside
// `build` is "Exception in <operation>: " and serverException.
template <class T, class Build>
Result<T> readDiscounts(const JsonResult &result, const QString &operation, Build &&build)
{
    // A request that failed keeps its own status, and `build` never runs without a reply.
    if (result.isFailure())
        return result.failureSide();
    return guarded<T>(lcDiscountRemote, QStringLiteral("Exception in ") + operation + QStringLiteral(": "),
                      [&]() -> Result<T> { return build(result.value()); }, StatusRequest::serverException);
}

// A rule the server said it saved and that cannot be read is an unknown outcome.
Result<PosDiscountModel> savedRule(const JsonResult &result, Result<PosDiscountModel> read)
{
    // {"data": "x"} is such a case: the reading fails although the server sent data. {"success":
    // false} without data has no sign of a save, so its failure is returned as it is.
    if (read.isFailure() && result.isSuccess() && (hasData(result.value()) || successIsTrueOrOne(result.value())))
        return failUnanswered(read.failure());
    return read;
}

Result<PosDiscountModel> ruleOrPlaceholder(const kit::Json &reply, qint64 placeholderId)
{
    // The key's presence alone picks this branch, before the success flag is looked at; a null
    // `data` does not lead to the placeholder.
    if (reply.contains("data"))
        return record<PosDiscountModel>(object(reply["data"]));
    if (successIsTrueOrOne(reply))
        return PosDiscountRemoteDataSource::placeholderRule(placeholderId);
    return fail(StatusRequest::serverException);
}

Result<bool> doneFlag(const kit::Json &reply)
{
    if (successIsTrueOrOne(reply))
        return true;
    return fail(StatusRequest::serverException);
}

} // namespace

// Confirms a save without describing it: after an update of rule 12 answered only by `success`,
// the caller gets id 12 with an empty name and 0 percent, whatever was sent. The values are not to
// be shown as the stored rule.
PosDiscountModel PosDiscountRemoteDataSource::placeholderRule(qint64 id)
{
    PosDiscountModel rule;
    rule.id = id;
    rule.name = QString();
    rule.priority = 1;
    rule.discountType = QStringLiteral("percentage");
    rule.discountAmount = 0;
    rule.isActive = true;
    rule.applicableInCg = false;
    return rule;
}

QCoro::Task<Result<QList<PosDiscountModel>>> PosDiscountRemoteDataSource::getDiscounts() const
{
    const JsonResult result = co_await PosApiService::getDiscounts();
    co_return readDiscounts<QList<PosDiscountModel>>(result, QStringLiteral("getDiscounts"),
                                                     [](const kit::Json &reply) -> Result<QList<PosDiscountModel>> {
        // Starts at the reply itself, so a bare top-level array is accepted when neither key is
        // found.
        const kit::Json *found = &reply;
        for (const char *key : {"data", "discounts"}) {
            // A null counts as absent: {"data": null, "discounts": [...]} reads `discounts`.
            if (reply.contains(key) && !reply[key].is_null()) {
                found = &reply[key];
                // The first key that is not null wins whatever its type, so an object under `data`
                // fails below even when `discounts` holds a list.
                break;
            }
        }
        if (!found->is_array())
            return fail(StatusRequest::serverException);
        return records<PosDiscountModel>(*found);
    });
}

QCoro::Task<Result<PosDiscountModel>> PosDiscountRemoteDataSource::createDiscount(kit::Json body) const
{
    const JsonResult result = co_await PosApiService::createDiscount(std::move(body));
    // A new rule's id is not known without `data`, hence the placeholder id 0.
    co_return savedRule(result, readDiscounts<PosDiscountModel>(result, QStringLiteral("createDiscount"),
                                                                [](const kit::Json &reply) { return ruleOrPlaceholder(reply, 0); }));
}

QCoro::Task<Result<PosDiscountModel>> PosDiscountRemoteDataSource::updateDiscount(int ruleId, kit::Json &body) const
{
    // Written before anything is awaited, while the caller's map is surely alive.
    try {
        // Throws when the body is neither an object nor null, for instance an array; the catch
        // turns that into a failed result, so the caller sees no exception.
        body["_method"] = "PUT";
    } catch (...) {
        KIT_LOG(lcDiscountRemote, QStringLiteral("Exception in updateDiscount: ") + describe(std::current_exception()));
        // The lambda captures nothing, so its coroutine does not depend on the temporary lambda,
        // which is gone after this statement.
        return []() -> QCoro::Task<Result<PosDiscountModel>> { co_return fail(StatusRequest::serverException); }();
    }
    // sendUpdate takes the body by value, so the caller may change or drop its map once this call
    // returns.
    return sendUpdate(ruleId, body);
}

QCoro::Task<Result<PosDiscountModel>> PosDiscountRemoteDataSource::sendUpdate(int ruleId, kit::Json body) const
{
    const JsonResult result = co_await PosApiService::updateDiscount(std::move(body), ruleId);
    co_return savedRule(result, readDiscounts<PosDiscountModel>(result, QStringLiteral("updateDiscount"),
                                                                [ruleId](const kit::Json &reply) { return ruleOrPlaceholder(reply, ruleId); }));
}

QCoro::Task<Result<bool>> PosDiscountRemoteDataSource::deleteDiscount(int ruleId) const
{
    const JsonResult result = co_await PosApiService::deleteDiscount(ruleId);
    // There is no rule to read back, so savedRule has no part here; a reply without a positive
    // `success` is a serverException.
    co_return readDiscounts<bool>(result, QStringLiteral("deleteDiscount"), doneFlag);
}

// True means the server carried out the switch, not that the rule is now active; the new state has
// to be read from the list.
QCoro::Task<Result<bool>> PosDiscountRemoteDataSource::toggleDiscountActive(int ruleId) const
{
    const JsonResult result = co_await PosApiService::toggleDiscountActive(ruleId);
    co_return readDiscounts<bool>(result, QStringLiteral("toggleDiscountActive"), doneFlag);
}
