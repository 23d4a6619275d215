/*
 * Mounts a dialog host and answers each confirmation it is asked to open from a queued call, after
 * the openRequested emission has returned.
 */
#include "support/confirmation_answerer.h"

#include "app/core/services/dialog_host.h"

#include <QMetaObject>

namespace test {

ConfirmationAnswerer::ConfirmationAnswerer() : m_host(std::make_unique<DialogHost>())
{
    m_host->mount();
    QObject::connect(m_host.get(), &DialogHost::openRequested, m_host.get(),
                     [this](int id, const QString &kind, const QVariantMap &properties) {
                         if (kind != DialogHost::ConfirmKind)
                             return;
                         ++asked;
                         lastMessage = properties.value(QStringLiteral("message")).toString();
                         // The answer is copied when the question arrives, so changing it later
                         // affects only later questions. With the host as context, a pending reply
                         // is dropped if the host is destroyed first.
                         QMetaObject::invokeMethod(
                             m_host.get(),
                             [host = m_host.get(), id, confirmed = answer] {
                                 if (confirmed)
                                     host->reportAction(id, QStringLiteral("confirm"));
                                 // Both answers end here: a refusal is a close with no action
                                 // reported before it.
                                 host->close(id);
                             },
                             Qt::QueuedConnection);
                     });
}

ConfirmationAnswerer::~ConfirmationAnswerer() = default;

} // namespace test
