/*
 * Prepares dialogs and routes for the personal-ledger tests on top of the sign-in fixture. The
 * constructor registers the file-capable request class, mounts a dialog host and listens for each
 * dialog it opens: the kind is recorded, then an answer is queued so that it arrives from the
 * event loop. A test steers this by setting `confirmAnswer` and `answer` before the dialog opens.
 */
#include "support/ledger_fixture.h"

#include "app/core/class/crud.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/debt_comparison/bindings/debt_comparison_binding.h"
#include "app/modules/personal_ledger/bindings/activity_log_binding.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/router.h"

namespace test {

LedgerFixture::LedgerFixture() : m_dialogs(std::make_unique<DialogHost>())
{
    kit::Container::instance().put(std::make_unique<CrudWithFile>(), true);
    m_dialogs->mount();
    // The host is both sender and context, so the connection ends with it. It is also the last
    // member declared and so the first destroyed, which keeps the fields used here alive for as
    // long as the signal can fire.
    QObject::connect(m_dialogs.get(), &DialogHost::openRequested, m_dialogs.get(), [this](int id, const QString &kind) {
        openedKinds << kind;
        DialogHost *host = m_dialogs.get();
        if (kind == DialogHost::ConfirmKind) {
            ++confirmationsAsked;
            // Read when the dialog opens: changing `confirmAnswer` afterwards does not alter an
            // answer already queued.
            const bool yes = confirmAnswer;
            // Answered once the caller is waiting, as a person would.
            QMetaObject::invokeMethod(
                host,
                [host, id, yes] {
                    if (yes)
                        host->reportAction(id, QStringLiteral("confirm"));
                    // Closed for both answers; a refusal is a close with no action reported before
                    // it.
                    host->close(id);
                },
                Qt::QueuedConnection);
            return;
        }
        // Asked at once, while the dialog is opening; only the delivery of the result is queued.
        const QVariant result = answer(kind);
        if (result.isValid())
            QMetaObject::invokeMethod(host, [host, id, result] { host->reportResult(id, result); }, Qt::QueuedConnection);
    });

    const QList<RouteRow> table{
        {"/whatsapp_verification_view", {}},
        {"/customer-home", &PersonalLedgerBinding::dependencies},
        {"/personal-ledger", &PersonalLedgerBinding::dependencies},
        {"/personal-contact-details", {}},
        {"/add-personal-transaction", {}},
        {"/debt-comparison", &DebtComparisonBinding::dependencies},
        {"/activity-log", &ActivityLogBinding::dependencies},
    };
    router().setRoutes(testRoutes(table));
}

LedgerFixture::~LedgerFixture() = default;

void LedgerFixture::useAppRoutes(const QStringList &names)
{
    QList<kit::RouteDefinition> table = router().routes();
    for (const kit::RouteDefinition &row : AppPages::routes()) {
        if (!names.contains(row.name))
            continue;
        // The fixture's row of that name goes first, so the table holds one row per swapped route.
        // Names the application does not have are ignored and leave the fixture's row in place.
        table.removeIf([&row](const kit::RouteDefinition &mine) { return mine.name == row.name; });
        table.append(row);
    }
    router().setRoutes(table);
}

QList<RecordedRequest> LedgerFixture::requestsTo(const QString &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == path)
            out << request;
    return out;
}

// The totals agree with the contacts: SAR has 10 from Ali against 3 from Salem, USD has 5 against.
// The last three contacts cover empty, zero and null balances, so an edit should keep both the
// sums and these cases.
QByteArray LedgerFixture::dashboardReply()
{
    return R"({"success":true,"data":{
        "currency_balances":[{"currency":"SAR","total_debt":10,"total_credit":3},{"currency":"USD","total_debt":0,"total_credit":5}],
        "contacts":[
            {"id":1,"name":"Ali","phone":"0501","balances":{"SAR":10,"USD":-5}},
            {"id":2,"name":"Salem","phone":"0552","balances":{"SAR":-3}},
            {"id":3,"name":"Omar","phone":"0563","balances":{}},
            {"id":4,"name":"Huda","phone":"0574","balances":{"SAR":0}},
            {"id":5,"name":"Zaid","phone":"0585","balances":null}]}})";
}

} // namespace test
