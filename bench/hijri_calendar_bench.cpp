// Conversions of the tabular Hijri calendar for a current year and a very large typed year:
// the year sums go by 30-year cycles, so the second should cost about as much as the first.
#include "bench_main.h"
#include "hijri/date_converter.h"

namespace {

void BM_ToHijri(benchmark::State &state)
{
    const HijriDate hijri{state.range(0), 9, 15};
    const QDateTime gregorian = DateConverter::toGregorian(hijri);
    for (auto _ : state)
        benchmark::DoNotOptimize(DateConverter::toHijri(gregorian));
}

void BM_ToGregorian(benchmark::State &state)
{
    const HijriDate hijri{state.range(0), 9, 15};
    for (auto _ : state)
        benchmark::DoNotOptimize(DateConverter::toGregorian(hijri));
}

} // namespace

BENCHMARK(BM_ToHijri)->Arg(1500)->Arg(100000);
BENCHMARK(BM_ToGregorian)->Arg(1500)->Arg(100000);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
