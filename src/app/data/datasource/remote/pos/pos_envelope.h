#pragma once
// How the POS data sources read a server reply: the envelope tests, the list shapes, the
// guarded reading that turns a reader's error into a failure, and the two operations whose
// failure side is a message for the cashier. Every POS data source reads through these.
#include "app/core/class/reply_fields.h"
#include "app/core/class/request_result.h"
#include "kit/json.h"
#include "kit/log.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace PosEnvelope {

inline const QString kUnknownServerError = QStringLiteral("Unknown error from server");
inline const QString kConnectFailure = QStringLiteral("Failed to connect to server");

// A reply or a value that cannot be read as the record it should become.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// ---- Envelope tests -----------------------------------------------------------------------

// `data` is present and not null.
bool hasData(const kit::Json &reply);
// `success` is JSON true (not 1, not "true").
bool successIsTrue(const kit::Json &reply);
// `success` is JSON true or the number 1 (the discount endpoints).
bool successIsTrueOrOne(const kit::Json &reply);
// The standard test: `status` "success" or `success` true, and `data` present.
bool passes(const kit::Json &reply);
// Only `success` true counts, with `data` present.
bool passesFlagOnly(const kit::Json &reply);
// `status` "success" or `success` true; `data` not required.
bool passesWithoutData(const kit::Json &reply);

enum class Test {
    Standard,    // passes()
    FlagOnly,    // passesFlagOnly()
    WithoutData, // passesWithoutData()
};
bool passes(const kit::Json &reply, Test test);

// ---- Shapes ----------------------------------------------------------------------------

// `value` itself, which must be a text-keyed map.
const kit::Json &object(const kit::Json &value, const char *what = "data");
// The list of a payload: the payload when it is a list, its inner `data` when it is a map
// holding that key (the paginated form; whatever the inner value is), else nullptr.
const kit::Json *pageList(const kit::Json &payload);
// The text of an error caught while reading.
inline QString describe(const std::exception_ptr &error) { return kit::describeException(error); }

// Reads every element of `list` with `read`, in order; one element that is not a map, or
// that the reader refuses, fails the whole list.
template <class T, class Read>
QList<T> readList(const kit::Json &list, Read read)
{
    if (!list.is_array())
        throw ReadError("expected a list but got " + std::string(list.type_name()));
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (const kit::Json &element : list)
        out.append(read(object(element, "list element")));
    return out;
}

// A record read by its own reader (`T::fromJson(json, &error)`); a refusal is a ReadError
// carrying the reader's text.
template <class T>
T record(const kit::Json &json)
{
    QString error;
    std::optional<T> read = T::fromJson(json, &error);
    if (!read)
        throw ReadError(kit::toStd(error));
    return std::move(*read);
}

// Every element of a list read by the record's reader (strict, see readList).
template <class T>
QList<T> records(const kit::Json &list)
{
    return readList<T>(list, [](const kit::Json &element) { return record<T>(element); });
}

// "true" or "false".
inline QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// The text form of `reply[key]`, "null" when absent.
QString fieldText(const kit::Json &reply, const char *key);

// ---- Guarded reading ------------------------------------------------------------------

// Runs `build` (returning a Result<T> or a T); an error inside it writes `errorText`
// followed by the error under `channel` and gives `onError`.
template <class T, class Build>
Result<T> guarded(kit::Channel channel, const QString &errorText, Build &&build,
                  StatusRequest onError = StatusRequest::failure)
{
    try {
        return Result<T>(build());
    } catch (...) {
        KIT_LOG(channel, errorText + describe(std::current_exception()));
        return fail(onError);
    }
}

// "Invalid response structure: " followed by the reply, under `channel`.
void logInvalid(kit::Channel channel, const kit::Json &reply, const QString &prefix = QStringLiteral("Invalid response structure: "));

// The standard reading: a failure passes through; a reply that fails `test` gives failure
// (after the invalid-structure line unless `silent`); otherwise `build(data)` gives the
// value, an error inside it giving failure after `parseError` + the error. For a request
// that changes something (`changing`), a reply that passes the test but cannot be read is an
// unknown outcome: the server said it did what was asked, and what it made cannot be seen.
struct Reading {
    kit::Channel channel;
    QString parseError;
    Test test = Test::Standard;
    bool silent = false;
    QString invalidPrefix = QStringLiteral("Invalid response structure: ");
    bool changing = false;
};

template <class T, class Build>
Result<T> read(const JsonResult &result, const Reading &how, Build &&build)
{
    if (result.isFailure())
        return result.failureSide();
    const kit::Json &reply = result.value();
    if (!passes(reply, how.test)) {
        if (!how.silent)
            logInvalid(how.channel, reply, how.invalidPrefix);
        return fail(StatusRequest::failure);
    }
    Result<T> built = guarded<T>(how.channel, how.parseError, [&] { return build(reply.contains("data") ? reply["data"] : kit::Json()); });
    if (how.changing && built.isFailure())
        return failUnanswered(built.failure());
    return built;
}

// ---- Message-text failure side ----------------------------------------------------------

// A request result whose failure side is a text for the cashier.
template <class T>
class MessageResult
{
public:
    // An empty result stands for "nothing happened yet".
    MessageResult() = default;
    static MessageResult failure(QString message) { return MessageResult(std::in_place_index<0>, std::move(message)); }
    // The request went out and no answer came back: the server may have carried it out.
    static MessageResult unanswered(QString message)
    {
        MessageResult result = failure(std::move(message));
        result.m_outcomeUnknown = true;
        return result;
    }
    MessageResult(T value) : m_value(std::in_place_index<1>, std::move(value)) {}

    bool isFailure() const { return m_value.index() == 0; }
    bool isSuccess() const { return m_value.index() == 1; }
    bool outcomeUnknown() const { return isFailure() && m_outcomeUnknown; }
    QString message() const { return isFailure() ? std::get<0>(m_value) : QString(); }
    const T &value() const & { return std::get<1>(m_value); }
    T &&value() && { return std::get<1>(std::move(m_value)); }

private:
    template <std::size_t I, class V>
    MessageResult(std::in_place_index_t<I> index, V &&v) : m_value(index, std::forward<V>(v)) {}
    std::variant<QString, T> m_value;
    bool m_outcomeUnknown = false;
};

// The server's explanation of a refusal: the first of `keys` present (not null) in the
// reply, turned into text; "Unknown error from server" when none is. With `textOnly` a
// value that is not text is a reading error.
QString refusalMessage(const kit::Json &reply, const QStringList &keys, bool textOnly);

// Any failure status gives "Failed to connect to server", marked as unanswered where the
// request may have been carried out; a reply that passes the standard
// test gives `build(data)`; a refusal gives refusalMessage(); an error while reading gives
// the error's own description, marked as unanswered when the reply said the server did
// what was asked (what it made cannot be read, so what became of it is unknown). No line
// is written.
template <class T, class Build>
MessageResult<T> readWithMessage(const JsonResult &result, const QStringList &messageKeys, bool textOnly, Build &&build)
{
    if (result.isFailure())
        return result.outcomeUnknown() ? MessageResult<T>::unanswered(kConnectFailure) : MessageResult<T>::failure(kConnectFailure);
    const kit::Json &reply = result.value();
    const bool done = passes(reply);
    try {
        if (done)
            return MessageResult<T>(build(reply["data"]));
        return MessageResult<T>::failure(refusalMessage(reply, messageKeys, textOnly));
    } catch (...) {
        const QString why = describe(std::current_exception());
        return done ? MessageResult<T>::unanswered(why) : MessageResult<T>::failure(why);
    }
}

} // namespace PosEnvelope
