#pragma once
// One diagnostic line per event, "channel: message", through Qt's logging categories.
// Callers never pass a token, password or secret; header dumps go through redactedHeaders().
#include <QList>
#include <QPair>
#include <QString>
#include <exception>

namespace kit {

void log(const QString &channel, const QString &message);
// A line with its details: "message | details".
void log(const QString &channel, const QString &message, const QString &details);
// Whether debug lines of `channel` are written; lets callers skip building costly lines.
bool logEnabled(const QString &channel);

using HeaderList = QList<QPair<QString, QString>>;
// "{Name: value, Authorization: ***}" — the authorization value is never written.
QString redactedHeaders(const HeaderList &headers);

// The message of a caught exception, for log lines ("unknown error" for non-standard ones).
QString describeException(const std::exception_ptr &error);

// The text cut to `limit` characters followed by `suffix` when it is longer.
QString cut(const QString &text, int limit, const QString &suffix = QStringLiteral("..."));

} // namespace kit
