/*
 * Shared readers and writers that the POS models use to take values out of loosely typed JSON.
 * Lookups return references and answer a missing key with one shared null, so they can be chained
 * without checks. On top of them sit lenient readers, which give none or a fallback, and strict
 * ones, which throw ReadError through readFailure when the kind is wrong. Call the strict ones
 * where that exception is caught, as the models do through guardRead.
 */
#include "app/data/models/pos/pos_json.h"

#include "kit/clock.h"
#include "kit/typed_number.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pos {

namespace {

const Json &nullJson()
{
    // at() and firstSet() return references, so their null must outlive the call; one constant
    // static serves them all.
    static const Json null;
    return null;
}

std::string describe(const Json &value) { return value.type_name(); }

} // namespace

// Never returns. The strict readers rely on this: they go on to use the value right after the
// check without an else.
void readFailure(const std::string &what) { throw ReadError(what); }

void nestedFailure(std::string_view key, const QString &error)
{
    // Puts the outer key before the inner message, so "payment" and "id: integer out of range"
    // become "payment: id: integer out of range".
    std::string what(key);
    what += ": ";
    what += error.toStdString();
    readFailure(what);
}

std::string indexedKey(std::string_view key, std::size_t index)
{
    // For "lines" and index 2 this gives "lines[2]".
    std::string out(key);
    out += '[';
    out += std::to_string(index);
    out += ']';
    return out;
}

void requireObject(const Json &element, std::string_view where)
{
    // Null fails too, unlike in objectOrNull.
    if (!element.is_object())
        readFailure(std::string(where) + ": expected an object, got " + describe(element));
}

// ---- looking values up ----------------------------------------------------------------

const Json &at(const Json &object, std::string_view key)
{
    // A value that is not an object acts like an empty one, so at(at(x, "a"), "b") is null when
    // "a" is missing or a list.
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

bool has(const Json &object, std::string_view key)
{
    // True for a key whose value is null, which at() cannot tell from a missing key.
    return object.is_object() && object.find(key) != object.end();
}

const Json &firstSet(const Json &object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json &value = at(object, key);
        // Only null is passed over; 0, an empty text and an empty list all end the search.
        if (!value.is_null())
            return value;
    }
    return nullJson();
}

// ---- texts ------------------------------------------------------------------------------

QString textForm(const Json &value) { return kit::jsonToText(value); }

std::optional<QString> text(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return textForm(value);
}

QString textOr(const Json &value, const QString &fallback)
{
    return value.is_null() ? fallback : textForm(value);
}

std::optional<QString> strictText(const Json &value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    // Null has already been answered with none, so this rejects numbers, flags, lists and objects
    // that text() would convert.
    if (!value.is_string())
        readFailure(std::string(key) + ": expected a text, got " + describe(value));
    return QString::fromStdString(value.get_ref<const std::string &>());
}

QString strictTextOr(const Json &value, std::string_view key, const QString &fallback)
{
    return strictText(value, key).value_or(fallback);
}

// ---- integers ---------------------------------------------------------------------------

std::optional<qint64> parseInteger(const QString &text) { return kit::plainInteger(text); }

namespace {

// The integer of an integer JSON value, none when it does not fit a qint64.
std::optional<qint64> integerValue(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Values above 9223372036854775807 would turn negative in the cast, so they give none.
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    return value.get<qint64>();
}

} // namespace

std::optional<qint64> integerOrNone(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    // Integers are read directly; texts and fractional numbers go through the text parser below.
    if (value.is_number_integer())
        return integerValue(value);
    return parseInteger(textForm(value));
}

qint64 integer(const Json &value, qint64 fallback) { return integerOrNone(value).value_or(fallback); }

// Accepts both a bare id and an object that holds it: 5 and {"id": 5} give 5.
std::optional<qint64> namedId(const Json &value) { return integerOrNone(value.is_object() ? at(value, "id") : value); }

qint64 truncatedInteger(const Json &value)
{
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The limit lies just below 2^63, about 9.22e18; converting a double beyond the qint64
        // range is undefined, and so is converting NaN or an infinity.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        // Cuts towards zero: 3.7 gives 3 and -3.7 gives -3.
        return qint64(std::trunc(d));
    }
    return integer(value, 0);
}

std::optional<qint64> strictInteger(const Json &value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    // A number with a fraction part in its JSON form fails even when it is whole, such as 3.0; the
    // added "(floating)" explains a message that would otherwise say it got a number.
    if (!value.is_number_integer())
        readFailure(std::string(key) + ": expected an integer, got " + describe(value)
                    + (value.is_number_float() ? " (floating)" : ""));
    const std::optional<qint64> result = integerValue(value);
    // Too large an integer is an error here, where integerOrNone gives none.
    if (!result)
        readFailure(std::string(key) + ": integer out of range");
    return result;
}

// ---- decimal numbers --------------------------------------------------------------------

namespace {

// The decimal grammar alone: the value may be an infinity when the exponent is out of range.
std::optional<double> decimalText(const QString &text)
{
    const QString t = text.trimmed();
    if (!kit::isPlainNumber(t))
        return std::nullopt;
    // The C notation whatever the process locale; too large a number gives an infinity.
    return QLocale::c().toDouble(t);
}

} // namespace

std::optional<double> parseDecimal(const QString &text)
{
    const std::optional<double> value = decimalText(text);
    // Drops the infinity that decimalText may return for a number too large for a double.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The bound itself is still usable, on both sides of zero; NaN and infinities are not.
bool isUsableAmount(double value) { return std::isfinite(value) && std::fabs(value) <= kAmountBound; }

std::optional<double> numberOrNone(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    const std::optional<double> read = value.is_number() ? std::optional<double>(value.get<double>()) : parseDecimal(textForm(value));
    // Amounts beyond the bound count as unreadable, whether they came as a number or as text.
    if (!read || !isUsableAmount(*read))
        return std::nullopt;
    return read;
}

// The result 0 can mean a real zero or no usable value; numberOrNone keeps them apart.
double number(const Json &value) { return numberOrNone(value).value_or(0.0); }

std::optional<double> strictNumber(const Json &value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        readFailure(std::string(key) + ": expected a number, got " + describe(value));
    const double read = value.get<double>();
    // A wrong kind throws, but a number outside the bound just gives none.
    if (!isUsableAmount(read))
        return std::nullopt;
    return read;
}

double firstNumber(const Json &object, std::initializer_list<std::string_view> keys)
{
    // Unlike firstSet, an unreadable value is passed over as well: for keys a and b, {"a": "x",
    // "b": 4} gives 4. A readable 0 ends the search.
    for (std::string_view key : keys)
        if (const std::optional<double> v = numberOrNone(at(object, key)))
            return *v;
    return 0.0;
}

// ---- flags ------------------------------------------------------------------------------

bool flagOne(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Compared as a double, so 1 and 1.0 are both true; texts are false.
    return value.is_number() && value.get<double>() == 1.0;
}

bool flagTrueOnly(const Json &value) { return value.is_boolean() && value.get<bool>(); }

bool flagTextOne(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Takes the text "1" and the integer 1, but not the text "true".
    return textForm(value) == QLatin1String("1");
}

bool flagTextTrue(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_null())
        return false;
    const QString t = textForm(value).toLower();
    return t == QLatin1String("1") || t == QLatin1String("true");
}

bool flagLoose(const Json &value)
{
    // Numbers are compared by value before the text rule, so 1.0 is true however its text form is
    // written.
    if (value.is_number())
        return value.get<double>() == 1.0;
    return flagTextTrue(value);
}

// ---- dates ------------------------------------------------------------------------------

std::optional<QDateTime> parseDateTime(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the hour, minute, second and fraction, 8 the zone. Time
    // parts can be left off from the right, and a zone needs at least an hour before it.
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d\\d)-(\\d\\d)"
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        " ?(Z|z|[+-]\\d\\d(?::?\\d\\d)?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Rejects days the calendar lacks, such as 2023-02-30, which the pattern lets through.
    if (!date.isValid())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (m.hasCaptured(4)) {
        hour = m.captured(4).toInt();
        minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
        second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        // Padding and cutting to three digits gives milliseconds: "5" becomes 500 and "123456"
        // becomes 123, without rounding.
        if (m.hasCaptured(7))
            ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    }
    // 24:00:00 is the end of the day; anything else above the clock's range is no time.
    bool endOfDay = false;
    // QTime has no hour 24, so it is read as 0 and the day is added at the end: 2024-12-31 24:00
    // gives 2025-01-01 00:00.
    if (hour == 24 && minute == 0 && second == 0 && ms == 0) {
        hour = 0;
        endOfDay = true;
    }
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    QDateTime result;
    // Without a zone the text is taken as local time; with one the result is in UTC.
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
            // "+05:30" becomes "0530", so 5 hours and 30 minutes, 19800 seconds.
            const QString digits = zone.mid(1).remove(QLatin1Char(':'));
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
            offsetSeconds = (hours * 3600 + minutes * 60) * (zone[0] == QLatin1Char('-') ? -1 : 1);
        }
        // The offset is subtracted to reach UTC: 10:00 at +05:30 is 04:30.
        result = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    }
    if (endOfDay)
        result = result.addDays(1);
    return result;
}

std::optional<QDateTime> dateTime(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return parseDateTime(textForm(value));
}

// Qt adds a Z for a UTC value but no offset for a local one, so parseDateTime reads each back in
// the same kind of time.
QString isoText(const QDateTime &value) { return value.toString(Qt::ISODateWithMs); }

QDateTime now() { return kit::Clock::instance().now(); }

QString dateTimeText(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// ---- receipts -----------------------------------------------------------------------------

std::optional<QString> qrPayload(const Json &json)
{
    // The two direct keys win; the nested document is looked at, and its kind checked, just when
    // both are null or missing. A document that is neither an object nor null throws.
    const Json &direct = firstSet(json, {"qr_code", "zatca_qr"});
    if (!direct.is_null())
        return textForm(direct);
    const Json &document = objectOrNull(at(json, "zatca_document"), "zatca_document");
    return text(at(document, "qr_code"));
}

// ---- structure --------------------------------------------------------------------------

const Json &objectOrNull(const Json &value, std::string_view key)
{
    // Returns the argument itself, so the result is valid only as long as the value passed in.
    if (!value.is_null() && !value.is_object())
        readFailure(std::string(key) + ": expected an object, got " + describe(value));
    return value;
}

const Json &listOrNull(const Json &value, std::string_view key)
{
    if (!value.is_null() && !value.is_array())
        readFailure(std::string(key) + ": expected a list, got " + describe(value));
    return value;
}

// ---- writing ----------------------------------------------------------------------------

Json toJson(const QString &value) { return value.toStdString(); }

Json toJson(const std::optional<QString> &value)
{
    // None becomes null, so a caller that assigns the result keeps the key in its object.
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json toJson(const std::optional<qint64> &value) { return value ? Json(*value) : Json(nullptr); }

Json toJson(const std::optional<double> &value) { return value ? Json(*value) : Json(nullptr); }

Json toJson(const std::optional<QDateTime> &value)
{
    return value ? Json(isoText(*value).toStdString()) : Json(nullptr);
}

} // namespace pos
