// Tearing down a menu bar built from a definition, as a program does when it
// exits: the time should grow with the number of entries, not with its square.
#include "CacheFill.h"
#include "MenuGenerator.h"

#include "vrelMenu.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>

namespace {

TVrelMenuManager &tearDownManager(qsizetype entries)
{
    static std::map<qsizetype, std::unique_ptr<TVrelMenuManager>> managers;
    auto &m = managers[entries];
    if (!m) {
        m = std::make_unique<TVrelMenuManager>(nullptr);
        GenerateMenu(m->Items(), {entries});
    }
    return *m;
}

// Only the deletion of the bar is timed; each build is untimed.
void TearDownMenuBar(benchmark::State &state, qsizetype entries)
{
    TVrelMenuManager &m = tearDownManager(entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto bar = std::make_unique<QMenuBar>();
        m.BuildMenus(bar.get());
        // A program has handled the events the build posted long before it
        // exits; left pending, every widget deleted would search them all.
        QCoreApplication::sendPostedEvents();
        FillCachesWithOtherData();
        state.ResumeTiming();
        bar.reset();
    }
    state.SetItemsProcessed(state.iterations() * entries);
}

const bool gRegistered = [] {
    for (qsizetype entries : {qsizetype(10000), qsizetype(100000)})
        benchmark::RegisterBenchmark(("TearDownMenuBar/" + std::to_string(entries)).c_str(), TearDownMenuBar,
                                     entries)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(entries > 10000 ? 4 : 20);
    return true;
}();

} // namespace
