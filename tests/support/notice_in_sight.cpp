/*
 * Measures in scene coordinates whether a notice and its visible parts lie whole in a window,
 * uncut by clipping ancestors and clear of other items. Faults come back as lines of text, so an
 * empty list means that none was found. For the largest notice, the change's entry in the shared
 * ChangeRecord is lengthened and a message told first, and the layout has to settle before
 * anything is measured. Bringing a button into view scrolls the form, which is why the notice is
 * measured once more after it.
 */
#include "support/notice_in_sight.h"

#include "app/core/class/change_notice.h"
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQuickWindow>
#include <QRectF>
#include <QtQuickTest/quicktest.h>

namespace test {

namespace {

// Starts from the item's own (0, 0) corner, so the result can be compared with a window rectangle
// that also starts at (0, 0).
QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(QPointF(), item->size())); }

// The part of `item` that shows: cut by every clipping item it lies in.
QRectF shownRect(const QQuickItem *item)
{
    QRectF shown = sceneRect(item);
    // An item 100 high whose lower 30 lie below a clipping ancestor comes out 70 high.
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->clip())
            shown &= sceneRect(above);
    return shown;
}

bool shows(const QQuickItem *item)
{
    // Each ancestor is asked because an item's `opacity` is its own value only: inside a parent of
    // opacity 0 it can still read 1.
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() <= 0)
            return false;
    return item->width() > 0 && item->height() > 0;
}

void collectParts(QQuickItem *under, QList<QQuickItem *> &parts)
{
    static const QStringList names = {
        QStringLiteral("changeDoubtText"),  QStringLiteral("changeNoticeMessage"), QStringLiteral("lookAgainButton"),
        QStringLiteral("itWasSavedButton"), QStringLiteral("sendAnywayButton"),    QStringLiteral("thatIsMineButton"),
        QStringLiteral("notMineButton"),    QStringLiteral("dismissChangeMessageButton"),
    };
    for (QQuickItem *child : under->childItems()) {
        if (names.contains(child->objectName()) && shows(child))
            parts << child;
        // Goes on below a match and below a hidden child too; shows() turns down whatever has a
        // hidden ancestor.
        collectParts(child, parts);
    }
}

QString describe(const QQuickItem *item, const QRectF &rect)
{
    return QStringLiteral("%1 at (%2, %3, %4 x %5)")
        .arg(item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

QStringList noticeOutOfSight(QQuickItem *notice, const QSizeF &window, const QList<QQuickItem *> &clear)
{
    QStringList wrong;
    if (!notice || !shows(notice))
        return {QStringLiteral("no notice shows")};
    QList<QQuickItem *> parts{notice};
    collectParts(notice, parts);
    // The list starts with the notice itself, so one entry means that no named text or button
    // shows.
    if (parts.size() < 2)
        wrong << QStringLiteral("the notice shows neither a text nor a button");
    // Half a unit of slack takes up rounding: in a window 400 wide a right edge at 400.4 passes,
    // one at 400.6 does not.
    const QRectF inside = QRectF(QPointF(), window).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const QQuickItem *part : parts) {
        const QRectF rect = sceneRect(part);
        if (!inside.contains(rect))
            wrong << describe(part, rect) + QStringLiteral(" is not whole inside the window");
        if (shownRect(part).height() + 0.5 < rect.height())
            wrong << describe(part, rect) + QStringLiteral(" is cut");
        // The implicit height is what the text's lines need; more than the height it was given
        // means lines without room, even where no item clips them.
        const QVariant implicit = part->property("implicitHeight");
        if (part->inherits("QQuickText") && implicit.toReal() > part->height() + 0.5)
            wrong << describe(part, rect) + QStringLiteral(" has no room for all its lines");
    }
    const QRectF noticeRect = sceneRect(notice);
    for (const QQuickItem *item : clear) {
        if (!item || !shows(item))
            continue;
        // Only the part that shows counts, so an item scrolled wholly out of its view cannot be
        // covered.
        const QRectF shown = shownRect(item);
        if (shown.intersects(noticeRect) && !shown.intersected(noticeRect).isEmpty())
            wrong << QStringLiteral("the notice lies over ") + describe(item, shown);
    }
    return wrong;
}

QQuickItem *noticeInDoubt(QQuickItem *root)
{
    for (QQuickItem *notice : visibleItems(root, QStringLiteral("changeDoubtNotice")))
        if (notice->property("inDoubt").toBool())
            return notice;
    return nullptr;
}

void growNoticeToItsLargest(QQuickItem *notice)
{
    auto *told = notice ? qobject_cast<ChangeNotice *>(notice->property("notice").value<QObject *>()) : nullptr;
    // A failed ASSERT leaves this function only: largestNoticeFaults goes on to measure, and
    // reports a null notice as one that does not show.
    ASSERT_TRUE(told && told->inDoubt()) << "no change in doubt on the notice";
    const QString owner = SessionService::signedInOwner();
    const QString change = told->change();
    // The entry is found by the text it shows, the one thing compared here; its own guard and area
    // then address the update.
    for (const RecordedChange &held : ChangeRecord::instance().of(owner))
        if (held.shown() == change)
            ChangeRecord::instance().update(owner, held.guard, held.area, [](RecordedChange &doubt) {
                doubt.likeRecord = QStringLiteral("#100245 · 12,500.75 · 2026-03-05 09:00 · %1").arg(doubt.shown());
            });
    // Makes sure that the change to the record has reached the notice, or a smaller notice would
    // be measured.
    ASSERT_FALSE(told->likeRecord().isEmpty()) << "no like record named";
    // The longest of the messages a notice tells, in either language.
    told->tellEarlierSaved(QStringLiteral("change_earlier_found_saved"), change);
    // The notice laid out again around its longest message before anyone measures it.
    ASSERT_TRUE(notice->window() && QQuickTest::qWaitForPolish(notice->window(), 30000)) << "the notice never settled";
}

QStringList outOfSight(QQuickItem *item, const QSizeF &window)
{
    if (!item || !shows(item))
        return {QStringLiteral("it does not show")};
    QStringList wrong;
    const QRectF rect = sceneRect(item);
    if (!QRectF(QPointF(), window).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
        wrong << describe(item, rect) + QStringLiteral(" is not whole inside the window");
    if (shownRect(item).height() + 0.5 < rect.height())
        wrong << describe(item, rect) + QStringLiteral(" is cut");
    return wrong;
}

QStringList outOfReach(QQuickItem *button, const QSizeF &window)
{
    if (!button)
        return {QStringLiteral("no button")};
    // Finds the nearest Flickable above the button; with none, the button is measured where it
    // stands.
    QQuickItem *view = button->parentItem();
    while (view && !view->inherits("QQuickFlickable"))
        view = view->parentItem();
    if (view) {
        // The button's bottom at the view's bottom, or its top at the view's top, whichever moves less.
        const QRectF inView = button->mapRectToItem(view, QRectF(QPointF(), button->size()));
        // In a view 300 high, a button whose bottom lies at 340 adds 40 to contentY, and one whose
        // top lies at -25 takes 25 off; a button already inside leaves it alone.
        qreal y = view->property("contentY").toReal();
        if (inView.bottom() > view->height())
            y += inView.bottom() - view->height();
        else if (inView.top() < 0)
            y += inView.top();
        view->setProperty("contentY", y);
        if (view->window())
            QQuickTest::qWaitForPolish(view->window(), 30000);
    }
    return outOfSight(button, window);
}

QStringList largestNoticeFaults(QQuickItem *notice, const QSizeF &window, const QList<QQuickItem *> &clear, QQuickItem *button)
{
    growNoticeToItsLargest(notice);
    QStringList faults = noticeOutOfSight(notice, window, clear);
    if (button) {
        faults += outOfReach(button, window);
        // The scrolling in outOfReach may have brought the button under the notice or moved the
        // notice, so both are measured again. Faults are compared as text, coordinates included:
        // one already listed at the same place is not repeated.
        for (const QString &fault : noticeOutOfSight(notice, window, {button}))
            if (!faults.contains(fault))
                faults << fault;
    }
    return faults;
}

} // namespace test
