/*
 * Builds server addresses by plain text joining and tests addresses by parsing them as a URL.
 */
#include "app/core/functions/server_url.h"

#include <QUrl>

namespace server_url {

QString join(const QString &pathOrUrl, const QString &base)
{
    if (pathOrUrl.startsWith(QLatin1String("http")) || base.isEmpty())
        return pathOrUrl;
    const bool baseSlash = base.endsWith(QLatin1Char('/'));
    const bool pathSlash = pathOrUrl.startsWith(QLatin1Char('/'));
    if (baseSlash && pathSlash)
        return base + pathOrUrl.mid(1);
    if (baseSlash || pathSlash)
        return base + pathOrUrl;
    return base + QLatin1Char('/') + pathOrUrl;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace server_url
