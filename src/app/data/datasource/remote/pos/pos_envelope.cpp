/*
 * Answers two questions about a server reply, whether it counts as a success and where its list
 * sits, and supplies the texts for log lines and refusals. The tests look for a key before reading
 * it, so a reply of the wrong shape fails a test instead of being indexed. The reading templates
 * in the header select a test through `Test` and work on what passes.
 */
#include "app/data/datasource/remote/pos/pos_envelope.h"

#include <QMetaEnum>

namespace PosEnvelope {

bool hasData(const kit::Json &reply)
{
    // An empty list or map still counts as data; `{"data": null}` counts the same as no `data` at
    // all.
    return reply.is_object() && reply.contains("data") && !reply["data"].is_null();
}

bool successIsTrue(const kit::Json &reply)
{
    return reply.is_object() && reply.contains("success") && reply["success"].is_boolean() && reply["success"].get<bool>();
}

bool successIsTrueOrOne(const kit::Json &reply)
{
    if (successIsTrue(reply))
        return true;
    if (!reply.is_object() || !reply.contains("success"))
        return false;
    const kit::Json &flag = reply["success"];
    if (flag.is_number_integer() || flag.is_number_unsigned())
        return flag.get<qint64>() == 1;
    // 1.0 passes here as 1 does above, while the text "1" passes neither way.
    return flag.is_number_float() && flag.get<double>() == 1.0;
}

bool passes(const kit::Json &reply) { return (statusIsSuccess(reply) || successIsTrue(reply)) && hasData(reply); }
bool passesFlagOnly(const kit::Json &reply) { return successIsTrue(reply) && hasData(reply); }
bool passesWithoutData(const kit::Json &reply) { return statusIsSuccess(reply) || successIsTrue(reply); }

bool passes(const kit::Json &reply, Test test)
{
    switch (test) {
    case Test::Standard:
        return passes(reply);
    case Test::FlagOnly:
        return passesFlagOnly(reply);
    case Test::WithoutData:
        return passesWithoutData(reply);
    }
    // Reached only by a value outside the enumerators, which then counts as a refusal.
    return false;
}

const kit::Json &object(const kit::Json &value, const char *what)
{
    if (!value.is_object())
        throw ReadError(std::string("expected a map for ") + what + " but got " + value.type_name());
    // The result is the argument itself, not a copy, so it is valid only while that value lives.
    return value;
}

const kit::Json *pageList(const kit::Json &payload)
{
    if (payload.is_array())
        return &payload;
    // The pointer leads into `payload`, and the caller still has to check that it found a list.
    if (payload.is_object() && payload.contains("data"))
        return &payload["data"];
    return nullptr;
}


QString fieldText(const kit::Json &reply, const char *key)
{
    return reply.is_object() && reply.contains(key) ? kit::jsonToText(reply[key]) : QStringLiteral("null");
}

void logInvalid(kit::Channel channel, const kit::Json &reply, const QString &prefix)
{
    KIT_LOG(channel, prefix + kit::dumpJsonText(reply));
}

QString refusalMessage(const kit::Json &reply, const QStringList &keys, bool textOnly)
{
    for (const QString &key : keys) {
        const std::string k = kit::toStd(key);
        // A null gives way to the next key, so the order of `keys` is their priority.
        if (!reply.contains(k) || reply[k].is_null())
            continue;
        const kit::Json &value = reply[k];
        if (textOnly && !value.is_string())
            throw ReadError("'" + k + "' is " + value.type_name() + ", not text");
        return kit::jsonToText(value);
    }
    return kUnknownServerError;
}

} // namespace PosEnvelope
