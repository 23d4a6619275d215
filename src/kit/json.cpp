/*
 * Turns JSON text into values and back, and converts values to and from QVariant. Text passes a
 * nesting check before the parser sees it, so the recursive work done later on a parsed value has
 * a bounded depth. Bad text comes back as nullopt, not as an exception. The two QVariant
 * conversions call themselves for each item of a list or map.
 */
#include "kit/json.h"

#include <QVariantList>
#include <QVariantMap>

namespace kit {

namespace {

// Whether arrays and objects nest deeper than `limit` anywhere in the text (brackets inside
// strings do not count). Malformed text is left to the parser.
bool nestsDeeperThan(const QByteArray &text, int limit)
{
    // Depth counts brackets open at the same time, not brackets in all: with a limit of 1, "[[1]]"
    // is refused at its second bracket, while {"a":1} passes.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and the brackets
            // after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<Json> parseJson(const QByteArray &text)
{
    if (nestsDeeperThan(text, kMaxJsonDepth))
        return std::nullopt;
    // The last argument turns exceptions off: a failed parse gives a discarded value, which is
    // tested next.
    Json value = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

QByteArray dumpJson(const Json &value)
{
    // An indent of -1 writes everything on one line. With the replace handler, bytes that are not
    // valid UTF-8 become the replacement character; the default handler would throw.
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString dumpJsonText(const Json &value) { return QString::fromUtf8(dumpJson(value)); }

QString jsonToText(const Json &value)
{
    // A string loses its quotes here, so the string "5" and the number 5 give the same text.
    if (value.is_string())
        return fromStd(value.get<std::string>());
    return dumpJsonText(value);
}

QStringList jsonKeys(const Json &value)
{
    QStringList keys;
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it)
            keys << fromStd(it.key());
    return keys;
}

QString jsonTypeName(const Json &value)
{
    if (value.is_boolean())
        return QStringLiteral("boolean");
    if (value.is_number())
        return QStringLiteral("number");
    return QString::fromLatin1(value.type_name());
}

QVariant jsonToVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qlonglong>(value.get<qint64>());
    case Json::value_t::number_unsigned:
        // The parser stores integers without a minus sign as unsigned, so 5 arrives here and -5 in
        // the case above. Values beyond the signed 64-bit range keep their exact amount.
        return QVariant::fromValue<qulonglong>(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return fromStd(value.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const auto &item : value)
            list << jsonToVariant(item);
        return list;
    }
    case Json::value_t::object: {
        // QVariantMap sorts by key, so the order of the JSON object is lost: {"b":1,"a":2} is
        // walked as a, b.
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(fromStd(it.key()), jsonToVariant(it.value()));
        return map;
    }
    case Json::value_t::binary:
        break;
    }
    return {};
}

Json variantToJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return toStd(value.toString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QVariant &item : value.toList())
            array.push_back(variantToJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[toStd(it.key())] = variantToJson(it.value());
        return object;
    }
    default:
        break;
    }
    // Other list types, such as a QList<int>, have no case above and are converted item by item
    // here.
    if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString) {
        Json array = Json::array();
        for (const QVariant &item : value.value<QVariantList>())
            array.push_back(variantToJson(item));
        return array;
    }
    // The last resort is the type's own text, such as the ISO form of a QDate; a type without one
    // gives an empty string.
    return toStd(value.toString());
}

} // namespace kit
