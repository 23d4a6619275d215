#pragma once
// The one JSON type of the program. ordered_json keeps the order of keys and tells an
// integer ("5") from a floating number ("5.0"); readers and request bodies rely on both.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <nlohmann/json.hpp>

namespace kit {

using Json = nlohmann::ordered_json;

// How deep arrays and objects may nest in parsed text: far above any real reply, and low
// enough that copying, comparing or writing out a value never exhausts the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses UTF-8 JSON text; nullopt when the text is not JSON or nests deeper than
// kMaxJsonDepth.
std::optional<Json> parseJson(const QByteArray &text);
// Compact UTF-8 text of a value.
QByteArray dumpJson(const Json &value);
QString dumpJsonText(const Json &value);

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// Text form of any JSON value: strings as they are, everything else as JSON text.
QString jsonToText(const Json &value);
// Keys of an object, in order; empty for anything else.
QStringList jsonKeys(const Json &value);
// A JSON type name for log lines ("object", "array", "string", "number", "boolean", "null").
QString jsonTypeName(const Json &value);

// Conversions between JSON and QVariant for the QML side.
QVariant jsonToVariant(const Json &value);
Json variantToJson(const QVariant &value);

} // namespace kit
