#pragma once
// Addresses of files on the business server.
#include <QString>

namespace server_url {

// A path on the server joined to `base` with exactly one "/" between them; an address that
// starts with "http" as it is; the path unchanged when `base` is empty.
QString join(const QString &pathOrUrl, const QString &base);
// Whether the address may be fetched from the network: http or https with a host.
bool isWebAddress(const QString &address);

} // namespace server_url
