/*
 * Signs an employee in through the data source and lets a response through only when it can be
 * read and reports success.
 */
#include "app/data/repositories/auth/employee_auth_repository.h"

#include "app/data/datasource/remote/auth/employee_auth_remote.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcEmployeeRepository, "qalvorin.auth.employee_repository")
}

QCoro::Task<Result<EmployeeLoginResponse>> EmployeeAuthRepository::login(QString username, QString password)
{
    const JsonResult result = co_await m_remote->login(username, password);
    if (result.isFailure())
        co_return fail(result.failure());
    std::optional<EmployeeLoginResponse> response = EmployeeLoginResponse::fromJson(result.value());
    // Only the unreadable reply is logged; a readable refusal ends in the same status without a
    // line.
    if (!response) {
        KIT_LOG(lcEmployeeRepository, QStringLiteral("Unreadable sign-in reply"));
        co_return fail(StatusRequest::failure);
    }
    if (!response->success)
        co_return fail(StatusRequest::failure);
    co_return std::move(*response);
}
