#pragma once
// The two things every caller reads the same way from a business server's reply.
#include "kit/json.h"

#include <QString>

// `status` is the text "success".
bool statusIsSuccess(const kit::Json &reply);

// The reply's `message` when it is a text, else `fallback`.
QString messageOr(const kit::Json &reply, const QString &fallback);
