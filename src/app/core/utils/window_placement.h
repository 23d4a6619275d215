#pragma once
// Where and how large the root window opens: the size the user last chose (kept in the
// key-value store under `windowSize`), 1280 x 800 the first time, never smaller than the
// smallest size at which every screen still works, never larger than the screen's available
// area (a 1366 x 768 counter screen keeps the whole cashier screen in view), centred in that
// area.
#include "kit/json.h"

#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWindow;
namespace kit {
class KeyValueStore;
}

class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    static inline const QString kStoreKey = QStringLiteral("windowSize");
    static constexpr QSize kDefaultSize{1280, 800};
    // Below this the floating buttons cover the figures and the forms' fields squeeze.
    static constexpr QSize kMinimumSize{1024, 640};

    // The client size to open with: the stored {"width", "height"} when both are positive
    // whole numbers, else the default; grown to the minimum size, then shrunk so that the
    // window with its frame fits the available area (an empty area leaves the size as it is).
    static QSize fittedSize(const kit::Json &stored, const QRect &available, const QMargins &frame = {});
    // The window's minimum client size on that area: kMinimumSize, or the whole area when it
    // is smaller.
    static QSize minimumSize(const QRect &available, const QMargins &frame = {});
    // Whether the stored value asks for a maximised window.
    static bool storedMaximized(const kit::Json &stored);

    WindowPlacement(QWindow *window, kit::KeyValueStore &store, QObject *parent = nullptr);
    ~WindowPlacement() override;

    // Sizes and centres the window on its screen and shows it (maximised when it was closed
    // maximised).
    void restoreAndShow();
    // Writes the last size the user had in the normal (not maximised) state, and whether the
    // window is maximised now.
    void save();

private:
    void fitToScreen();
    void remember();

    QPointer<QWindow> m_window;
    QPointer<kit::KeyValueStore> m_store;
    QSize m_lastNormal;
    bool m_fittedAfterShow = false;
    QList<QMetaObject::Connection> m_connections;
};
