/*
 * Forwards both one-time-code calls to the data source it owns.
 */
#include "app/data/repositories/auth/customer_auth_repository.h"

#include "app/data/datasource/remote/auth/customer_auth_remote.h"

CustomerAuthRepository::CustomerAuthRepository(std::unique_ptr<CustomerAuthRemoteDataSource> remote) : m_remote(std::move(remote)) {}

// Defaulted here, where the data source's full type is included, because unique_ptr needs that
// type to delete it.
CustomerAuthRepository::~CustomerAuthRepository() = default;

QCoro::Task<JsonResult> CustomerAuthRepository::sendOtp(QString contactNumber) { return m_remote->sendOtp(contactNumber); }

QCoro::Task<JsonResult> CustomerAuthRepository::verifyOtp(QString contactNumber, QString otp)
{
    return m_remote->verifyOtp(contactNumber, otp);
}
