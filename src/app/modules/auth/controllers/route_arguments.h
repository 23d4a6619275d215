#pragma once
// Reading a text argument of a route: none when the arguments are missing or lack the key.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

inline std::optional<QString> routeArgument(const QVariant &arguments, const QString &key)
{
    const QVariantMap map = arguments.toMap();
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull())
        return std::nullopt;
    return it->toString();
}
