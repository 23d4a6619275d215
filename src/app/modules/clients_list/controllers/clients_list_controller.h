#pragma once
// The clients page: loads the last year of journal entries and derives the clients and the
// two summaries from them. No client is derived yet, so the page ends on its empty state.
#include "app/core/class/status_request.h"
#include "kit/container.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class JournalEntriesRepository;
struct JournalListFilter;

// A client of the list; none is made yet.
struct Client {
    QString name;
    double balance = 0;
};

class ClientsListController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the clients page's binding")
    Q_PROPERTY(StatusRequestNs::StatusRequest clientsStatus READ clientsStatus NOTIFY changed)
    Q_PROPERTY(int clientCount READ clientCount NOTIFY changed)
    Q_PROPERTY(int debtorsCount READ debtorsCount NOTIFY changed)
    Q_PROPERTY(int creditorsCount READ creditorsCount NOTIFY changed)
    Q_PROPERTY(double totalDebtors READ totalDebtors NOTIFY changed)
    Q_PROPERTY(double totalCreditors READ totalCreditors NOTIFY changed)
public:
    explicit ClientsListController(QObject *parent = nullptr);

    void onInit() override;

    StatusRequest clientsStatus() const { return m_status; }
    const QList<Client> &clients() const { return m_clients; }
    const QList<Client> &filteredClients() const { return m_filteredClients; }
    int clientCount() const { return int(m_filteredClients.size()); }
    int debtorsCount() const { return m_debtorsCount; }
    int creditorsCount() const { return m_creditorsCount; }
    double totalDebtors() const { return m_totalDebtors; }
    double totalCreditors() const { return m_totalCreditors; }

    QCoro::Task<void> fetchClients();
    // The entries asked for on `today`: from the same day a year earlier ("yyyy-MM-dd", a day
    // that year lacks rolls into the next month) to today, page 1, 1000 a page.
    static JournalListFilter filterFor(const QDate &today);

    Q_INVOKABLE void searchClients();
    Q_INVOKABLE void showFilterOptions();
    Q_INVOKABLE void showClientsReport();
    Q_INVOKABLE void goToAddClient();

Q_SIGNALS:
    void changed();

private:
    static QList<Client> extractClientsFromJournalEntries();
    void calculateStats();

    JournalEntriesRepository *m_journalRepository = nullptr;
    StatusRequest m_status = StatusRequest::loading;
    QList<Client> m_clients;
    QList<Client> m_filteredClients;
    int m_debtorsCount = 0;
    int m_creditorsCount = 0;
    double m_totalDebtors = 0;
    double m_totalCreditors = 0;
};
