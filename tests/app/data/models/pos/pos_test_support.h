#pragma once
// Small helpers for the POS record tests: JSON from text, and a comparison that sees key
// order and tells 5 from 5.0 (both show in the compact text form).
#include "kit/json.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace postest {

inline kit::Json json(const char *text) { return kit::Json::parse(text); }

// The same keys in the same order with the same value types.
inline ::testing::AssertionResult sameJson(const kit::Json &actual, const char *expected)
{
    const std::string a = actual.dump();
    const std::string e = kit::Json::parse(expected).dump();
    if (a == e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  actual:   " << a << "\n  expected: " << e;
}

// Reads `text` with T::fromJson and fails the test when the reading fails.
template <class T>
T read(const char *text)
{
    QString error;
    std::optional<T> record = T::fromJson(kit::Json::parse(text), &error);
    EXPECT_TRUE(record.has_value()) << "reading failed: " << error.toStdString() << "\n  " << text;
    return record.value_or(T{});
}

// Whether T::fromJson refuses `text`, without throwing.
template <class T>
bool refuses(const char *text, QString *error = nullptr)
{
    QString e;
    std::optional<T> record = T::fromJson(kit::Json::parse(text), &e);
    if (error)
        *error = e;
    return !record.has_value() && !e.isEmpty();
}

} // namespace postest
