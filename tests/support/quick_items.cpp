/*
 * Inspects a drawn QML tree for the tests, by walking visible child items, by comparing positions
 * in scene coordinates and by reading pixels from a grabbed window. The searches share one rule:
 * the root itself is not tested, and a hidden item is skipped with everything below it. Layouts
 * and images that need time to settle are polled through waitUntil(), while the chevron checks
 * judge a single picture, so the screen must already be drawn when they are called.
 */
#include "support/quick_items.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace test {

QQuickItem *visibleItemWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (matches(child))
            return child;
        if (QQuickItem *found = visibleItemWhere(child, matches))
            return found;
    }
    return nullptr;
}

QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    return visibleItemWhere(root, [&](QQuickItem *item) { return item->objectName() == name; });
}

QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found << child;
        // A match does not end the descent: items of the same name nested inside it are collected
        // too, right after it.
        found << visibleItems(child, name);
    }
    return found;
}

QString visibleTexts(QQuickItem *root, const QString &name)
{
    QStringList texts;
    for (const QQuickItem *item : visibleItems(root, name))
        texts << item->property("text").toString();
    return texts.join(QStringLiteral(" / "));
}

qreal roomAboveButton(QQuickItem *list, QQuickItem *button)
{
    return button->mapToScene(QPointF()).y() - list->mapToScene(QPointF(0, list->height())).y();
}

qreal roomAboveButtonAtEnd(QQuickItem *list, QQuickItem *button)
{
    const auto real = [list](const char *name) { return list->property(name).toReal(); };
    const auto scrollToEnd = [&] {
        // ListView and GridView offer this method; a plain Flickable does not and is moved through
        // contentY below.
        if (list->metaObject()->indexOfMethod("positionViewAtEnd()") >= 0) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            return;
        }
        const qreal start = real("originY") - real("topMargin");
        // Content shorter than the list would give a position before its start: 200 high in a list
        // of 500 without margins gives -300, which is raised to 0.
        list->setProperty("contentY", qMax(start, real("originY") + real("contentHeight") + real("bottomMargin") - list->height()));
    };
    // A list view learns its rows' heights as it makes them: scroll until the end stays put.
    std::tuple<qreal, qreal, qreal> previous{-1, -1, -1};
    // Two passes in a row must agree on position, height and origin, since making new rows can
    // change all three. The result is not checked: if the list never settles, it is measured as it
    // stands at the timeout.
    waitUntil([&] {
        scrollToEnd();
        QCoreApplication::processEvents();
        const std::tuple<qreal, qreal, qreal> now{real("contentY"), real("contentHeight"), real("originY")};
        const bool settled = now == previous;
        previous = now;
        return settled;
    });

    auto *content = list->property("contentItem").value<QQuickItem *>();
    qreal lastRowEnd = real("originY");
    // Hidden and zero-height children are passed over, so they cannot push the last row's end
    // down.
    for (QQuickItem *row : content ? content->childItems() : QList<QQuickItem *>()) {
        if (row->isVisible() && row->height() > 0)
            lastRowEnd = qMax(lastRowEnd, row->y() + row->height());
    }
    // Scrolled to the end of a full list, the content's end meets the list's bottom margin.
    const qreal contentEnd = real("originY") + real("contentHeight");
    // Counts back from the list's lower edge. With a height of 600, a bottom margin of 80, content
    // ending at 1000 and the last row at 990, the row ends at 600 - 80 - 10 = 510.
    const qreal rowEndInList = list->height() - real("bottomMargin") - (contentEnd - lastRowEnd);
    return button->mapToScene(QPointF()).y() - list->mapToScene(QPointF(0, rowEndInList)).y();
}

int chevronPointing(QQuickItem *item)
{
    if (!item || !item->window())
        return 0;
    const QImage shot = item->window()->grabWindow();
    const qreal ratio = item->window()->devicePixelRatio();
    // The grabbed picture is in device pixels, so item coordinates are scaled: 10 becomes 20 at a
    // ratio of 2. The intersection keeps pixel reads inside the picture.
    const QRect area = QRectF(item->mapRectToScene(item->boundingRect()).topLeft() * ratio, item->size() * ratio).toAlignedRect() & shot.rect();
    if (area.isEmpty())
        return 0;
    // Ink: what differs clearly from the ground at the area's corner.
    const QColor ground = shot.pixelColor(area.topLeft());
    // The differences of the three channels are added: 32 on each makes 96 and is still ground, 33
    // on each makes 99 and is ink.
    const auto inked = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 96;
    };
    // The mean column of the ink on each row that has some.
    QList<std::pair<int, qreal>> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        qreal sum = 0;
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            if (inked(x, y)) {
                sum += x;
                ++count;
            }
        if (count)
            rows.append({y, sum / count});
    }
    if (rows.size() < 6)
        return 0;
    // The middle third of the inked rows against the outer two thirds.
    const int top = rows.first().first, bottom = rows.last().first;
    // Rows from 10 to 22 give a third of 4, so rows 15 to 17 are the middle and the others the
    // arms.
    const qreal third = (bottom - top) / 3.0;
    qreal middle = 0, outer = 0;
    int middleRows = 0, outerRows = 0;
    for (const auto &[y, x] : std::as_const(rows)) {
        if (y > top + third && y < bottom - third) {
            middle += x;
            ++middleRows;
        } else {
            outer += x;
            ++outerRows;
        }
    }
    if (!middleRows || !outerRows)
        return 0;
    // A tip on the right pulls the middle rows' mean to larger x: 18 against 14 for the arms leans
    // 4 and returns 1. A lean of one pixel or less tells nothing.
    const qreal lean = middle / middleRows - outer / outerRows;
    return lean > 1 ? 1 : lean < -1 ? -1 : 0;
}

QString monthArrowsFault(QQuickItem *previous, QQuickItem *next, bool rightToLeft)
{
    if (!previous || !next)
        return QStringLiteral("an arrow is not shown");
    const bool previousOnRight = previous->mapToScene(QPointF()).x() > next->mapToScene(QPointF()).x();
    const auto way = [](int pointing) { return pointing > 0 ? "right" : pointing < 0 ? "left" : "nowhere"; };
    const int previousPoints = chevronPointing(previous), nextPoints = chevronPointing(next);
    const int outward = previousOnRight ? 1 : -1;
    // In a right-to-left calendar the previous arrow must be on the right and point right (1), and
    // the next arrow must point left (-1).
    if (previousOnRight == rightToLeft && previousPoints == outward && nextPoints == -outward)
        return {};
    return QStringLiteral("previous at the %1 pointing %2, next pointing %3")
        .arg(QLatin1String(previousOnRight ? "right" : "left"), QLatin1String(way(previousPoints)), QLatin1String(way(nextPoints)));
}

QString waitForImageInProportion(QQuickItem *root, const QString &fileName, QSizeF size)
{
    QStringList shown;
    bool fits = false;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickImage") && child->property("source").toUrl().toString().endsWith(fileName)) {
                const qreal width = child->property("paintedWidth").toReal();
                const qreal height = child->property("paintedHeight").toReal();
                const bool whole = width <= child->width() + 0.5 && height <= child->height() + 0.5;
                // The height check comes before the division because an image not painted yet can
                // have height 0. A 400 x 300 picture painted at 200 x 150 keeps its ratio of 1.33
                // and fits.
                fits = whole && height > 0 && std::abs(width / height - size.width() / size.height()) < 0.02;
                shown << QStringLiteral("%1 x %2 painted in %3 x %4").arg(width).arg(height).arg(child->width()).arg(child->height());
            }
            visit(child);
        }
    };
    // Each try walks the tree afresh, so after a timeout the message describes the last state
    // seen. `fits` holds only the last image visited, which is why exactly one must be shown.
    const bool done = waitUntil([&] {
        shown.clear();
        fits = false;
        if (root)
            visit(root);
        return shown.size() == 1 && fits;
    });
    return done ? QString() : QStringLiteral("%1 shown: %2").arg(shown.size()).arg(shown.join(QStringLiteral(" | ")));
}

} // namespace test
