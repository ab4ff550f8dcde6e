// vrel_editor_bench: the editor's main window on big definitions (10,000 and
// 100,000 entries): opening (load and tree), expand and collapse all, Find next without a
// match, the bulk group assignment, Save, the preview's rebuild, a column of
// the permission table toggled on 10,000 selected rows, an entry added at the
// end of the open tree, deleting a branch as deep as the definition, the
// problem list, the comparison with the file and closing. The
// yardstick for opening is loading the same file plus adding as many plain
// items to a tree widget.
// A summary prints the growth from 10,000 to 100,000 and opening against its
// yardstick as ratios, both also taken in turn (the *InTurn benchmarks).
#include "CacheFill.h"
#include "Global.h"
#include "InTurn.h"
#include "Main.h"
#include "PermissionTable.h"
#include "Preview.h"
#include "MenuGenerator.h"
#include "vrelFramework.h"
#include "vrelMenu.h"
#include "vrelPrompt.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Answers every box without showing it: input boxes with a text that
// changes on each call, so that every group assignment changes every entry.
class TQuietPrompter final : public TVrelPrompter {
public:
    int Calls = 0;
    void ShowMessage(const QString &) override {}
    void ShowError(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    QMessageBox::StandardButton Ask(const QString &, const QString &, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    bool InputQuery(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("그룹%1").arg(++Calls);
        return true;
    }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
};

QTemporaryDir *gDir = nullptr;

// The generated definition of `entries` entries, written once as a plain file.
QString menuFile(qsizetype entries)
{
    const QString file = gDir->filePath(QStringLiteral("menu%1.dat").arg(entries));
    if (!QFile::exists(file)) {
        TMenuCollection items;
        GenerateMenu(items, TMenuGeneratorOptions{entries, 4, 20261211});
        items.SetSaveMode(smText);
        items.SaveToFile(file);
    }
    return file;
}

// A definition of one branch `entries` deep, each entry the only child of
// the one before, written once as a plain file.
QString chainFile(qsizetype entries)
{
    const QString file = gDir->filePath(QStringLiteral("chain%1.dat").arg(entries));
    if (!QFile::exists(file)) {
        TMenuCollection items;
        for (qsizetype i = 0; i < entries; ++i) {
            TMenuCollectionItem *entry = items.Add();
            entry->SetCaption(QStringLiteral("메뉴 %1").arg(i));
            entry->SetCommand(QString::number(10000 + i));
            entry->SetCount(i + 1 < entries ? 1 : 0);
        }
        items.SetSaveMode(smText);
        items.SaveToFile(file);
    }
    return file;
}

std::unique_ptr<TfrmMain> openWindow(qsizetype entries)
{
    auto main = std::make_unique<TfrmMain>();
    main->OpenMenuFile(menuFile(entries));
    return main;
}

// Runs `f` with the clock stopped.
template <class F>
void untimed(benchmark::State &state, F f)
{
    state.PauseTiming();
    f();
    state.ResumeTiming();
}

void Open(benchmark::State &state)
{
    const QString file = menuFile(state.range(0));
    TfrmMain main;
    main.OpenMenuFile(file); // the first open of a size grows the process heap
    for (auto _ : state) {
        // Opening into an empty window: closing the document before is not
        // part of what is timed (nor of the yardstick's).
        untimed(state, [&] {
            main.DoCloseFile();
            FillCachesWithOtherData();
        });
        main.OpenMenuFile(file);
    }
}

// The yardstick of opening: the file loaded into `items`, and as many plain
// items with their captions added to `tree`, both empty before.
void loadIntoPlainTree(const QString &file, TMenuCollection &items, QTreeWidget &tree)
{
    items.SetSaveMode(smText);
    items.LoadFromFile(file);
    for (qsizetype i = 0; i < items.Count(); ++i)
        new QTreeWidgetItem(&tree, QStringList{static_cast<TMenuCollectionItem *>(items.Items(i))->Caption()});
}

void LoadAndPlainTree(benchmark::State &state)
{
    const QString file = menuFile(state.range(0));
    QTreeWidget tree;
    TMenuCollection items;
    auto loadAndFill = [&] {
        loadIntoPlainTree(file, items, tree);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    };
    loadAndFill(); // as Open: the heap is grown before the clock runs
    for (auto _ : state) {
        untimed(state, [&] {
            tree.clear();
            items.Clear();
            FillCachesWithOtherData();
        });
        loadAndFill();
    }
}

void ExpandAll(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    for (auto _ : state) {
        untimed(state, [&] {
            main->ExecuteCollapse();
            FillCachesWithOtherData();
        });
        main->ExpandExecute();
    }
}

void CollapseAll(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    for (auto _ : state) {
        untimed(state, [&] {
            main->ExpandExecute();
            FillCachesWithOtherData();
        });
        main->ExecuteCollapse();
    }
}

void FindNextNoMatch(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    main->FindMethod = 1;
    main->FindName = QStringLiteral("no such code");
    main->TreeList->setCurrentItem(main->TreeList->topLevelItem(0));
    for (auto _ : state) {
        untimed(state, FillCachesWithOtherData);
        main->FindNext();
    }
}

void GroupAssignment(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    for (auto _ : state) {
        untimed(state, [&] {
            main->UndoStack->clear(); // the steps would pile up over the runs
            FillCachesWithOtherData();
        });
        main->mnuGroupClick();
    }
}

void Save(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    main->CurrentFile = gDir->filePath(QStringLiteral("saved.dat"));
    for (auto _ : state) {
        untimed(state, FillCachesWithOtherData);
        main->DoSave();
    }
}

// The preview pane built anew after a change of the document: the copy in
// file order, the framework's menu bar for the level and the pane's rows.
void PreviewRebuild(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    main->show();
    main->actGroupView->trigger();
    main->Preview->Refresh();
    for (auto _ : state) {
        untimed(state, [&] {
            main->Preview->DocumentChanged();
            FillCachesWithOtherData();
        });
        main->Preview->Refresh();
    }
}

// A column of the permission table set or cleared on 10,000 selected rows
// (Space), as one step, with the table shown and repainted after it.
void PermissionColumnToggle(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    main->show();
    main->actPermissionTable->trigger();
    QCoreApplication::processEvents();
    TPermissionTable &table = *main->PermissionTable;
    const QModelIndex first = table.Model->index(0, TPermissionModel::kFirstGroupColumn + 3);
    const QModelIndex last = table.Model->index(9999, TPermissionModel::kFirstGroupColumn + 3);
    table.tvTable->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    for (auto _ : state) {
        untimed(state, [&] {
            main->UndoStack->clear(); // the steps would pile up over the runs
            FillCachesWithOtherData();
        });
        table.SpaceOnSelection();
        QCoreApplication::processEvents();
    }
}

// A top-level entry added with the first node selected, all branches open:
// the entry goes to the end of the tree, a hundred thousand rows down, and
// the view is shown at it. Undone between runs.
void AddAtEnd(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    main->show();
    main->EditMenuItem = [](TMenuCollectionItem &, bool &) { return true; };
    main->ExpandExecute();
    for (auto _ : state) {
        untimed(state, [&] {
            main->UndoStack->undo();
            main->FocusNode(main->TreeList->topLevelItem(0));
            QCoreApplication::processEvents();
            FillCachesWithOtherData();
        });
        main->DoAdd();
        QCoreApplication::processEvents();
    }
}

// Deleting the top of a branch as deep as the definition is long: the
// step takes the whole chain out of the tree and the document. Undone
// between runs.
void DeleteDeepBranch(benchmark::State &state)
{
    TfrmMain main;
    main.OpenMenuFile(chainFile(state.range(0)));
    for (auto _ : state) {
        untimed(state, [&] {
            main.UndoStack->undo();
            main.FocusNode(main.TreeList->topLevelItem(0));
            FillCachesWithOtherData();
        });
        main.DoDelete();
    }
}

// The problem list (F7) run on the whole document: the checks and the
// list of what they find.
void Check(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    for (auto _ : state) {
        untimed(state, FillCachesWithOtherData);
        main->ExecuteCheck();
    }
}

// The document compared with the file it was opened from: the file read
// again, the diff and the list of differences.
void Compare(benchmark::State &state)
{
    auto main = openWindow(state.range(0));
    const QString file = menuFile(state.range(0));
    for (auto _ : state) {
        untimed(state, FillCachesWithOtherData);
        if (!main->CompareWithFile(file)) {
            state.SkipWithError("the comparison did not run");
            break;
        }
    }
}

// Closing the editor with a definition open: its window goes, then the
// framework empties the menu manager.
void Close(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<TfrmMain> main;
        untimed(state, [&] {
            main = openWindow(state.range(0));
            FillCachesWithOtherData();
        });
        main.reset();
        MenuManager->Clear();
    }
}

// ---------------------------------------------------------------------------
// Taken in turn (see InTurn.h): each round runs an operation at 10,000 and at
// 100,000 entries, one after the other, so that the growth between the two
// sizes is not that of the machine's speed between two benchmarks run a
// minute apart. Each run gets a window of its own, opened with the clock
// stopped and the caches filled after.

constexpr qsizetype kSmall = 10000;
constexpr qsizetype kLarge = 100000;

// The window the runs in turn work on; the one before goes first, with the
// document it left in the menu manager.
struct TTurnWindow {
    std::unique_ptr<TfrmMain> Main;

    void Reopen(const QString &file)
    {
        Main.reset();
        MenuManager->Clear();
        Main = std::make_unique<TfrmMain>();
        if (!file.isEmpty())
            Main->OpenMenuFile(file);
    }
    // `run` on a window with `file` open, at both sizes in turn; `prepare`
    // runs untimed on the opened window first. The counter "growth" is the
    // median ratio of the run at 100,000 entries to the run at 10,000.
    void Growth(benchmark::State &state, const std::function<QString(qsizetype)> &file,
                const std::function<void(TfrmMain &)> &prepare, const std::function<bool(TfrmMain &)> &run)
    {
        std::vector<TTurn> turns;
        for (qsizetype entries : {kSmall, kLarge})
            turns.push_back({[=, this] {
                                 Reopen(file(entries));
                                 prepare(*Main);
                                 FillCachesWithOtherData();
                             },
                             [&, this] { return run(*Main); }});
        const auto seconds = RoundsInTurn(state, turns);
        Reopen({});
        state.counters["growth"] = MedianRatio(seconds[1], seconds[0]);
    }
};

void nothing(TfrmMain &) {}

bool failed(benchmark::State &state, const char *why)
{
    state.SkipWithError(why);
    return false;
}

// Opening and its yardstick at both sizes: four runs a round. Counters: the
// growth of each, and opening against its yardstick at each size.
void OpenInTurn(benchmark::State &state)
{
    TfrmMain main;
    QTreeWidget tree;
    TMenuCollection items;
    // As for Open: into an empty window, and the yardstick into an empty tree.
    const auto tidy = [&] {
        tree.clear();
        items.Clear();
        main.DoCloseFile();
        FillCachesWithOtherData();
    };
    // The window opens both sizes under one name, as Open opens one file
    // again and again: opening a file of another name first writes the list
    // of recent files to the settings (and waits for the disk), which is not
    // what is measured here.
    const QString opened = gDir->filePath(QStringLiteral("opened.dat"));
    std::vector<TTurn> turns;
    for (qsizetype entries : {kSmall, kLarge}) {
        turns.push_back({[&, entries] {
                             tidy();
                             QFile::remove(opened);
                             QFile::link(menuFile(entries), opened);
                         },
                         [&] { return main.OpenMenuFile(opened) || failed(state, "not opened"); }});
        turns.push_back({tidy, [&, entries] {
                             loadIntoPlainTree(menuFile(entries), items, tree);
                             return tree.topLevelItemCount() == entries || failed(state, "not loaded whole");
                         }});
    }
    const auto seconds = RoundsInTurn(state, turns);
    tidy();
    state.counters["growth"] = MedianRatio(seconds[2], seconds[0]);
    state.counters["yardstick growth"] = MedianRatio(seconds[3], seconds[1]);
    state.counters["small/yardstick"] = MedianRatio(seconds[0], seconds[1]);
    state.counters["large/yardstick"] = MedianRatio(seconds[2], seconds[3]);
}

void ExpandAllInTurn(benchmark::State &state)
{
    TTurnWindow().Growth(state, menuFile, [](TfrmMain &main) { main.ExecuteCollapse(); },
                         [](TfrmMain &main) {
                             main.ExpandExecute();
                             return true;
                         });
}

void CollapseAllInTurn(benchmark::State &state)
{
    TTurnWindow().Growth(state, menuFile, [](TfrmMain &main) { main.ExpandExecute(); },
                         [](TfrmMain &main) {
                             main.ExecuteCollapse();
                             return true;
                         });
}

void DeleteDeepBranchInTurn(benchmark::State &state)
{
    TTurnWindow().Growth(state, chainFile, [](TfrmMain &main) { main.FocusNode(main.TreeList->topLevelItem(0)); },
                         [&](TfrmMain &main) {
                             main.DoDelete();
                             return main.TreeList->topLevelItemCount() == 0 || failed(state, "not deleted");
                         });
}

void CheckInTurn(benchmark::State &state)
{
    TTurnWindow().Growth(state, menuFile, nothing, [](TfrmMain &main) {
        main.ExecuteCheck();
        return true;
    });
}

void CompareInTurn(benchmark::State &state)
{
    TTurnWindow().Growth(state, menuFile, nothing,
                         [&](TfrmMain &main) {
                             return main.CompareWithFile(main.CurrentFile) || failed(state, "the comparison did not run");
                         });
}

class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;    // CPU seconds per iteration, by run name
    std::map<std::string, double> Counters; // by benchmark and counter name ("OpenInTurn/growth")
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            Times[run.run_name.function_name + '/' + run.run_name.args] =
                run.cpu_accumulated_time / double(run.iterations);
            for (const auto &[name, counter] : run.counters)
                Counters[run.run_name.function_name + '/' + name] = counter.value;
        }
    }
};

} // namespace

// Each timed run comes after an untimed cache fill, so the quick commands run
// a fixed number of times rather than until the clock shows enough.
#define EDITOR_BENCH(name) BENCHMARK(name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
// Opening is compared with its yardstick: both run for longer, so that a
// single disturbed run at 100,000 entries does not make the ratio.
EDITOR_BENCH(Open)->MinTime(2.0);
EDITOR_BENCH(LoadAndPlainTree)->MinTime(2.0);
EDITOR_BENCH(ExpandAll);
EDITOR_BENCH(CollapseAll);
EDITOR_BENCH(FindNextNoMatch)->Iterations(40);
EDITOR_BENCH(GroupAssignment)->Iterations(40);
EDITOR_BENCH(Save);
EDITOR_BENCH(PreviewRebuild)->MinTime(2.0);
EDITOR_BENCH(PermissionColumnToggle)->Iterations(40);
EDITOR_BENCH(AddAtEnd)->Iterations(20);
EDITOR_BENCH(DeleteDeepBranch)->Iterations(10);
EDITOR_BENCH(Check)->Iterations(10);
EDITOR_BENCH(Compare)->Iterations(10);
EDITOR_BENCH(Close)->Iterations(5);
#define IN_TURN_BENCH(name, rounds) BENCHMARK(name)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond)
IN_TURN_BENCH(OpenInTurn, 15);
IN_TURN_BENCH(ExpandAllInTurn, 21);
IN_TURN_BENCH(CollapseAllInTurn, 21);
IN_TURN_BENCH(DeleteDeepBranchInTurn, 11);
IN_TURN_BENCH(CheckInTurn, 11);
IN_TURN_BENCH(CompareInTurn, 11);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TVrelFramework framework;
    TQuietPrompter prompter;
    TVrelPrompterScope scope(&prompter);
    QTemporaryDir dir;
    gDir = &dir;
    UserGroupNames = DefaultUserGroupNames(); // the permission table's columns
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const char *name, int entries) {
        const auto it = reporter.Times.find(std::string(name) + '/' + std::to_string(entries));
        return it == reporter.Times.end() ? 0.0 : it->second;
    };
    std::printf("\nGrowth from 10,000 to 100,000 entries (linear: 10, goal at most 11):\n");
    for (const char *name : {"Open", "LoadAndPlainTree", "ExpandAll", "CollapseAll", "FindNextNoMatch", "GroupAssignment", "Save",
                             "PreviewRebuild", "PermissionColumnToggle", "AddAtEnd", "DeleteDeepBranch", "Check", "Compare", "Close"})
        if (time(name, 10000) > 0)
            std::printf("  %-18s %6.2f\n", name, time(name, 100000) / time(name, 10000));
    const auto counter = [&](const std::string &name) {
        const auto it = reporter.Counters.find(name);
        return it == reporter.Counters.end() ? 0.0 : it->second;
    };
    if (!reporter.Counters.empty())
        std::printf("  taken in turn (both sizes in each round, by the wall clock; the median over\n"
                    "  the rounds of the growth within a round):\n");
    for (const char *name : {"Open", "ExpandAll", "CollapseAll", "DeleteDeepBranch", "Check", "Compare"})
        if (const double growth = counter(std::string(name) + "InTurn/growth"); growth > 0)
            std::printf("  %-18s %6.2f\n", name, growth);
    if (const double growth = counter("OpenInTurn/yardstick growth"); growth > 0)
        std::printf("  %-18s %6.2f\n", "LoadAndPlainTree", growth);
    std::printf("Opening against load + plain tree (goal at most 1.0):\n");
    for (int entries : {10000, 100000})
        if (time("LoadAndPlainTree", entries) > 0)
            std::printf("  %6d entries    %6.2f\n", entries, time("Open", entries) / time("LoadAndPlainTree", entries));
    if (counter("OpenInTurn/small/yardstick") > 0)
        std::printf("  taken in turn: %.2f at 10,000 entries, %.2f at 100,000\n", counter("OpenInTurn/small/yardstick"),
                    counter("OpenInTurn/large/yardstick"));
    std::printf("Preview rebuild against opening:\n");
    for (int entries : {10000, 100000})
        if (time("Open", entries) > 0)
            std::printf("  %6d entries    %6.2f\n", entries, time("PreviewRebuild", entries) / time("Open", entries));
    std::printf("Closing against opening (goal: below 1.0):\n");
    for (int entries : {10000, 100000})
        if (time("Close", entries) > 0 && time("Open", entries) > 0)
            std::printf("  %6d entries    %6.2f\n", entries, time("Close", entries) / time("Open", entries));
    benchmark::Shutdown();
    return 0;
}
