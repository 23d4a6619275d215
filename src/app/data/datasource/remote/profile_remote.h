#pragma once
// The profile on the server: read "/api/v1/profile", save it (JSON POST), delete the account.
#include "app/core/class/crud.h"

class ProfileRemote
{
public:
    ProfileRemote(Crud *crud, CrudJson *crudJson) : m_crud(crud), m_crudJson(crudJson) {}
    QCoro::Task<JsonResult> getProfileData();
    QCoro::Task<JsonResult> updateProfileData(kit::Json body);
    QCoro::Task<JsonResult> deleteAccount();

private:
    Crud *m_crud;
    CrudJson *m_crudJson;
};
