/*
 * Ties a notice to the window that exists when it is raised and answers later whether that window
 * is still there. current() takes a snapshot of guarded pointers, which turn null when their
 * object is destroyed; alive, context and the host getters read only that snapshot to judge the
 * window. setBuilding and hostMounted feed the file-level state that current() falls back on when
 * no host is mounted.
 */
#include "app/core/services/notice_window.h"

#include "app/core/services/dialog_host.h"
#include "app/core/services/snackbar_host.h"

#include <QCoreApplication>

namespace {
QPointer<QObject> g_building;
// Never set back to false here, so Kind::first is possible only until the first host mounts.
bool g_hostSeen = false;
} // namespace

void NoticeWindow::setBuilding(QObject *rootView) { g_building = rootView; }

void NoticeWindow::hostMounted() { g_hostSeen = true; }

NoticeWindow NoticeWindow::current()
{
    NoticeWindow window;
    window.m_snackbars = rootMessengerKey;
    window.m_dialogs = rootDialogHost();
    window.m_hadSnackbars = !window.m_snackbars.isNull();
    window.m_hadDialogs = !window.m_dialogs.isNull();
    if (window.m_hadSnackbars || window.m_hadDialogs)
        window.m_kind = Kind::hosts;
    else if (g_building)
        window.m_kind = Kind::building, window.m_building = g_building;
    else if (!g_hostSeen)
        window.m_kind = Kind::first;
    return window;
}

bool NoticeWindow::alive() const
{
    switch (m_kind) {
    case Kind::none: return false;
    case Kind::hosts: return m_snackbars || m_dialogs;
    case Kind::building: return !m_building.isNull();
    case Kind::first: return true;
    }
    return false;
}

QObject *NoticeWindow::context() const
{
    if (!alive())
        return nullptr;
    switch (m_kind) {
    case Kind::hosts: return m_snackbars ? static_cast<QObject *>(m_snackbars.data()) : m_dialogs.data();
    case Kind::building: return m_building.data();
    default: return QCoreApplication::instance();
    }
}

// A host the window had when the notice was raised is the one; a host it had not mounted yet is
// whichever is mounted now, while the window is there.
SnackbarHost *NoticeWindow::snackbars() const
{
    // Null once that host is destroyed; rootMessengerKey is not consulted, since it may by then
    // belong to a later window.
    if (m_hadSnackbars)
        return m_snackbars;
    return alive() ? rootMessengerKey.data() : nullptr;
}

DialogHost *NoticeWindow::dialogs() const
{
    if (m_hadDialogs)
        return m_dialogs;
    return alive() ? rootDialogHost() : nullptr;
}
