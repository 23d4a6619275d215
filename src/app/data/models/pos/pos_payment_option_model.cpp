/*
 * Reads the three kinds of entry in the payment options reply, each through guardRead(), so an
 * entry that is no object gives an empty optional and an error text. Missing names become empty
 * texts instead of failing.
 */
#include "app/data/models/pos/pos_payment_option_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosPaymentOptionModel> PosPaymentOptionModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosPaymentOptionModel>(json, error, [&] {
        PosPaymentOptionModel o;
        o.value = pos::textOr(pos::at(json, "value"), QString());
        o.name = pos::textOr(pos::at(json, "name"), QString());
        return o;
    });
}

std::optional<PosPaymentMethodMetaModel> PosPaymentMethodMetaModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosPaymentMethodMetaModel>(json, error, [&] {
        PosPaymentMethodMetaModel m;
        // Unset and 0 stay distinct here, unlike the account's id below.
        m.id = pos::integerOrNone(pos::at(json, "id"));
        m.name = pos::textOr(pos::at(json, "name"), QString());
        m.category = pos::textOr(pos::at(json, "category"), QString());
        m.accountId = pos::integerOrNone(pos::at(json, "account_id"));
        return m;
    });
}

std::optional<PosAccountOptionModel> PosAccountOptionModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosAccountOptionModel>(json, error, [&] {
        PosAccountOptionModel a;
        // An id that is missing or no whole number becomes 0, so 0 cannot be told from an absent
        // id.
        a.id = pos::integer(pos::at(json, "id"));
        a.name = pos::textOr(pos::at(json, "name"), QString());
        return a;
    });
}
