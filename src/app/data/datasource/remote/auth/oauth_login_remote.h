#pragma once
#include "app/core/class/crud.h"

// The OAuth2 password grant at "/oauth/token"; the client id and secret are settings.
class OAuthLoginData
{
public:
    explicit OAuthLoginData(Crud *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> loginWithPassword(QString password, QString username);

private:
    Crud *m_crud;
};
