/*
 * Turns the register endpoints' replies into models, each method awaiting one PosApiService call
 * and then reading the result. The two status methods share readStatus, which accepts two reply
 * shapes; getRegisterState first asks tellsNoneOpen, so that a closed register is not reported as
 * a failure. Opening and closing read through readWithMessage to keep the server's reason, and
 * both shift methods ask the same endpoint. No state is kept between calls.
 */
#include "app/data/datasource/remote/pos/pos_cash_register_remote_datasource.h"

#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {
Q_LOGGING_CATEGORY(lcCashRegisterRemote, "qalvorin.pos.cash_register_remote")

// The register of a nested status reply, with what the reply keeps beside it: the
// register's own open flag and status win, the reply's rights and amounts replace its own.
std::optional<kit::Json> enrichedRegister(const kit::Json &data)
{
    const kit::Json &outer = object(data);
    // A missing and a null `register` mean the same: there is nothing to enrich.
    if (!outer.contains("register") || outer["register"].is_null())
        return std::nullopt;
    // A copy, so the additions below leave the reply itself untouched.
    kit::Json reg = object(outer["register"], "register");
    // These only fill gaps. With `is_open` true outside and false in the register, false stays; a
    // key present in the register counts even when its value is null.
    for (const char *key : {"is_open", "status"})
        if (!reg.contains(key) && outer.contains(key))
            reg[key] = outer[key];
    // Here the outer value replaces the register's: a `last_closing_amount` of 50 outside and 20
    // inside gives 50. A key the outer object lacks leaves the register's own value alone.
    for (const char *key : {"permissions", "abilities", "last_closing_amount", "denominations"})
        if (outer.contains(key))
            reg[key] = outer[key];
    return reg;
}


// Whether a status reply that holds no register says that none is open: `data` states it,
// by `is_open` (false) or, without that key, by a `status` other than "open".
bool tellsNoneOpen(const kit::Json &reply)
{
    if (!successIsTrue(reply) || !hasData(reply) || !reply["data"].is_object())
        return false;
    const kit::Json &data = reply["data"];
    if (data.contains("register") && !data["register"].is_null())
        return false;
    // Silence is not a statement: an empty `data` object gives false here, so the missing register
    // remains a failure and is not shown as closed.
    if (!data.contains("is_open") && (!data.contains("status") || data["status"].is_null()))
        return false;
    // The model's own reading decides what counts as open, so this test and the status reading
    // cannot disagree. `data` of {"status": "closed"} gives true; data that cannot be read as a
    // register gives false.
    const std::optional<PosCashRegisterModel> told = PosCashRegisterModel::fromJson(data);
    return told && !told->isOpen;
}

Result<PosCashRegisterModel> readStatus(const JsonResult &result)
{
    if (result.isFailure())
        return result.failureSide();
    const kit::Json &reply = result.value();
    const QString parseError = QStringLiteral("Error parsing cash register: ");
    // This shape is tried first and does not fall through: a reply with `success` true but no
    // register fails here, even if its `status` is "success" as well.
    if (successIsTrue(reply) && hasData(reply)) {
        return guarded<PosCashRegisterModel>(lcCashRegisterRemote, parseError, [&]() -> Result<PosCashRegisterModel> {
            const std::optional<kit::Json> reg = enrichedRegister(reply["data"]);
            if (!reg)
                return fail(StatusRequest::failure);
            return record<PosCashRegisterModel>(*reg);
        });
    }
    // In this shape `data` is the register itself, so there is no outer object to enrich it from.
    if (statusIsSuccess(reply) && hasData(reply))
        return guarded<PosCashRegisterModel>(lcCashRegisterRemote, parseError,
                                             [&] { return record<PosCashRegisterModel>(object(reply["data"])); });
    // Reached only when neither shape fits; the reply is logged before the failure is returned.
    logInvalid(lcCashRegisterRemote, reply);
    return fail(StatusRequest::failure);
}
} // namespace

QCoro::Task<Result<PosCashRegisterModel>> PosCashRegisterRemoteDataSource::getCashRegisterStatus() const
{
    const JsonResult result = co_await PosApiService::getCashRegisterStatus();
    co_return readStatus(result);
}

QCoro::Task<Result<PosCashRegisterModel>> PosCashRegisterRemoteDataSource::getRegisterState() const
{
    const JsonResult result = co_await PosApiService::getCashRegisterStatus();
    // Must come before readStatus, which turns a reply without a register into a failure. `data`
    // of {"is_open": false} yields a closed register here, while {"is_open": true} without a
    // `register` goes on to readStatus and fails there. The success test comes first because
    // value() is meant for a successful result.
    if (result.isSuccess() && tellsNoneOpen(result.value()))
        co_return PosCashRegisterModel{};
    co_return readStatus(result);
}

QCoro::Task<MessageResult<PosCashRegisterModel>> PosCashRegisterRemoteDataSource::openCashRegister(kit::Json body) const
{
    const JsonResult result = co_await PosApiService::openCashRegister(std::move(body));
    // The reply's `data` is read as the register directly, not from a nested `register` as in the
    // status reply.
    co_return readWithMessage<PosCashRegisterModel>(result, {QStringLiteral("msg"), QStringLiteral("message")}, true,
                                                    [](const kit::Json &data) { return record<PosCashRegisterModel>(object(data)); });
}

QCoro::Task<MessageResult<PosCashRegisterModel>> PosCashRegisterRemoteDataSource::closeCashRegister(kit::Json body) const
{
    const JsonResult result = co_await PosApiService::closeCashRegister(std::move(body));
    co_return readWithMessage<PosCashRegisterModel>(result, {QStringLiteral("msg"), QStringLiteral("message")}, true,
                                                    [](const kit::Json &data) { return record<PosCashRegisterModel>(object(data)); });
}

QCoro::Task<Result<PosShiftDetailsModel>> PosCashRegisterRemoteDataSource::getShiftDetails() const
{
    const JsonResult result = co_await PosApiService::getShiftDetails();
    // FlagOnly demands `success` true; the `status` "success" that readStatus also accepts is not
    // enough here.
    co_return read<PosShiftDetailsModel>(
        result, {lcCashRegisterRemote, QStringLiteral("Error parsing shift details: "), Test::FlagOnly, true},
        [](const kit::Json &data) { return record<PosShiftDetailsModel>(object(data)); });
}

QCoro::Task<Result<PosRegisterShift>> PosCashRegisterRemoteDataSource::getRegisterShift() const
{
    const JsonResult result = co_await PosApiService::getShiftDetails();
    co_return read<PosRegisterShift>(
        result, {lcCashRegisterRemote, QStringLiteral("Error parsing shift details: "), Test::FlagOnly, true}, [](const kit::Json &data) {
            const kit::Json &shift = object(data);
            // The report is read from the same object, and the register starts out unknown.
            PosRegisterShift shown{std::nullopt, record<PosShiftDetailsModel>(shift)};
            const auto id = shift.find("register_id");
            // Only a JSON integer is taken: 12 gives register 12, while "12" or 12.0 leaves
            // `registerId` empty and the report is still returned. Callers have to allow for a
            // report without a register.
            if (id != shift.end() && id->is_number_integer())
                shown.registerId = id->get<qint64>();
            return shown;
        });
}
