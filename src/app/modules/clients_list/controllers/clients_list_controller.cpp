/*
 * Asks the journal repository for entries as soon as the controller starts, and turns the outcome
 * into a status, a client list and totals per side. The members are set first and announced
 * together by changed(), so a view reads them as one state. The search, filter and report actions
 * only show a notice.
 */
#include "app/modules/clients_list/controllers/clients_list_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/journal/journal_models.h"
#include "app/data/repositories/accounting/journal_entries/journal_entries_repository.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcClients, "qalvorin.clients")
}

ClientsListController::ClientsListController(QObject *parent) : QObject(parent) {}

void ClientsListController::onInit()
{
    m_journalRepository = kit::Container::instance().find<JournalEntriesRepository>();
    fetchClients();
}

JournalListFilter ClientsListController::filterFor(const QDate &today)
{
    // Counting days on from the first of the month keeps the date valid: 29 February 2024 becomes
    // 1 February 2023 plus 28 days, 1 March 2023, where asking for 29 February 2023 directly would
    // give an invalid date.
    const QDate from = QDate(today.year() - 1, today.month(), 1).addDays(today.day() - 1);
    JournalListFilter filter;
    filter.from = from.toString(QStringLiteral("yyyy-MM-dd"));
    filter.to = today.toString(QStringLiteral("yyyy-MM-dd"));
    filter.page = 1;
    filter.perPage = 1000;
    return filter;
}

QCoro::Task<void> ClientsListController::fetchClients()
{
    m_status = StatusRequest::loading;
    Q_EMIT changed();
    if (!m_journalRepository) {
        KIT_LOG(lcClients, QStringLiteral("❌ No journal-entry repository"));
        m_status = StatusRequest::serverException;
        Q_EMIT changed();
        co_return;
    }
    JournalListFilter filter = filterFor(kit::Clock::instance().now().date());
    // The guard has to exist before the wait, because afterwards `this` may be destroyed and no
    // member may be touched until it is checked.
    QPointer<ClientsListController> self(this);
    const auto result = co_await m_journalRepository->list(std::move(filter));
    if (!self) // the page closed while the entries were on their way
        co_return;
    // A failure changes only the status; the lists and totals keep what they held.
    if (result.isFailure()) {
        m_status = StatusRequest::serverfailure;
    } else {
        // The lists come before the totals, since calculateStats() reads m_clients.
        m_clients = extractClientsFromJournalEntries();
        m_filteredClients = m_clients;
        calculateStats();
        m_status = StatusRequest::success;
    }
    Q_EMIT changed();
}

// Which entries make a client, and whether one owes the user, is not settled yet.
QList<Client> ClientsListController::extractClientsFromJournalEntries() { return {}; }

void ClientsListController::calculateStats()
{
    // Reset first, or a second fetch would add to the earlier sums.
    m_debtorsCount = m_creditorsCount = 0;
    m_totalDebtors = m_totalCreditors = 0;
    for (const Client &client : m_clients) {
        if (client.balance > 0) {
            ++m_debtorsCount;
            m_totalDebtors += client.balance;
        } else if (client.balance < 0) {
            ++m_creditorsCount;
            // Subtracting the negative balance keeps the total positive: -30 adds 30. A balance of
            // 0 counts on neither side.
            m_totalCreditors -= client.balance;
        }
    }
}

void ClientsListController::searchClients()
{
    feedback::warningSnackbar(QStringLiteral("feature_soon"), QStringLiteral("search_will_be_added_soon"));
}

void ClientsListController::showFilterOptions()
{
    feedback::warningSnackbar(QStringLiteral("feature_soon"), QStringLiteral("filtering_will_be_added_soon"));
}

void ClientsListController::showClientsReport()
{
    feedback::warningSnackbar(QStringLiteral("feature_soon"), QStringLiteral("reports_will_be_added_soon"));
}

void ClientsListController::goToAddClient()
{
    nav::toNamed(QStringLiteral("/add-client-transaction")); // not a route yet: logged, nothing opens
}
