/*
 * Decides the size, position and state the window opens with, and stores them again for the next
 * start. restoreAndShow() turns the stored value into a client size, centres the framed window and
 * shows it; the first time it becomes visible, a queued fitToScreen() corrects it with the frame
 * then known. Meanwhile remember() follows the size signals and keeps the last normal size in
 * m_lastNormal, which save() writes together with the maximised flag.
 */
#include "app/core/utils/window_placement.h"

#include "kit/key_value_store.h"

#include <QScreen>
#include <QWindow>
#include <cmath>

namespace {

// A positive whole number of pixels, or 0.
int pixels(const kit::Json &value)
{
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        // The range is checked on the wide type, before the narrowing to int.
        return n > 0 && n < 100000 ? int(n) : 0;
    }
    if (value.is_number_float()) {
        const double n = value.get<double>();
        // Infinity and NaN are refused before rounding; 1023.6 becomes 1024, while 0.6 gives 0
        // because the test comes first.
        return std::isfinite(n) && n >= 1 && n < 100000 ? int(std::lround(n)) : 0;
    }
    return 0;
}

} // namespace

QSize WindowPlacement::fittedSize(const kit::Json &stored, const QRect &available, const QMargins &frame)
{
    QSize size = kDefaultSize;
    if (stored.is_object()) {
        const int width = pixels(stored.value("width", kit::Json()));
        const int height = pixels(stored.value("height", kit::Json()));
        // One unusable side discards both, so a stored width is never paired with the default
        // height.
        if (width > 0 && height > 0)
            size = QSize(width, height);
    }
    // Growing comes before shrinking, so on a small screen the available area wins over the
    // minimum size.
    size = size.expandedTo(kMinimumSize);
    if (available.isEmpty())
        return size;
    const QSize room = available.size().shrunkBy(frame);
    // With 1366 x 768 available and a frame of 8 left, right and below and 31 above, the room is
    // 1350 x 729, and 1280 x 800 becomes 1280 x 729. The 1 x 1 floor keeps the size positive when
    // the frame is larger than the area.
    return size.boundedTo(room.expandedTo(QSize(1, 1)));
}

QSize WindowPlacement::minimumSize(const QRect &available, const QMargins &frame)
{
    if (available.isEmpty())
        return kMinimumSize;
    return kMinimumSize.boundedTo(available.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
}

bool WindowPlacement::storedMaximized(const kit::Json &stored)
{
    if (!stored.is_object())
        return false;
    const kit::Json flag = stored.value("maximized", kit::Json());
    return flag.is_boolean() && flag.get<bool>();
}

WindowPlacement::WindowPlacement(QWindow *window, kit::KeyValueStore &store, QObject *parent)
    : QObject(parent), m_window(window), m_store(&store)
{
    if (!window)
        return;
    m_connections << connect(window, &QWindow::widthChanged, this, &WindowPlacement::remember)
                  << connect(window, &QWindow::heightChanged, this, &WindowPlacement::remember)
                  << connect(window, &QWindow::windowStateChanged, this, &WindowPlacement::remember)
                  // The frame is known once the window is on screen; a window that does not
                  // fit with it is fitted again, once.
                  << connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
                         // The flag limits this to the first showing, so hiding and showing the
                         // window later does not move it.
                         if (visible && !m_fittedAfterShow) {
                             m_fittedAfterShow = true;
                             // Queued, so that the fit runs from the event loop and not in the
                             // middle of the show call that emitted the signal.
                             QMetaObject::invokeMethod(this, &WindowPlacement::fitToScreen, Qt::QueuedConnection);
                         }
                     });
}

WindowPlacement::~WindowPlacement()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

void WindowPlacement::restoreAndShow()
{
    if (!m_window)
        return;
    const kit::Json stored = m_store ? m_store->read(kStoreKey) : kit::Json();
    // Where the platform knows the frame as soon as the window exists, it counts from the
    // start; elsewhere it is known once shown, and the window is fitted again then.
    m_window->create();
    const QScreen *screen = m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QMargins frame = m_window->frameMargins();
    const QSize size = fittedSize(stored, available, frame);
    m_window->setMinimumSize(minimumSize(available, frame));
    m_window->resize(size);
    if (!available.isEmpty()) {
        // Centring counts the frame: an outer width of 1296 on 1366 available pixels leaves 35 on
        // each side.
        const QSize outer = size.grownBy(frame);
        m_window->setFramePosition(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                                 (available.height() - outer.height()) / 2));
    }
    m_lastNormal = size;
    if (storedMaximized(stored))
        m_window->showMaximized();
    else
        m_window->show();
}

void WindowPlacement::fitToScreen()
{
    // A maximised or full-screen window takes its size from the screen and is left alone.
    if (!m_window || m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen *screen = m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (available.isEmpty() || available.contains(m_window->frameGeometry()))
        return;
    const QMargins frame = m_window->frameMargins();
    const QSize size = m_window->size().boundedTo(available.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    m_window->setMinimumSize(minimumSize(available, frame));
    m_window->resize(size);
    const QSize outer = size.grownBy(frame);
    QPoint at = m_window->framePosition();
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1366 wide, an outer
    // width of 1296 allows x from 0 to 70, so 200 becomes 70.
    at.setX(qBound(available.left(), at.x(), available.right() + 1 - outer.width()));
    at.setY(qBound(available.top(), at.y(), available.bottom() + 1 - outer.height()));
    m_window->setFramePosition(at);
}

void WindowPlacement::remember()
{
    // Sizes taken while maximised, minimised or full screen are skipped, so the size to return to
    // survives them.
    if (m_window && m_window->windowStates() == Qt::WindowNoState && m_window->width() > 0 && m_window->height() > 0)
        m_lastNormal = m_window->size();
}

void WindowPlacement::save()
{
    // A resize reaches the window before its size signals do: the size it has now counts.
    remember();
    // m_lastNormal starts out invalid, so nothing is written before a normal size is known.
    if (!m_window || !m_store || !m_lastNormal.isValid())
        return;
    kit::Json value = kit::Json::object();
    value["width"] = m_lastNormal.width();
    value["height"] = m_lastNormal.height();
    value["maximized"] = bool(m_window->windowStates() & Qt::WindowMaximized);
    // An unchanged value is not written again.
    if (m_store->read(kStoreKey) != value)
        m_store->write(kStoreKey, std::move(value));
}
