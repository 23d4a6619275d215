#pragma once
// Diagnostic lines through Qt's logging categories. Every channel is a category declared with
// Q_DECLARE_LOGGING_CATEGORY (or defined file-locally with Q_LOGGING_CATEGORY) and named
// "qalvorin.<area>" or "qalvorin.<area>.<part>", in lower case with "_" between words, so one
// rule switches an area ("qalvorin.crud*=false" silences qalvorin.crud and its parts).
//
//     KIT_LOG(lcApi, QStringLiteral("Sending to ") + url);
//     KIT_LOG(lcApi, QStringLiteral("Response"), QStringLiteral("Status: ") + status);  // "message | details"
//
// A line for a category that is off is never built: the arguments are not evaluated.
// Callers never pass a token, password or secret; header dumps go through redactedHeaders().
#include <QList>
#include <QLoggingCategory>
#include <QPair>
#include <QString>
#include <exception>

#define KIT_LOG(category, ...)                                                                     \
    do {                                                                                           \
        const QLoggingCategory &kitLogCategory = (category)();                                     \
        if (kitLogCategory.isDebugEnabled())                                                       \
            ::kit::writeLine(kitLogCategory, __VA_ARGS__);                                         \
    } while (false)

namespace kit {

// A channel handed to code that logs for its caller (a category function).
using Channel = const QLoggingCategory &(*)();

// Writes one line; use KIT_LOG, which skips building it when the category is off.
void writeLine(const QLoggingCategory &category, const QString &message);
void writeLine(const QLoggingCategory &category, const QString &message, const QString &details);

using HeaderList = QList<QPair<QString, QString>>;
// "{Name: value, Authorization: ***}" — the authorization value is never written.
QString redactedHeaders(const HeaderList &headers);

// The message of a caught exception, for log lines ("unknown error" for non-standard ones).
QString describeException(const std::exception_ptr &error);

// The text cut to `limit` characters followed by `suffix` when it is longer.
QString cut(const QString &text, int limit, const QString &suffix = QStringLiteral("..."));

} // namespace kit
