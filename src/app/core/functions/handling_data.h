#pragma once
#include "app/core/class/request_result.h"

// Classifies the folded value of a request result: a StatusRequest is logged and returned,
// any data gives success.
StatusRequest handlingData(StatusRequest status);

template <class T>
StatusRequest handlingData(const T &)
{
    return StatusRequest::success;
}

template <class T>
StatusRequest handlingData(const Result<T> &result)
{
    return result.isFailure() ? handlingData(result.failure()) : StatusRequest::success;
}
