#pragma once
// What the office and owner roads add to the road fixture: the signed-in user's drawer opened
// with its button, an entry clicked, the screen's back arrow, a choice picked from an open
// list by its text, and the screens' controllers checked, embedded views and drawers included.
#include "support/office_server.h"
#include "support/road_fixture.h"

#include <QStringList>

namespace test {

class OfficeRoad : public RoadFixture
{
protected:
    // The side drawer of the screen shown now (the staff or the customer drawer).
    QObject *drawer() const;
    // Opens the drawer with the header's menu button, unless it is open; true once it is.
    bool openDrawer();
    // Closes the drawer with Escape if it is open (coming back to a screen shows its drawer as
    // it was left); true once it is closed.
    bool closeDrawer();
    // Opens the drawer and clicks its entry "drawerEntry_<titleKey>".
    bool useDrawerEntry(const QString &titleKey);
    // The back arrow of the screen shown now, as drawn in its header.
    QQuickItem *backArrow() const;
    // Clicks the back arrow and waits for the screen named `to`.
    bool goBack(const QString &to);
    // The first visible item in the window whose text is `text` (a list's choice, a label).
    QQuickItem *itemWithText(const QString &text) const;
    // Every item of the screen shown now and of its drawer that declares a controller (or the
    // drawer's user source) which is null, one a line ("Type objectName.property").
    QStringList nullControllers() const;
    // The screen named `name` is shown, none of its views lacks a controller, and `loaded`
    // holds (its data is drawn); adds a failure naming the screen otherwise.
    bool reach(const QString &name, const std::function<bool()> &loaded = {}, int timeoutMs = kWaitMs);
    // The signed-in customer on a new attachment's composer, in `language`, from the side menu's
    // My Attachments, its documents written in the folder `documents`.
    void reachTheComposer(const char *language, const QString &documents);
    // No QML warning or error so far.
    void expectNoQmlProblems() const;
};

} // namespace test
