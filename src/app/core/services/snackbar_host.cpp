/*
 * Keeps the one snackbar on screen and tells the view when it changes. Showing replaces the
 * content, raises the serial and starts the hide timer; the timeout and an explicit removal both
 * end in removeCurrentSnackBar. Mounting publishes the host through a global guarded pointer,
 * which turns null by itself when the host is destroyed.
 */
#include "app/core/services/snackbar_host.h"

#include "app/core/services/notice_window.h"

QPointer<SnackbarHost> rootMessengerKey;

QString snackbarTypeText(SnackbarType type)
{
    switch (type) {
    case SnackbarType::success: return QStringLiteral("SnackbarType.success");
    case SnackbarType::error: return QStringLiteral("SnackbarType.error");
    case SnackbarType::warning: return QStringLiteral("SnackbarType.warning");
    case SnackbarType::info: return QStringLiteral("SnackbarType.info");
    }
    return {};
}

QColor snackbarTypeColor(SnackbarType type)
{
    switch (type) {
    case SnackbarType::success: return QColor(0x00, 0xBF, 0xA5);
    case SnackbarType::error: return QColor(0xF4, 0x43, 0x36);
    case SnackbarType::warning: return QColor(0xFF, 0xC1, 0x07);
    case SnackbarType::info: return QColor(0x21, 0x96, 0xF3);
    }
    return {};
}

QVariantMap SnackbarContent::toVariant() const
{
    // Indexed by the enum value, so the order must follow SnackbarType.
    static const char *const typeNames[] = {"success", "error", "warning", "info"};
    return {
        {QStringLiteral("style"), style == Style::card ? QStringLiteral("card") : QStringLiteral("plain")},
        {QStringLiteral("type"), QString::fromLatin1(typeNames[int(type)])},
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
        {QStringLiteral("color"), color.isValid() ? color.name(QColor::HexArgb) : QString()},
        {QStringLiteral("durationMs"), durationMs},
    };
}

SnackbarHost::SnackbarHost(QObject *parent) : QObject(parent)
{
    connect(&m_hideTimer, &kit::Timer::timeout, this, &SnackbarHost::removeCurrentSnackBar);
}

SnackbarHost::~SnackbarHost() = default;

void SnackbarHost::mount()
{
    // The host mounted last wins. The pointer is set before NoticeWindow hears of it, so it is
    // already current then.
    rootMessengerKey = this;
    NoticeWindow::hostMounted();
}

void SnackbarHost::removeCurrentSnackBar()
{
    // Stopped even when nothing is shown, so no old timeout can take away a later snackbar.
    m_hideTimer.stop();
    if (!m_shown)
        return;
    m_shown.reset();
    Q_EMIT currentChanged();
}

bool SnackbarHost::showSnackBar(const SnackbarContent &content, QString *)
{
    m_shown = content;
    // Raised before the signal, so the view reads new content and new serial together, even when
    // the same text is shown twice.
    ++m_serial;
    m_hideTimer.start(content.durationMs);
    Q_EMIT currentChanged();
    return true;
}

QVariantMap SnackbarHost::current() const { return m_shown ? m_shown->toVariant() : QVariantMap(); }
