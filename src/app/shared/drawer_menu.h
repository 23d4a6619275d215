#pragma once
// The entries of the staff and customer drawers and what each does. Every entry is shown to
// everyone who sees the drawer. QML reaches it as the singleton DrawerMenu.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

struct DrawerEntry {
    enum class Action { none, open, replaceWithPos, signOut };
    QString titleKey;
    QString icon;       // a Material icon name
    Action action = Action::none;
    QString route;      // for open
    bool closesFirst = true;
    bool dividerBefore = false;
};

class DrawerMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static const QList<DrawerEntry> &staffEntries();
    static const QList<DrawerEntry> &customerEntries();

    // [{titleKey, icon, closesFirst, dividerBefore}] for the views.
    Q_INVOKABLE static QVariantList entries(bool customer);
    // Runs the entry's action once the view has closed the drawer (when the entry says so):
    // opens its route, replaces the staff home with the point of sale 250 ms later, or signs
    // out through SessionService.
    Q_INVOKABLE static void activate(bool customer, int index);
};
