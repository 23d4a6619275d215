#pragma once
// Reading and writing rules shared by the POS records. The records differ in how lenient
// they are (which values count as true, whether "12" is an integer, whether 5.0 is one), so
// each rule has its own name here and every record calls the rule its fields need.
//
// Inside a reader the rules that can fail throw pos::ReadError; every public fromJson runs
// its body through pos::guardRead, so callers only ever see an empty optional and the
// error text, never an exception.
#include "kit/json.h"
#include "kit/typed_number.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pos {

using kit::Json;

class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void readFailure(const std::string &what);
// "key: error" of a nested record that failed.
[[noreturn]] void nestedFailure(std::string_view key, const QString &error);
// "key[index]", the place of a list element in error texts.
std::string indexedKey(std::string_view key, std::size_t index);
// Fails unless `element` is an object.
void requireObject(const Json &element, std::string_view where);

// ---- looking values up ----------------------------------------------------------------

// The value under `key`; a shared null when the key is absent or `object` is no object.
const Json &at(const Json &object, std::string_view key);
// Whether `object` has `key` (a null value counts as present).
bool has(const Json &object, std::string_view key);
// The value of the first key whose value is not null; null when there is none.
const Json &firstSet(const Json &object, std::initializer_list<std::string_view> keys);

// ---- texts ------------------------------------------------------------------------------

// The text form of a value: a text as it is, anything else as its JSON text (5 -> "5").
QString textForm(const Json &value);
// Text form, none for null.
std::optional<QString> text(const Json &value);
// Text form, `fallback` for null.
QString textOr(const Json &value, const QString &fallback);
// A text or null; any other value fails the reading.
std::optional<QString> strictText(const Json &value, std::string_view key);
QString strictTextOr(const Json &value, std::string_view key, const QString &fallback);

// ---- integers ---------------------------------------------------------------------------

// A whole number in text, blanks around allowed ("12", " -3 "); none for "12.0" or "abc".
std::optional<qint64> parseInteger(const QString &text);
// An integer as it is; any other value's text parsed as a whole number, so 5.0 and "5.0"
// give `fallback`, and so do null and an unparsable text.
qint64 integer(const Json &value, qint64 fallback = 0);
// As integer(), but none for null and for an unparsable text.
std::optional<qint64> integerOrNone(const Json &value);
// Null gives 0, an integer as it is, a floating number truncated towards zero, anything
// else its text parsed as a whole number (0 when that fails).
qint64 truncatedInteger(const Json &value);
// An integer or null (none); any other value fails the reading.
std::optional<qint64> strictInteger(const Json &value, std::string_view key);
// The user or place a record names by its id (`created_by`, `location_id`, a user's record): the
// id written as a whole number, as a whole number in text, or as an object holding such an `id`;
// none when it names none (null) or nothing that reads as an id ("abc", 5.5, an object without
// an id). Servers write it in any of these shapes, and one server need not write it alike in
// every record.
std::optional<qint64> namedId(const Json &value);

// ---- decimal numbers --------------------------------------------------------------------

// No amount, quantity or rate of a shop comes near this; a number beyond it is a fault (a
// mistyped exponent, a corrupt reply) and is not taken as a value. The same bound as typed
// numbers have.
inline constexpr double kAmountBound = kit::kTypedNumberBound;

// A finite decimal number in text ("12.5", "1e3", " 7 "); none for "1,250.00", "abc",
// "NaN", "Infinity", "inf" and a number too large for a double ("1e999").
std::optional<double> parseDecimal(const QString &text);
// A typed amount (price, quantity, discount, payment), read by the application's one reader
// of typed numbers (kit::typedNumber): none for blank text and for anything it refuses.
inline std::optional<double> typedAmount(const QString &text) { return kit::typedNumber(text); }
// Whether a number lies within kAmountBound either way (NaN and infinities do not).
bool isUsableAmount(double value);
// Null gives 0, a number as a double, anything else its text parsed (0 when that fails).
double number(const Json &value);
// The one reader of numbers in replies: as number(), but none for null and for an unparsable
// text; a number beyond kAmountBound counts as unparsable.
std::optional<double> numberOrNone(const Json &value);
// A number or null (none); any other value fails the reading. A number beyond kAmountBound
// is none, so the field takes its default.
std::optional<double> strictNumber(const Json &value, std::string_view key);
// The first of the keys whose numberOrNone() gives a value; 0 when none does.
double firstNumber(const Json &object, std::initializer_list<std::string_view> keys);

// ---- flags ------------------------------------------------------------------------------

// True for the boolean true and the number 1 (1.0 too); "1", "true", 0 and null are false.
bool flagOne(const Json &value);
// True only for the boolean true.
bool flagTrueOnly(const Json &value);
// A boolean as it is; anything else true when its text is exactly "1" (so 1 yes, 1.0 no).
bool flagTextOne(const Json &value);
// A boolean as it is; anything else true when its text in lower case is "1" or "true".
bool flagTextTrue(const Json &value);
// A boolean as it is; a number true when it equals 1; anything else as flagTextTrue().
bool flagLoose(const Json &value);

// ---- dates ------------------------------------------------------------------------------

// ISO-8601: a date alone, or date and time joined by "T" or a blank, with optional seconds,
// fraction of a second and zone ("Z", "+03:00", "+0300", "+03"). A zone gives UTC time,
// no zone local time. None when the text does not parse.
std::optional<QDateTime> parseDateTime(const QString &text);
// The value's text parsed as above; none for null.
std::optional<QDateTime> dateTime(const Json &value);
// ISO-8601 text with milliseconds ("2024-03-05T10:00:00.000", "...Z" for UTC).
QString isoText(const QDateTime &value);
// The current local time of the process clock.
QDateTime now();
// A moment as the point of sale's screens show it: "yyyy-MM-dd HH:mm".
QString dateTimeText(const QDateTime &value);

// ---- receipts -----------------------------------------------------------------------------

// The QR payload a sale or receipt carries: `qr_code`, else `zatca_qr`, else `qr_code` inside
// the object `zatca_document`, in its text form; none when all are absent. A `zatca_document`
// that is neither an object nor null fails the reading.
std::optional<QString> qrPayload(const Json &json);

// ---- structure --------------------------------------------------------------------------

// An object or null; any other value fails the reading. Gives the value back.
const Json &objectOrNull(const Json &value, std::string_view key);
// A list or null; any other value fails the reading. Gives the value back.
const Json &listOrNull(const Json &value, std::string_view key);

// Reads a nested record with its own reader, failing the outer reading when it fails.
template <class T>
T nested(const Json &value, std::string_view key)
{
    QString error;
    std::optional<T> record = T::fromJson(value, &error);
    if (!record)
        nestedFailure(key, error);
    return std::move(*record);
}

// A nested record that may be absent: none for null, the record for an object, a failed
// reading for anything else.
template <class T>
std::optional<T> nestedOrNone(const Json &value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    objectOrNull(value, key);
    return nested<T>(value, key);
}

// A list of objects: empty for null; a non-list or an element that is not an object fails
// the reading. Each element goes through `read(element, indexedKey)` in list order.
template <class T, class Read>
QList<T> objectList(const Json &value, std::string_view key, Read &&read)
{
    QList<T> out;
    listOrNull(value, key);
    if (value.is_null())
        return out;
    out.reserve(qsizetype(value.size()));
    std::size_t index = 0;
    for (const Json &element : value) {
        const std::string where = indexedKey(key, index++);
        requireObject(element, where);
        out.push_back(read(element, where));
    }
    return out;
}

// The common case of objectList: each element read by T::fromJson.
template <class T>
QList<T> recordList(const Json &value, std::string_view key)
{
    return objectList<T>(value, key, [](const Json &element, const std::string &where) {
        return nested<T>(element, where);
    });
}

// Runs a reader body. The JSON must be an object; a ReadError or any other exception
// thrown inside becomes an empty optional, with its text in *error when given.
template <class T, class Body>
std::optional<T> guardRead(const Json &json, QString *error, Body &&body)
{
    try {
        if (!json.is_object())
            readFailure(std::string("expected an object, got ") + json.type_name());
        return std::optional<T>(body());
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// ---- writing ----------------------------------------------------------------------------

Json toJson(const QString &value);
Json toJson(const std::optional<QString> &value);
Json toJson(const std::optional<qint64> &value);
Json toJson(const std::optional<double> &value);
// A date-time as ISO text, or null.
Json toJson(const std::optional<QDateTime> &value);

// The JSON list of each record's toJson().
template <class T>
Json listToJson(const QList<T> &records)
{
    Json out = Json::array();
    for (const T &record : records)
        out.push_back(record.toJson());
    return out;
}

} // namespace pos
