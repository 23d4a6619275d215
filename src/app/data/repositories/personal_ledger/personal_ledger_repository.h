/*
 * Gives controllers one place to call for the personal ledger, with the work and the reading of
 * replies left to the data object behind it.
 */
#pragma once
// The personal ledger for the controllers: every result passes through unchanged.
#include "app/data/datasource/remote/personal_ledger/personal_ledger_data.h"

class PersonalLedgerRepository
{
public:
    explicit PersonalLedgerRepository(PersonalLedgerData *data) : m_data(data) {}

    QCoro::Task<JsonResult> getDashboard() { return m_data->getDashboardData(); }
    QCoro::Task<JsonResult> archiveContact(qint64 id) { return m_data->archiveContact(id); }
    QCoro::Task<JsonResult> archiveAllContacts() { return m_data->archiveAllContacts(); }
    // The file is optional: without one, an empty path is passed on.
    QCoro::Task<JsonResult> createTransaction(FormFields fields, QString filePath = {})
    {
        return m_data->createTransaction(std::move(fields), std::move(filePath));
    }
    // `fields` gets "_method" = "PUT" and keeps it.
    QCoro::Task<JsonResult> updateTransaction(qint64 id, FormFields &fields, QString filePath = {})
    {
        // Passed by reference, so the caller's own object is changed; keep it alive until the task
        // has finished.
        return m_data->updateTransaction(id, fields, std::move(filePath));
    }
    QCoro::Task<JsonResult> getActivityLogs() { return m_data->getActivityLogs(); }

private:
    // Not owned, and used without a null check.
    PersonalLedgerData *m_data;
};
