#include "app/core/services/dialog_host.h"

#include "kit/awaitable.h"
#include "kit/log.h"

#include <memory>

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
    m_open.append({id, kind, properties, QVariant()});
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
            const QVariant result = m_open.takeAt(i).result;
            Q_EMIT dialogClosed(id);
            Q_EMIT dialogFinished(id, result);
            return;
        }
    }
}

void DialogHost::reportResult(int id, const QVariant &result)
{
    for (Open &dialog : m_open) {
        if (dialog.id == id) {
            dialog.result = result;
            close(id);
            return;
        }
    }
}

void DialogHost::reportAction(int id, const QString &action)
{
    if (isOpen(id))
        Q_EMIT actionTriggered(id, action);
}

namespace {

// Ends the wait of one dialog: when it finishes, or when its host goes away first.
class DialogWait : public QObject
{
    Q_OBJECT
public:
    DialogWait(DialogHost *host, int id)
    {
        connect(host, &DialogHost::dialogFinished, this, [this, id](int finished, const QVariant &result) {
            if (finished != id)
                return;
            m_result = result;
            Q_EMIT done();
        });
        connect(host, &QObject::destroyed, this, &DialogWait::done);
    }
    QVariant result() const { return m_result; }

Q_SIGNALS:
    void done();

private:
    QVariant m_result;
};

} // namespace

QCoro::Task<QVariant> execDialog(QString kind, QVariantMap properties)
{
    DialogHost *host = rootDialogHost();
    if (!host) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ No overlay to hold the dialog ") + kind);
        co_return QVariant();
    }
    auto wait = std::make_unique<DialogWait>(host, host->open(kind, properties));
    co_await kit::nextSignal(wait.get(), &DialogWait::done);
    co_return wait->result();
}

#include "dialog_host.moc"
