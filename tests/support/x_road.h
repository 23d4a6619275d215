#pragma once
// A road driven through the X server: the application started on a display of the test program's
// own (Xvfb, the xcb platform), its keys and clicks sent through that display with XTest, as a
// person's keyboard and mouse reach a desktop. `Road` is the road fixture it drives (RoadFixture
// or one built on it).
#include "support/x_display.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace test {

// Scrolls each flickable that holds `item` until the item shows whole in it, as its user scrolls
// a long form to its save (a notice below it takes part of its height).
inline void bringIntoSight(QQuickItem *item)
{
    for (QQuickItem *holder = item ? item->parentItem() : nullptr; holder; holder = holder->parentItem()) {
        if (!holder->inherits("QQuickFlickable"))
            continue;
        auto *content = holder->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF where = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        qreal y = holder->property("contentY").toReal();
        if (where.bottom() > y + holder->height())
            y = where.bottom() - holder->height();
        if (where.top() < y)
            y = where.top();
        holder->setProperty("contentY", y);
    }
}

// Counts the mouse buttons let go on `window` while it lives: a click's handler, or a swipe, has
// run once its release has been handled. It sees each release before any filter of the window's
// own (a popup takes the release of the press that belongs to its opening).
class Releases : public QObject
{
public:
    explicit Releases(QWindow *window) : m_window(window) { qApp->installEventFilter(this); }
    ~Releases() override { qApp->removeEventFilter(this); }
    Releases(const Releases &) = delete;
    Releases &operator=(const Releases &) = delete;
    int count = 0;
    // A press the platform paired with the one before as a double click (by the window system's
    // times of the two).
    bool doubleClicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::MouseButtonRelease)
            ++count;
        if (watched == m_window && event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick))
            doubleClicked = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWindow> m_window;
};

template <class Road>
class ThroughX : public Road
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            if (!xvfbInstalled())
                GTEST_SKIP() << "Xvfb is not installed: no road through the X server";
            FAIL() << "no display of its own: " << xDisplayProblem().toStdString();
        }
        m_x = std::make_unique<XInput>();
        ASSERT_TRUE(m_x->isOpen()) << "the display does not answer";
    }

    // The middle of the item on the screen once it is at rest where it lies (a dialog's opening
    // is over, so a click lands where it is aimed), enabled and in the window; none, told as a
    // failure, when it is not. An item that goes meanwhile (its dialog closed) is not there.
    std::optional<QPoint> restingMiddle(QQuickItem *item)
    {
        if (!item) {
            ADD_FAILURE() << "no item to click";
            return std::nullopt;
        }
        const QPointer<QQuickItem> target(item);
        const QString name = item->objectName();
        QRectF last;
        QElapsedTimer still;
        still.start();
        const bool resting = this->waitFor([&] {
            if (!target)
                return true;
            const QRectF now = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            if (now != last) {
                last = now;
                still.restart();
            }
            return target->isEnabled() && this->liesInTheWindow(target) && still.elapsed() >= kAtRestMs;
        });
        if (!resting || !target) {
            ADD_FAILURE() << qPrintable(name) << (target ? " is not there to click" : " went before it was clicked");
            return std::nullopt;
        }
        return target->mapToGlobal(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // A left click of the X server's mouse in the middle of the item once it is at rest (see
    // restingMiddle).
    void clickThroughX(QQuickItem *item)
    {
        const std::optional<QPoint> middle = restingMiddle(item);
        ASSERT_TRUE(middle.has_value());
        m_x->click(*middle);
    }

    XInput &x() { return *m_x; }

    // How long an item to be clicked must have stayed where it lies.
    static constexpr int kAtRestMs = 100;

private:
    std::unique_ptr<XInput> m_x;
};

} // namespace test
