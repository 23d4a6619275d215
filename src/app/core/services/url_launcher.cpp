/*
 * Decides whether a link can be opened elsewhere and hands it to the desktop. openOrTell() is the
 * full path: it checks the link, asks canLaunch(), which answers for web schemes itself and passes
 * others to schemeHandler(), then calls launch(), and shows an error snackbar if one of these says
 * no. Nothing is remembered between calls, so a newly installed handler counts from the next one.
 */
#include "app/core/services/url_launcher.h"

#include "app/core/functions/user_feedback.h"
#include "kit/log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>

namespace {
Q_LOGGING_CATEGORY(lcLauncher, "qalvorin.core.launcher")

// How long the desktop may take to name a handler.
constexpr int kQueryTimeoutMs = 3000;
} // namespace

QString UrlLauncher::schemeHandler(const QString &scheme)
{
    // A scheme is letters, digits and "+-." after a letter; anything else names no handler.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    if (!valid.match(scheme).hasMatch())
        return {};
#if defined(Q_OS_LINUX)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme.toLower()});
    // Blocks the calling thread for up to 3 seconds. A tool that cannot be started also ends here,
    // as no handler.
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        // Gives the killed process a moment to end before `query` is destroyed.
        query.waitForFinished(100);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
#else
    // Other desktops answer when the link is opened.
    return scheme;
#endif
}

bool UrlLauncher::canLaunch(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    return !schemeHandler(scheme).isEmpty();
}

bool UrlLauncher::launch(const QUrl &url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        KIT_LOG(lcLauncher, QStringLiteral("⚠️ The desktop did not open a link of the scheme ") + url.scheme());
    return opened;
}

bool UrlLauncher::openOrTell(UrlLauncher *launcher, const QUrl &url, const QString &reason)
{
    // The order matters: a null launcher is ruled out before it is used, and launch() runs only
    // after the checks have passed.
    if (launcher && url.isValid() && (url.isLocalFile() || launcher->canLaunch(url)) && launcher->launch(url))
        return true;
    feedback::errorSnackbar(QStringLiteral("error"), reason);
    return false;
}
