// The diff of two definitions of BenchEntries() entries, to set beside
// PlainLoad: a diff should take no longer than loading the two files. Each
// timed run starts with cold caches, as a command of the user does.
#include "BenchSupport.h"
#include "CacheFill.h"
#include "MenuGenerator.h"

#include "vrelMenu.h"
#include "vrelMenuDiff.h"

#include <benchmark/benchmark.h>

namespace {

// The generated definition, and the same with one entry in a hundred renamed
// and given another mask, so that matching by code and by caption both work.
struct TMenuPair {
    TMenuCollection Old, New;

    TMenuPair()
    {
        GenerateMenu(Old, {BenchEntries()});
        GenerateMenu(New, {BenchEntries()});
        for (qsizetype i = 0; i < New.Count(); i += 100) {
            TMenuCollectionItem *entry = New.Items(i);
            entry->SetPermission(entry->Permission() ^ 1);
            entry->SetHint(entry->Hint() + QStringLiteral(" (new)"));
        }
    }
};

void MenuDiff(benchmark::State &state)
{
    static const TMenuPair pair;
    const size_t expected = size_t((pair.New.Count() + 99) / 100) * 2;
    DiffMenus(pair.Old, pair.New); // the first run of a size grows the heap
    FillCachesWithOtherData();
    for (auto _ : state) {
        std::vector<TMenuChange> changes = DiffMenus(pair.Old, pair.New);
        state.PauseTiming();
        const bool found = changes.size() == expected;
        changes.clear();
        FillCachesWithOtherData();
        state.ResumeTiming();
        if (!found) {
            state.SkipWithError("the diff did not find the changes made");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pair.New.Count());
}

} // namespace

BENCHMARK(MenuDiff)->Unit(benchmark::kMillisecond)->MinTime(3);
