#include "app/core/services/dialog_host.h"

Q_LOGGING_CATEGORY(lcDialogs, "qalvorin.dialogs")

namespace {
QPointer<DialogHost> g_root;
}

DialogHost *rootDialogHost() { return g_root; }

DialogHost::DialogHost(QObject *parent) : QObject(parent) {}

DialogHost::~DialogHost() = default;

void DialogHost::mount() { g_root = this; }

int DialogHost::open(const QString &kind, const QVariantMap &properties)
{
    const int id = m_nextId++;
    m_open.append({id, kind, properties});
    Q_EMIT openRequested(id, kind, properties);
    return id;
}

void DialogHost::close(int id)
{
    if (!isOpen(id))
        return;
    Q_EMIT closeRequested(id);
    reportClosed(id);
}

bool DialogHost::isOpen(int id) const
{
    for (const Open &dialog : m_open)
        if (dialog.id == id)
            return true;
    return false;
}

QList<int> DialogHost::openDialogs() const
{
    QList<int> ids;
    for (const Open &dialog : m_open)
        ids << dialog.id;
    return ids;
}

QString DialogHost::kindOf(int id) const
{
    for (const Open &dialog : m_open)
        if (dialog.id == id)
            return dialog.kind;
    return {};
}

QVariantMap DialogHost::propertiesOf(int id) const
{
    for (const Open &dialog : m_open)
        if (dialog.id == id)
            return dialog.properties;
    return {};
}

void DialogHost::reportClosed(int id)
{
    for (qsizetype i = 0; i < m_open.size(); ++i) {
        if (m_open[i].id == id) {
            m_open.removeAt(i);
            Q_EMIT dialogClosed(id);
            return;
        }
    }
}

void DialogHost::reportAction(int id, const QString &action)
{
    if (isOpen(id))
        Q_EMIT actionTriggered(id, action);
}
