#pragma once
// The main() of every benchmark program: an application object for the Qt types, the
// debug lines off as in a release run, then the benchmarks.
#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

// `App`: QGuiApplication for benchmarks that lay out text (fonts need it).
template <class App = QCoreApplication>
int runBenchmarks(int argc, char **argv)
{
    App app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
