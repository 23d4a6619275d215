/*
 * Reading and deleting go through m_crud, saving through m_crudJson; both pointers are borrowed
 * and never deleted here, so they must be valid whenever a method is called.
 */
#include "app/data/datasource/remote/profile_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> ProfileRemote::getProfileData()
{
    co_return co_await m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/profile")));
}

QCoro::Task<JsonResult> ProfileRemote::updateProfileData(kit::Json body)
{
    co_return co_await m_crudJson->postData(AppConfig::url(QStringLiteral("/api/v1/profile")), std::move(body));
}

QCoro::Task<JsonResult> ProfileRemote::deleteAccount()
{
    co_return co_await m_crud->deleteData(AppConfig::url(QStringLiteral("/api/v1/profile/delete-account")));
}
