/*
 * Builds the address for a contact or transaction id and sends the request through the shared
 * Crud.
 */
#include "app/data/repositories/personal_ledger/personal_contact_details_repository.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> PersonalContactDetailsRepository::getContactDetails(qint64 id)
{
    const QString url = AppConfig::getPersonalContactDetails(id);
    co_return co_await m_crud.getData(url);
}

QCoro::Task<JsonResult> PersonalContactDetailsRepository::deleteTransaction(qint64 id)
{
    // The address is the one named for updating; the DELETE request is what makes this a removal.
    const QString url = AppConfig::updatePersonalTransaction(id);
    co_return co_await m_crud.deleteData(url);
}
