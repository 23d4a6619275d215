#pragma once
// The window a notice (a snackbar, or the error dialog it becomes) is raised for. A notice is
// shown on that window's hosts alone: when the window closes before the notice is drawn, the
// notice goes with it, and it is never shown on a window opened later in the same process.
#include <QPointer>

class DialogHost;
class QObject;
class SnackbarHost;

class NoticeWindow
{
public:
    // The window there is when a notice is raised: the one whose hosts are mounted; else the root
    // view being built, whose hosts are not mounted yet; else, while no host was ever mounted in
    // this process, the first window to come (the start). None once the window has gone.
    static NoticeWindow current();

    // The root view marks itself as being built: notices raised before its hosts are mounted are
    // its own, and go with it.
    static void setBuilding(QObject *rootView);
    // A host was mounted: from now on a notice raised with no window has none to wait for.
    static void hostMounted();

    // What the notice waits on: it never runs once this is gone. Null when there is no window.
    QObject *context() const;
    // The window's hosts now; null when it has none, or has gone.
    SnackbarHost *snackbars() const;
    DialogHost *dialogs() const;

private:
    enum class Kind { none, hosts, building, first };
    bool alive() const;

    Kind m_kind = Kind::none;
    bool m_hadSnackbars = false;
    bool m_hadDialogs = false;
    QPointer<SnackbarHost> m_snackbars;
    QPointer<DialogHost> m_dialogs;
    QPointer<QObject> m_building;
};
