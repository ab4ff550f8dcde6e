// vrel_bench: the Google Benchmark runs, then a summary of the figures as
// ratios to their yardsticks. Extra flag: --entries=N (default 100000).
#include "BenchSupport.h"

#include "vrelFramework.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <malloc.h>
#include <map>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

qsizetype gEntries = 100000;

std::set<std::string> &wallClockNames()
{
    static std::set<std::string> names;
    return names;
}

// The console output, with every run's time kept for the summary: the time
// per iteration (TBenchTimes), or its median over the repetitions of a
// benchmark that repeats (the library's own aggregates are left out); and
// the counters of each run.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    TCollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    TBenchTimes Times;
    TBenchCounters Counters;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations <= 0 || run.run_type == Run::RT_Aggregate)
                continue;
            for (const auto &[name, counter] : run.counters)
                Counters[run.run_name.function_name + '/' + name] = counter.value;
            std::vector<double> &samples = FSamples[run.run_name.function_name];
            const double time = IsTimedByWallClock(run.run_name.function_name) ? run.real_accumulated_time
                                                                                 : run.cpu_accumulated_time;
            samples.push_back(time / double(run.iterations));
            Times[run.run_name.function_name] = median(samples);
        }
    }

private:
    static double median(std::vector<double> samples)
    {
        std::sort(samples.begin(), samples.end());
        const size_t n = samples.size();
        return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> FSamples;
};

// Keeps the memory the process frees for its next allocations instead of
// giving it back to the system. Operations set against each other must be
// timed alike: the library's loads free many small blocks, which stay in the
// heap for the next run, while pugixml's parse and the inflate floor free
// large stretches at the top of the heap, which the allocator gave back, so
// that every run of theirs faulted its memory in again page by page (over
// 100,000 page faults a parse of 100,000 entries, ten to twenty times the
// parse itself on these machines).
//
// The trim threshold keeps only the main thread's heap. The threads that read
// a large file make their items in heaps of their own, which the C library
// builds from 64 MiB stretches and gives back whole as soon as one is empty,
// whatever the threshold: a load of 1,000,000 entries after one of 100,000
// then faulted its memory in again, and its growth read 14× where the work
// grows 10×. Padding the top of every heap by one such stretch keeps them.
void keepFreedMemory()
{
    constexpr int kThreadHeapBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_TOP_PAD, kThreadHeapBytes);
}

} // namespace

benchmark::internal::Benchmark *TimedByWallClock(benchmark::internal::Benchmark *benchmark, const std::string &name)
{
    wallClockNames().insert(name);
    return benchmark->UseRealTime()->MeasureProcessCPUTime();
}

bool IsTimedByWallClock(const std::string &name)
{
    return wallClockNames().count(name) > 0;
}

qsizetype BenchEntries()
{
    return gEntries;
}

QString BenchBinDir()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

int main(int argc, char **argv)
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            gEntries = std::max<qsizetype>(1, std::atoll(argv[i] + 10));
        else
            args.push_back(argv[i]);
    }
    // Menu bars and trees need the widget toolkit; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    const TVrelFramework framework; // the process-wide menu manager
    keepFreedMemory();
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ReportMenuFileSummary(reporter.Times, reporter.Counters);
    ReportMenuRuntimeSummary(reporter.Times);
    return 0;
}
