#pragma once
// What the personal-ledger tests share: the sign-in fixture's server, stores and router with
// the ledger's routes and their real bindings, and a dialog host that answers confirmations
// and feature dialogs as told while recording every dialog it opens.
#include "support/auth_fixture.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class DialogHost;

namespace test {

class LedgerFixture : public AuthFixture
{
protected:
    LedgerFixture();
    ~LedgerFixture() override;

    DialogHost &dialogs() { return *m_dialogs; }

    // How the next confirmation dialogs are answered.
    bool confirmAnswer = true;
    int confirmationsAsked = 0;
    // The answer to a dialog of another kind (a sheet, a picker); an invalid QVariant leaves it
    // open (the loading dialog is closed by its opener).
    std::function<QVariant(const QString &kind)> answer = [](const QString &) { return QVariant(); };
    // Every dialog kind opened, in order.
    QStringList openedKinds;

    // Swaps in the application's own rows for these routes (page and bindings as the app has
    // them), keeping the fixture's other routes.
    void useAppRoutes(const QStringList &names);

    // Requests of one method and path, in order.
    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const;

    // The dashboard reply the ledger tests start from: five contacts and two currencies.
    static QByteArray dashboardReply();

private:
    std::unique_ptr<DialogHost> m_dialogs;
};

} // namespace test
