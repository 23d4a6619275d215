/*
 * Opens the dialog in the constructor and keeps the id the host returned; close() spends that id
 * once and zeroes it, so a later close or the destructor does nothing more.
 */
#include "app/core/functions/loading_dialog.h"

#include "app/core/services/dialog_host.h"

QString LoadingDialog::kind() { return QStringLiteral("qrc:/qt/qml/Qalvorin/app/shared/widgets/dialogs/LoadingDialog.qml"); }

LoadingDialog::LoadingDialog() : m_host(rootDialogHost())
{
    if (m_host)
        m_id = m_host->open(kind());
}

void LoadingDialog::close()
{
    if (m_host && m_id)
        m_host->close(m_id);
    m_id = 0;
}
