#pragma once

// What every screen benchmark's main does: an offscreen application in the light theme, then
// the benchmarks, with the machine's load average written into the context before the run and
// printed after it, since the screens share the machine with whatever else runs.

#include "ui/Theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <string>

namespace brindlet {

inline std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().trimmed().toStdString();
}

inline int runScreenBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::instance().apply(ThemeMode::Light);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("load_before", loadAverage());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("load average after the run: %s\n", loadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}

} // namespace brindlet
