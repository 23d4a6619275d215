/*
 * Keeps the list of open dialogs and carries messages between the services that open them and the
 * view that draws them. Opening records the dialog and then asks the view by signal; every way of
 * closing ends in reportClosed, which removes the entry and announces the result. The awaiting
 * coroutine is built on these signals and turns one dialog into one outcome.
 */
#include "app/core/services/dialog_host.h"

#include "app/core/services/notice_window.h"
#include "kit/awaitable.h"
#include "kit/log.h"

#include <memory>

Q_LOGGING_CATEGORY(lcDialogs, "qalvorin.dialogs")

namespace {
// A QPointer clears itself when the host is destroyed, so callers then get null instead of a
// dangling pointer.
QPointer<DialogHost> g_root;
}

DialogHost *rootDialogHost() { return g_root; }

DialogHost::DialogHost(QObject *parent) : QObject(parent) {}

DialogHost::~DialogHost() = default;

void DialogHost::mount()
{
    // The host mounted last wins. It is set before the notice call, so anything run from there
    // already finds it.
    g_root = this;
    NoticeWindow::hostMounted();
}

int DialogHost::open(const QString &kind, const QVariantMap &properties)
{
    // Ids start at 1 and are not reused, which leaves 0 free to mean "not known yet" in
    // awaitDialog.
    const int id = m_nextId++;
    // Recorded before the signal, so a handler that closes the dialog at once finds it.
    m_open.append({id, kind, properties, QVariant()});
    Q_EMIT openRequested(id, kind, properties);
    return id;
}

void DialogHost::close(int id)
{
    if (!isOpen(id))
        return;
    // The view may answer this signal by calling reportClosed itself; the call below then finds no
    // entry and does nothing, so the end is announced once.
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
            // Removed before the signals go out, so their handlers already see the dialog as
            // closed.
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
            // Stored first, because close() passes it on through reportClosed. That also changes
            // the list being walked, hence the return right after it.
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

void DialogWithdrawal::withdraw()
{
    if (m_withdrawn)
        return;
    m_withdrawn = true;
    Q_EMIT withdrawing();
}

QCoro::Task<DialogOutcome> awaitDialog(QString kind, QVariantMap properties, QPointer<DialogWithdrawal> withdrawal)
{
    DialogHost *host = rootDialogHost();
    if (!host) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ No overlay to hold the dialog ") + kind);
        co_return DialogOutcome();
    }
    // The view may close the dialog while it is being opened, before its id is known here.
    int id = 0;
    QList<std::pair<int, QVariant>> finishedWhileOpening;
    DialogOutcome outcome;
    kit::QueuedAnswer<QVariant> answer;
    QObject watch; // the connections go with the wait
    QObject::connect(host, &DialogHost::actionTriggered, &watch, [&id, &outcome](int dialog, const QString &action) {
        if (dialog == id)
            outcome.actions << action;
    });
    QObject::connect(host, &DialogHost::dialogFinished, &watch, [&](int finished, const QVariant &result) {
        // Until open() returns, the id is still 0 and an ending cannot be matched, so it is kept
        // and compared once the id is known.
        if (id == 0)
            finishedWhileOpening.append({finished, result});
        else if (finished == id)
            answer.give(result);
    });
    QObject::connect(host, &QObject::destroyed, &watch, [&answer] { answer.give(QVariant()); });
    id = host->open(kind, properties);
    for (const auto &[finished, result] : std::as_const(finishedWhileOpening))
        if (finished == id)
            answer.give(result);
    if (withdrawal) {
        // The withdrawal may outlive the host, so the host is checked again when the signal comes.
        QPointer<DialogHost> opener(host);
        QObject::connect(withdrawal, &DialogWithdrawal::withdrawing, &watch, [opener, &id] {
            if (opener)
                opener->close(id);
        });
        // An earlier withdrawal emits no second signal, so the flag has to be checked as well.
        if (withdrawal->withdrawn())
            host->close(id);
    }
    outcome.result = co_await answer;
    co_return outcome;
}

QCoro::Task<QVariant> execDialog(QString kind, QVariantMap properties)
{
    const DialogOutcome outcome = co_await awaitDialog(std::move(kind), std::move(properties));
    co_return outcome.result;
}
