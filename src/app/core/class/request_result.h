#pragma once
// A request result: either the failure (a StatusRequest) or the value. Request classes,
// data sources and repositories return these; no exception crosses them.
#include "app/core/class/status_request.h"
#include "kit/json.h"

#include <utility>
#include <variant>

struct Failure {
    StatusRequest status;
};

inline Failure fail(StatusRequest status) { return Failure{status}; }

template <class T>
class Result
{
public:
    using value_type = T;

    // An empty result stands for "nothing happened yet".
    Result() : m_value(StatusRequest::none) {}
    Result(Failure failure) : m_value(failure.status) {}
    Result(T value) : m_value(std::in_place_index<1>, std::move(value)) {}

    bool isFailure() const { return m_value.index() == 0; }
    bool isSuccess() const { return m_value.index() == 1; }
    StatusRequest failure() const { return isFailure() ? std::get<0>(m_value) : StatusRequest::success; }
    const T &value() const & { return std::get<1>(m_value); }
    T &value() & { return std::get<1>(m_value); }
    T &&value() && { return std::get<1>(std::move(m_value)); }

    // The status this result stands for: its failure, or success.
    StatusRequest status() const { return failure(); }

    template <class F>
    auto map(F &&f) const -> Result<std::invoke_result_t<F, const T &>>
    {
        if (isFailure())
            return fail(failure());
        return Result<std::invoke_result_t<F, const T &>>(f(value()));
    }

private:
    std::variant<StatusRequest, T> m_value;
};

// The success side of the request classes: the decoded JSON object.
using JsonResult = Result<kit::Json>;
