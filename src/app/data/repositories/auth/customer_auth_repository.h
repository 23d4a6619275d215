/*
 * Owns a customer sign-in data source and offers its code sending and checking.
 */
#pragma once
#include "app/core/class/request_result.h"

#include <memory>
#include <qcoro/qcorotask.h>

// A forward declaration is enough for the pointer member, provided the destructor stays out of the
// header.
class CustomerAuthRemoteDataSource;

// Passes the data source's results through.
class CustomerAuthRepository
{
public:
    explicit CustomerAuthRepository(std::unique_ptr<CustomerAuthRemoteDataSource> remote);
    ~CustomerAuthRepository();

    QCoro::Task<JsonResult> sendOtp(QString contactNumber);
    QCoro::Task<JsonResult> verifyOtp(QString contactNumber, QString otp);

private:
    std::unique_ptr<CustomerAuthRemoteDataSource> m_remote;
};
