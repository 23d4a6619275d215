#pragma once
// A request result: either the failure (a StatusRequest) or the value. Request classes,
// data sources and repositories return these; no exception crosses them.
#include "app/core/class/status_request.h"
#include "kit/json.h"

#include <utility>
#include <variant>

struct Failure {
    StatusRequest status;
    // The request went out and no answer came back: the server may have carried it out.
    bool outcomeUnknown = false;
};

inline Failure fail(StatusRequest status) { return Failure{status}; }
// A request sent without an answer (connection lost, time limit passed): not a failure the
// server surely never saw.
inline Failure failUnanswered(StatusRequest status) { return Failure{status, true}; }

template <class T>
class Result
{
public:
    using value_type = T;

    // An empty result stands for "nothing happened yet".
    Result() : m_value(std::in_place_index<0>, Failure{StatusRequest::none}) {}
    Result(Failure failure) : m_value(std::in_place_index<0>, failure) {}
    Result(T value) : m_value(std::in_place_index<1>, std::move(value)) {}

    bool isFailure() const { return m_value.index() == 0; }
    bool isSuccess() const { return m_value.index() == 1; }
    StatusRequest failure() const { return isFailure() ? std::get<0>(m_value).status : StatusRequest::success; }
    // True for a failure whose request may have been carried out all the same.
    bool outcomeUnknown() const { return isFailure() && std::get<0>(m_value).outcomeUnknown; }
    // The failure side as it is, to pass on unchanged in another result.
    Failure failureSide() const { return isFailure() ? std::get<0>(m_value) : Failure{StatusRequest::success}; }
    const T &value() const & { return std::get<1>(m_value); }
    T &value() & { return std::get<1>(m_value); }
    T &&value() && { return std::get<1>(std::move(m_value)); }

    // The status this result stands for: its failure, or success.
    StatusRequest status() const { return failure(); }

    template <class F>
    auto map(F &&f) const -> Result<std::invoke_result_t<F, const T &>>
    {
        if (isFailure())
            return failureSide();
        return Result<std::invoke_result_t<F, const T &>>(f(value()));
    }

private:
    std::variant<Failure, T> m_value;
};

// The success side of the request classes: the decoded JSON object.
using JsonResult = Result<kit::Json>;
