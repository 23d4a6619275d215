#pragma once
#include "app/core/class/request_result.h"
#include "app/data/models/auth/employee_login_response.h"

#include <qcoro/qcorotask.h>

class EmployeeAuthRemoteDataSource;

class EmployeeAuthRepository
{
public:
    // The data source is the one registered in the container; it outlives the repository.
    explicit EmployeeAuthRepository(EmployeeAuthRemoteDataSource *remote) : m_remote(remote) {}

    // A failure status passes through; a reply that cannot be read, or whose `success` is not
    // true, gives `failure`.
    QCoro::Task<Result<EmployeeLoginResponse>> login(QString username, QString password);

private:
    EmployeeAuthRemoteDataSource *m_remote;
};
