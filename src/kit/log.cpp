/*
 * Writes debug lines to Qt logging categories and prepares values for them: header lists,
 * exception messages and shortened texts. The overload with details joins both parts and hands the
 * result to the shorter one, which does the output.
 */
#include "kit/log.h"

#include <QLoggingCategory>

namespace kit {

void writeLine(const QLoggingCategory &category, const QString &message)
{
    // The category is only known at run time, so the logger is built by hand; noquote() keeps Qt
    // from quoting and escaping the text.
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << message;
}

void writeLine(const QLoggingCategory &category, const QString &message, const QString &details)
{
    writeLine(category, message + QStringLiteral(" | ") + details);
}

QString redactedHeaders(const HeaderList &headers)
{
    QStringList parts;
    for (const auto &[name, value] : headers) {
        const bool secret = name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0;
        parts << name + QStringLiteral(": ") + (secret ? QStringLiteral("***") : value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString describeException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString cut(const QString &text, int limit, const QString &suffix)
{
    // The suffix comes on top of the limit: "abcdef" with limit 3 gives "abc...", six characters.
    return text.size() > limit ? text.left(limit) + suffix : text;
}

} // namespace kit
