/*
 * Shares a file on the desktop by opening its folder in the file manager, after putting any
 * accompanying text on the clipboard. A folder that does not open is only logged, so callers see
 * the task finish either way.
 */
#include "app/core/services/share_service.h"

#include "kit/log.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QFileInfo>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcShare, "qalvorin.core.share")
}

QCoro::Task<void> ShareService::shareFile(QString path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        KIT_LOG(lcShare, QStringLiteral("⚠️ No file manager opened the folder of %1").arg(QFileInfo(path).fileName()));
    co_return;
}

QCoro::Task<void> ShareService::shareFileWithText(QString path, QString text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    co_await shareFile(std::move(path));
}
