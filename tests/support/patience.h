#pragma once
// How long a test waits for a condition before it gives up. Waits end as soon as their condition
// holds, so this costs a passing test nothing; it is long because a shared machine under load can
// be many times slower than a quiet one (the whole suite runs beside as many busy loops as the
// machine has cores, and more).
namespace test {
inline constexpr int kPatienceMs = 60000;
}
