#pragma once
// A JSON value written in a test as text; the text must parse.
#include "kit/json.h"

#include <QByteArray>

namespace test {
inline kit::Json j(const char *text) { return *kit::parseJson(QByteArray(text)); }
} // namespace test
