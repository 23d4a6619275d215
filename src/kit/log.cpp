#include "kit/log.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <memory>

namespace kit {

namespace {

// Categories must outlive every use, and their names must stay alive with them.
struct CategoryEntry {
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};

const QLoggingCategory &categoryFor(const QString &channel)
{
    static QMutex mutex;
    static QHash<QString, CategoryEntry *> categories;
    QMutexLocker lock(&mutex);
    auto it = categories.constFind(channel);
    if (it != categories.constEnd())
        return *(*it)->category;
    auto *entry = new CategoryEntry;
    entry->name = channel.toUtf8();
    entry->category = std::make_unique<QLoggingCategory>(entry->name.constData(), QtDebugMsg);
    categories.insert(channel, entry);
    return *entry->category;
}

} // namespace

void log(const QString &channel, const QString &message)
{
    const QLoggingCategory &category = categoryFor(channel);
    if (category.isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << message;
}

void log(const QString &channel, const QString &message, const QString &details)
{
    log(channel, message + QStringLiteral(" | ") + details);
}

bool logEnabled(const QString &channel) { return categoryFor(channel).isDebugEnabled(); }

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
    return text.size() > limit ? text.left(limit) + suffix : text;
}

} // namespace kit
