/*
 * Drives the app's screens by clicks and the Escape key, and waits for what each step should bring
 * about before the next one. Drawer entries go through the drawer helpers, which let a moving
 * drawer settle first, and arrivals go through reach(), which also looks for controller properties
 * left null. A drawer is a popup and no visual child of its screen, so it is looked up and walked
 * apart from the screen's items.
 */
#include "support/office_road.h"

#include "support/quick_items.h"
#include "app/modules/attachments/controllers/attachments_controller.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace test {

namespace {

// The properties through which a view receives what it shows.
bool isControllerProperty(const QMetaProperty &property)
{
    const QByteArray name = property.name();
    // The suffix test is case-sensitive: "ledgerController" passes it, while plain "controller"
    // needs the comparison of its own.
    return name == "controller" || name == "userSource" || name.endsWith("Controller");
}

void collectNullControllers(QObject *object, QStringList &out)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    // Counts from 0 and not from the type's own offset, so that inherited properties are checked
    // too.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Only properties typed as a pointer to a QObject are read; a `var` property is passed
        // over, whatever it holds.
        if (!isControllerProperty(property) || !(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        if (!property.read(object).value<QObject *>())
            out << QStringLiteral("%1 %2.%3").arg(QLatin1String(meta->className()), object->objectName(), QLatin1String(property.name()));
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        // Follows the visual children, which reaches an embedded view whatever its QObject parent
        // is.
        for (QQuickItem *child : item->childItems())
            collectNullControllers(child, out);
    }
}

} // namespace

QObject *OfficeRoad::drawer() const
{
    QQuickItem *shown = screen();
    if (!shown)
        return nullptr;
    // Searches the QObject descendants, since a popup is no item and does not appear among
    // childItems().
    for (QObject *child : shown->findChildren<QObject *>())
        if (child->inherits("QQuickDrawer"))
            return child;
    return nullptr;
}

bool OfficeRoad::openDrawer()
{
    QObject *side = drawer();
    if (!side)
        return false;
    // A drawer on its way is let arrive: open, or closed for the button to open it again.
    if (!waitFor([&] { return side->property("opened").toBool() || !side->property("visible").toBool(); }))
        return false;
    if (side->property("opened").toBool())
        return true;
    if (!click(QStringLiteral("menuButton")))
        return false;
    return waitFor([&] { return side->property("opened").toBool(); });
}

bool OfficeRoad::closeDrawer()
{
    // The drawer can be destroyed with its screen during the waits; the QPointer then turns null,
    // which counts as closed.
    const QPointer<QObject> side = drawer();
    // Half way, a drawer is visible but not `opened`, so its end state is awaited before Escape is
    // considered. With no drawer the result is true; with one that never settles it is false.
    if (!side || !waitFor([&] { return !side || side->property("opened").toBool() || !side->property("visible").toBool(); }))
        return !side;
    if (side->property("opened").toBool())
        key(Qt::Key_Escape);
    return waitFor([&] { return !side || !side->property("visible").toBool(); });
}

bool OfficeRoad::useDrawerEntry(const QString &titleKey)
{
    if (!openDrawer()) {
        ADD_FAILURE() << "the drawer did not open on " << (screen() ? screen()->objectName().toStdString() : "no screen");
        return false;
    }
    const QPointer<QObject> side = drawer();
    const bool clicked = click(QStringLiteral("drawerEntry_") + titleKey);
    EXPECT_TRUE(clicked) << "no drawer entry " << titleKey.toStdString();
    // The drawer closes, at once or as the screen it opened covers its own; until it has, its
    // shade takes the clicks meant for the screen, as it does a user's.
    const bool closed = waitFor([&] { return !side || !side->property("visible").toBool(); });
    EXPECT_TRUE(closed) << "the drawer stayed open after " << titleKey.toStdString();
    // Both steps are checked even when the click failed, so the test's output tells of each.
    return clicked && closed;
}

QQuickItem *OfficeRoad::backArrow() const
{
    return test::visibleItemWhere(screen(), [](QQuickItem *item) { return item->property("iconName").toString() == QLatin1String("arrow_back"); });
}

bool OfficeRoad::goBack(const QString &to)
{
    QQuickItem *arrow = backArrow();
    if (!arrow) {
        ADD_FAILURE() << screen()->objectName().toStdString() << " has no back arrow";
        return false;
    }
    // The click's own result is not used: arriving at `to` is what decides.
    click(arrow);
    const bool back = waitForScreen(to);
    EXPECT_TRUE(back) << "the back arrow did not lead to " << to.toStdString() << " but to " << route().toStdString();
    return back;
}

QQuickItem *OfficeRoad::itemWithText(const QString &text) const
{
    return window() ? test::visibleItemWhere(window()->contentItem(), [&](QQuickItem *item) { return item->property("text").toString() == text; })
                    : nullptr;
}

QStringList OfficeRoad::nullControllers() const
{
    QStringList out;
    collectNullControllers(screen(), out);
    if (QObject *side = drawer()) {
        collectNullControllers(side, out);
        // The drawer object is checked for its own properties above; its items hang below its
        // content item and need this second walk.
        if (auto *content = side->property("contentItem").value<QQuickItem *>())
            collectNullControllers(content, out);
    }
    return out;
}

bool OfficeRoad::reach(const QString &name, const std::function<bool()> &loaded, int timeoutMs)
{
    if (!waitForScreen(name, timeoutMs)) {
        ADD_FAILURE() << name.toStdString() << " was not shown; the route is " << route().toStdString() << ", the screen "
                      << (screen() ? screen()->objectName().toStdString() : "none");
        return false;
    }
    // A null controller makes the result false but does not end the check, so missing data is
    // reported in the same run. The screen and its data each get the full `timeoutMs`, so a call
    // can take twice that.
    const QStringList missing = nullControllers();
    EXPECT_TRUE(missing.isEmpty()) << name.toStdString() << ": " << missing.join(QLatin1String(", ")).toStdString();
    if (loaded && !waitFor(loaded, timeoutMs)) {
        ADD_FAILURE() << name.toStdString() << " did not show its data";
        return false;
    }
    return missing.isEmpty();
}

void OfficeRoad::expectNoQmlProblems() const
{
    const QStringList problems = qmlProblems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

void OfficeRoad::reachTheComposer(const char *language, const QString &documents)
{
    signInCustomer();
    setLanguage(language);
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("my_attachments")));
    // The screen's name alone would not show that the list has arrived, so a drawn card is awaited
    // as well.
    ASSERT_TRUE(reach(QStringLiteral("UserAttachmentsView"), [this] { return item(QStringLiteral("attachmentCard")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("addAttachmentButton")));
    ASSERT_TRUE(reach(QStringLiteral("AttachmentListView")));
    // The controller is taken from the composer's screen, so it can be had only once that screen
    // is shown. An ASSERT that fails ends this function only; a caller that must stop too has to
    // check for a fatal failure.
    auto *composer = qobject_cast<AttachmentsController *>(screen()->property("controller").value<QObject *>());
    ASSERT_NE(composer, nullptr);
    ASSERT_FALSE(documents.isEmpty());
    composer->setDocumentsDirectory(documents);
}

} // namespace test
