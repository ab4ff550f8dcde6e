// What the benchmark programs share: the size of the generated definitions,
// the measured times, and where the built programs are.
#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

// Entries of the generated menu definitions (--entries=N, default 100,000).
qsizetype BenchEntries();

// Seconds per iteration, by benchmark name: CPU time, since the machines
// that run the benchmarks are shared, except for the benchmarks marked
// TimedByWallClock.
using TBenchTimes = std::map<std::string, double>;
// The counters benchmarks report, by benchmark name and counter name
// ("LoadsInTurn/manager/floor").
using TBenchCounters = std::map<std::string, double>;

// Marks the benchmark registered as `name` as one whose work runs on more than
// one thread: what it costs is the time its caller waits, so it is timed by
// the wall clock, and the CPU time beside it is that of the whole process.
benchmark::internal::Benchmark *TimedByWallClock(benchmark::internal::Benchmark *benchmark,
                                                 const std::string &name);
bool IsTimedByWallClock(const std::string &name);

// Directory of the running program, which holds the other built programs.
QString BenchBinDir();

// Printed after the runs: the menu file figures as ratios, and the memory
// that `vrelmenu stat` needs.
void ReportMenuFileSummary(const TBenchTimes &times, const TBenchCounters &counters);
// Printed after the runs: menu lookups and menu building as ratios to
// their yardsticks.
void ReportMenuRuntimeSummary(const TBenchTimes &times);
