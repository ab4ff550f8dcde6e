// Reading, writing and freeing menu definitions, against two yardsticks
// timed in the same run: pugixml's DOM parse of the same plain bytes, and the
// floor of each operation (what the machine needs at least for it: reading
// the file, decoding it, encoding and writing the same bytes, zlib alone).
// Tear-down is timed at 10,000 and 100,000 entries, load and save also at
// 1,000,000 when the disk has room.
#include "BenchSupport.h"
#include "CacheFill.h"
#include "HostWindow.h"
#include "InTurn.h"
#include "MenuGenerator.h"

#include "vrelCodePage.h"
#include "vrelMenu.h"
#include "vrelSaveFile.h"
#include "vrelZLib.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

const qsizetype kTearDownSizes[] = {10000, 100000};
constexpr qsizetype kScaleEntries = 1000000;
// Blocks the floors read and write in, as the collection reader and writer do.
constexpr qint64 kReadBlock = TXMLCollection::kReadBlockSize;
constexpr qsizetype kWriteBlock = TXMLCollectionWriter::kBlockSize;

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A generated definition of one size, in memory and in both file forms.
struct TMenuFiles {
    TMenuCollection Items;
    QString PlainPath, CompressedPath, SavePath;
    qint64 PlainSize = 0, CompressedSize = 0;

    explicit TMenuFiles(qsizetype entries)
    {
        GenerateMenu(Items, {entries});
        const QString stem = benchDir().filePath(QString::number(entries));
        PlainPath = stem + QStringLiteral("-menu.dat");
        CompressedPath = stem + QStringLiteral("-menu-compressed.dat");
        SavePath = stem + QStringLiteral("-saved.dat");
        Items.SetSaveMode(smText);
        Items.SaveToFile(PlainPath);
        Items.SetSaveMode(smBinary);
        Items.SaveToFile(CompressedPath);
        Items.SetSaveMode(smText);
        PlainSize = QFileInfo(PlainPath).size();
        CompressedSize = QFileInfo(CompressedPath).size();
    }
};

TMenuFiles &files(qsizetype entries = BenchEntries())
{
    static std::map<qsizetype, std::unique_ptr<TMenuFiles>> made;
    std::unique_ptr<TMenuFiles> &f = made[entries];
    if (!f)
        f = std::make_unique<TMenuFiles>(entries);
    return *f;
}

// The main size's file bytes, and its text decoded (for the encoding floor).
const QByteArray &plainBytes()
{
    static const QByteArray bytes = readAll(files().PlainPath);
    return bytes;
}

const QByteArray &compressedBytes()
{
    static const QByteArray bytes = readAll(files().CompressedPath);
    return bytes;
}

const QString &plainText()
{
    static const QString text = fromCodePage(plainBytes());
    return text;
}

// Whether the disk holding the generated files has room for the plain,
// compressed and saved files of `entries` entries (estimated from the main
// size), with a margin.
bool roomFor(qsizetype entries, QString *why = nullptr)
{
    const double perEntry = double(files().PlainSize) / double(BenchEntries());
    const qint64 needed = qint64(perEntry * double(entries) * 3);
    const qint64 free = QStorageInfo(benchDir().path()).bytesAvailable();
    if (why)
        *why = QStringLiteral("%1 MiB free, %2 MiB needed").arg(free >> 20).arg(needed >> 20);
    return free >= needed;
}

void PugixmlParse(benchmark::State &state)
{
    const QByteArray &bytes = plainBytes();
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result result = doc->load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Floor of reading: the file in the reader's blocks.
void ReadFile(benchmark::State &state)
{
    const TMenuFiles &f = files();
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (auto _ : state) {
        QFile file(f.PlainPath);
        file.open(QIODevice::ReadOnly);
        while (file.read(block.data(), kReadBlock) > 0)
            benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * f.PlainSize);
}

// Floor of loading: reading the file in the reader's blocks and decoding
// every byte from the code page to UTF-16 with the project's decoder (each
// block up to its last line break; the rest goes with the next block).
void readAndDecode(const QString &path, QByteArray &block)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray rest;
    qint64 n;
    while ((n = file.read(block.data(), kReadBlock)) > 0) {
        rest += QByteArrayView(block.constData(), n);
        const qsizetype cut = rest.lastIndexOf('\n') + 1;
        const QString text = fromCodePage(QByteArrayView(rest).first(cut));
        benchmark::DoNotOptimize(text.constData());
        rest.remove(0, cut);
    }
    benchmark::DoNotOptimize(fromCodePage(rest).constData());
}

void ReadAndDecode(benchmark::State &state, qsizetype entries)
{
    if (entries == kScaleEntries && !roomFor(entries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    const TMenuFiles &f = files(entries);
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (auto _ : state)
        readAndDecode(f.PlainPath, block);
    state.SetBytesProcessed(state.iterations() * f.PlainSize);
}

// Writes blocks to a file as the collection writer does, through the same
// kind of file: beside the target, flushed to the disk and put in place at
// the end.
class TBlockFile {
public:
    explicit TBlockFile(const QString &path) : FFile(path) { FOpen = FFile.Open(); }
    void Write(QByteArrayView bytes) { FOpen = FOpen && FFile.Write(bytes); }
    bool Commit() { return FOpen && FFile.Commit(); }

private:
    TVrelSaveFile FFile;
    bool FOpen = false;
};

// Floor of plain saving: encoding the text of the file from UTF-16 to the
// code page and writing the bytes, block by block (`block` is the buffer for
// them, empty). False when the file could not be written.
bool encodeAndWrite(const QString &text, const QString &path, QByteArray &block)
{
    const qsizetype chars = kWriteBlock / 2;
    TBlockFile out(path);
    for (qsizetype at = 0; at < text.size(); at += chars) {
        appendCodePage(block, QStringView(text).sliced(at, std::min(chars, text.size() - at)));
        out.Write(block);
        block.truncate(0);
    }
    return out.Commit();
}

void EncodeAndWrite(benchmark::State &state, qsizetype entries)
{
    if (entries == kScaleEntries && !roomFor(entries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    const TMenuFiles &f = files(entries);
    const QString text = entries == BenchEntries() ? plainText() : fromCodePage(readAll(f.PlainPath));
    QByteArray block;
    block.reserve(kWriteBlock + 64 * 1024);
    for (auto _ : state) {
        if (!encodeAndWrite(text, f.SavePath, block)) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * f.PlainSize);
}

// zlib's deflate of the plain text, through the library's stream routine.
void Deflate(benchmark::State &state)
{
    const QByteArray &bytes = plainBytes();
    for (auto _ : state) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QByteArray packed;
        QBuffer out(&packed);
        out.open(QIODevice::WriteOnly);
        CompressStream(in, out, TCompressionLevel::clDefault);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Floor of compressed saving: deflating the plain bytes and writing the
// stream, block by block. False when the file could not be written.
bool deflateAndWrite(const QByteArray &bytes, const QString &path)
{
    TBlockFile out(path);
    QByteArray packed;
    TZCompressor compressor(TCompressionLevel::clDefault, [&](QByteArrayView piece) {
        packed += piece;
        if (packed.size() >= kWriteBlock) {
            out.Write(packed);
            packed.truncate(0);
        }
    });
    for (qsizetype at = 0; at < bytes.size(); at += kWriteBlock)
        compressor.Write(QByteArrayView(bytes).sliced(at, std::min(kWriteBlock, bytes.size() - at)));
    compressor.Finish();
    out.Write(packed);
    return out.Commit();
}

void DeflateAndWrite(benchmark::State &state)
{
    const TMenuFiles &f = files();
    const QByteArray &bytes = plainBytes();
    for (auto _ : state) {
        if (!deflateAndWrite(bytes, f.SavePath)) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// zlib's inflate of the compressed file, through the library's stream routine.
void Inflate(benchmark::State &state)
{
    const QByteArray &bytes = compressedBytes();
    for (auto _ : state) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QByteArray text;
        QBuffer out(&text);
        out.open(QIODevice::WriteOnly);
        DecompressStream(in, out);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A collection read from a file, freed with the clock stopped.
// The most entries a benchmark's definition is let hold: the scale runs go
// past the limit a definition has by default, on purpose.
qsizetype entryLimit(qsizetype entries)
{
    return std::max(entries, TXMLCollection::kDefaultMaxItems);
}

// The whole definition of `entries` entries read from `path`, or null after
// telling `state` why not.
std::unique_ptr<TMenuCollection> readCollection(benchmark::State &state, const QString &path, TSaveMode mode,
                                                qsizetype entries)
{
    auto items = std::make_unique<TMenuCollection>();
    items->SetSaveMode(mode);
    items->SetMaxItems(entryLimit(entries));
    try {
        items->LoadFromFile(path);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
    if (items->Count() != entries) {
        state.SkipWithError("the definition did not read back whole");
        return nullptr;
    }
    return items;
}

void load(benchmark::State &state, qsizetype entries, TSaveMode mode)
{
    if (entries == kScaleEntries && !roomFor(entries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    const TMenuFiles &f = files(entries);
    const QString &path = mode == smText ? f.PlainPath : f.CompressedPath;
    const auto read = [&] { return readCollection(state, path, mode, entries); };
    // One untimed read first, as the menu manager's load has one: the first
    // read alone would pay for growing the process heap.
    if (!read())
        return;
    for (auto _ : state) {
        auto items = read();
        if (!items)
            break;
        state.PauseTiming();
        items.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (mode == smText ? f.PlainSize : f.CompressedSize));
}

// The menu manager set to the plain file at `path`, which it then reads (a
// full path always differs from the file name it keeps); false after telling
// `state` why it did not read the file whole.
bool managerRead(benchmark::State &state, const QString &path, qsizetype entries)
{
    MenuManager->Items().SetMaxItems(entryLimit(entries));
    bool whole = false;
    try {
        whole = MenuManager->SetFileName(path) && MenuManager->Items().Count() == entries;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return false;
    }
    if (!whole)
        state.SkipWithError("the menu manager did not read the file whole");
    return whole;
}

// The load an application makes: the menu manager reads the plain file, and
// its lookup tables are filled with the entries as they are read, on a
// thread of their own.
void ManagerLoad(benchmark::State &state, qsizetype entries)
{
    if (entries == kScaleEntries && !roomFor(entries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    const TMenuFiles &f = files(entries);
    MenuManager->Clear();
    if (!managerRead(state, f.PlainPath, entries)) // untimed: the first read grows the heap
        return;
    for (auto _ : state) {
        state.PauseTiming();
        MenuManager->Clear();
        state.ResumeTiming();
        if (!managerRead(state, f.PlainPath, entries))
            break;
    }
    MenuManager->Clear();
    MenuManager->Items().SetMaxItems(TXMLCollection::kDefaultMaxItems);
    state.SetBytesProcessed(state.iterations() * f.PlainSize);
}

// The definition of `f` saved to its save path in `mode`.
void saveAs(TMenuFiles &f, TSaveMode mode)
{
    f.Items.SetSaveMode(mode);
    f.Items.SaveToFile(f.SavePath);
    f.Items.SetSaveMode(smText);
}

void save(benchmark::State &state, qsizetype entries, TSaveMode mode)
{
    if (entries == kScaleEntries && !roomFor(entries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    TMenuFiles &f = files(entries);
    for (auto _ : state)
        saveAs(f, mode);
    state.SetBytesProcessed(state.iterations() * f.PlainSize);
}

// Tear-down, each run after an untimed load and cache fill.
template <class Setup, class TearDown>
void timeTearDown(benchmark::State &state, Setup setup, TearDown tearDown)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto made = setup();
        FillCachesWithOtherData();
        state.ResumeTiming();
        tearDown(made);
    }
}

// Emptying the menu manager's definition: entries and lookup tables.
void ManagerClear(benchmark::State &state, qsizetype entries)
{
    const TMenuFiles &f = files(entries);
    timeTearDown(
        state,
        [&] {
            // A full path always differs from the file name kept, so it reads.
            return MenuManager->SetFileName(f.PlainPath);
        },
        [](bool) { MenuManager->Clear(); });
}

// Freeing a collection read from a file.
void FreeCollection(benchmark::State &state, qsizetype entries)
{
    const TMenuFiles &f = files(entries);
    timeTearDown(
        state,
        [&] {
            auto items = std::make_unique<TMenuCollection>();
            items->SetSaveMode(smText);
            items->LoadFromFile(f.PlainPath);
            return items;
        },
        [](std::unique_ptr<TMenuCollection> &items) { items.reset(); });
}

// Closing VrelHost: its window with the menu bar built from the definition
// goes, then the framework empties the menu manager.
void HostClose(benchmark::State &state, qsizetype entries)
{
    const TMenuFiles &f = files(entries);
    timeTearDown(
        state,
        [&] {
            auto window = std::make_unique<THostWindow>();
            window->OpenMenu(f.PlainPath, 65535, false);
            // The host has handled the events its menu bar posted long before
            // the user closes it; left pending, every menu deleted would
            // search them all.
            QCoreApplication::sendPostedEvents();
            return window;
        },
        [](std::unique_ptr<THostWindow> &window) {
            window.reset();
            MenuManager->Clear();
        });
}

// Opening a menu in VrelHost, what closing it undoes: the definition read
// and the menu bar built, with the events the bar posts handled.
void HostOpen(benchmark::State &state, qsizetype entries)
{
    const TMenuFiles &f = files(entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<THostWindow>();
        FillCachesWithOtherData();
        state.ResumeTiming();
        if (!window->OpenMenu(f.PlainPath, 65535, false)) {
            state.SkipWithError("the menu did not open");
            break;
        }
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        window.reset();
        MenuManager->Clear();
        state.ResumeTiming();
    }
}

// What a load in turn read: kept until the next operation, and freed before
// it with the clock stopped.
struct TKeptLoad {
    std::unique_ptr<TMenuCollection> Items;

    void Tidy()
    {
        Items.reset();
        MenuManager->Clear();
    }
    // The collection read from `path`; false when it was not read whole.
    bool Read(benchmark::State &state, const QString &path, qsizetype entries)
    {
        Items = readCollection(state, path, smText, entries);
        return Items != nullptr;
    }
    // The loads to time in turn, each after what the one before kept is freed.
    std::vector<TTurn> Turns(const std::vector<std::function<bool()>> &loads)
    {
        std::vector<TTurn> turns;
        for (const auto &load : loads)
            turns.push_back({[this] { Tidy(); }, load});
        return turns;
    }
};

// The floor, the plain load and the manager load of the main size's file,
// in turn.
void LoadsInTurn(benchmark::State &state)
{
    const qsizetype entries = BenchEntries();
    const QString &path = files(entries).PlainPath;
    QByteArray block(kReadBlock, Qt::Uninitialized);
    TKeptLoad kept;
    const auto seconds = RoundsInTurn(state, kept.Turns({[&] {
                                                             readAndDecode(path, block);
                                                             return true;
                                                         },
                                                         [&] { return kept.Read(state, path, entries); },
                                                         [&] { return managerRead(state, path, entries); }}));
    kept.Tidy();
    MenuManager->Items().SetMaxItems(TXMLCollection::kDefaultMaxItems);
    state.counters["plain/floor"] = MedianRatio(seconds[1], seconds[0]);
    state.counters["manager/floor"] = MedianRatio(seconds[2], seconds[0]);
}

// The plain load and the manager load at the main size and at 1,000,000
// entries, in turn.
void LoadGrowthInTurn(benchmark::State &state)
{
    if (!roomFor(kScaleEntries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    const qsizetype small = BenchEntries();
    const QString &smallPath = files(small).PlainPath;
    const QString &largePath = files(kScaleEntries).PlainPath;
    TKeptLoad kept;
    const auto seconds = RoundsInTurn(state, kept.Turns({[&] { return kept.Read(state, smallPath, small); },
                                                         [&] { return kept.Read(state, largePath, kScaleEntries); },
                                                         [&] { return managerRead(state, smallPath, small); },
                                                         [&] { return managerRead(state, largePath, kScaleEntries); }}));
    kept.Tidy();
    MenuManager->Items().SetMaxItems(TXMLCollection::kDefaultMaxItems);
    state.counters["plain"] = MedianRatio(seconds[1], seconds[0]);
    state.counters["manager"] = MedianRatio(seconds[3], seconds[2]);
}

// The saves of the main size's definition and their floors, in turn: encode
// and write, plain save, deflate and write, compressed save.
void SavesInTurn(benchmark::State &state)
{
    TMenuFiles &f = files();
    const QString &text = plainText();
    const QByteArray &bytes = plainBytes();
    QByteArray block;
    block.reserve(kWriteBlock + 64 * 1024);
    const auto written = [&](bool ok) {
        if (!ok)
            state.SkipWithError("the file could not be written");
        return ok;
    };
    const auto nothing = [] {};
    const auto seconds = RoundsInTurn(state, {{nothing, [&] { return written(encodeAndWrite(text, f.SavePath, block)); }},
                                              {nothing, [&] { saveAs(f, smText); return true; }},
                                              {nothing, [&] { return written(deflateAndWrite(bytes, f.SavePath)); }},
                                              {nothing, [&] { saveAs(f, smBinary); return true; }}});
    state.counters["plain/floor"] = MedianRatio(seconds[1], seconds[0]);
    state.counters["compressed/floor"] = MedianRatio(seconds[3], seconds[2]);
}

// The plain save at the main size and at 1,000,000 entries, in turn.
void SaveGrowthInTurn(benchmark::State &state)
{
    if (!roomFor(kScaleEntries)) {
        state.SkipWithError("too little room on the disk");
        return;
    }
    TMenuFiles &small = files(BenchEntries());
    TMenuFiles &large = files(kScaleEntries);
    const auto nothing = [] {};
    const auto seconds = RoundsInTurn(state, {{nothing, [&] { saveAs(small, smText); return true; }},
                                              {nothing, [&] { saveAs(large, smText); return true; }}});
    state.counters["plain"] = MedianRatio(seconds[1], seconds[0]);
}

std::string sized(const char *what, qsizetype entries)
{
    return std::string(what) + '/' + std::to_string(entries);
}

const bool gRegistered = [] {
    auto add = [](const std::string &name, auto fn) {
        return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
    };
    add("PugixmlParse", PugixmlParse)->MinTime(3);
    add("ReadFile", ReadFile)->MinTime(3);
    add("ReadAndDecode", [](benchmark::State &s) { ReadAndDecode(s, BenchEntries()); })->MinTime(3);
    TimedByWallClock(add("PlainLoad", [](benchmark::State &s) { load(s, BenchEntries(), smText); }), "PlainLoad")
        ->MinTime(3);
    TimedByWallClock(add("ManagerLoad", [](benchmark::State &s) { ManagerLoad(s, BenchEntries()); }), "ManagerLoad")
        ->MinTime(3);
    add("EncodeAndWrite", [](benchmark::State &s) { EncodeAndWrite(s, BenchEntries()); })->MinTime(3);
    add("PlainSave", [](benchmark::State &s) { save(s, BenchEntries(), smText); })->MinTime(3);
    add("Inflate", Inflate)->MinTime(3);
    TimedByWallClock(add("CompressedLoad", [](benchmark::State &s) { load(s, BenchEntries(), smBinary); }),
                     "CompressedLoad")
        ->MinTime(3);
    add("Deflate", Deflate)->MinTime(3);
    add("DeflateAndWrite", DeflateAndWrite)->MinTime(3);
    add("CompressedSave", [](benchmark::State &s) { save(s, BenchEntries(), smBinary); })->MinTime(3);
    for (qsizetype entries : kTearDownSizes) {
        const int iterations = entries > 10000 ? 5 : 30;
        add(sized("ManagerClear", entries), [entries](benchmark::State &s) { ManagerClear(s, entries); })
            ->Iterations(iterations);
        add(sized("FreeCollection", entries), [entries](benchmark::State &s) { FreeCollection(s, entries); })
            ->Iterations(iterations);
        add(sized("HostClose", entries), [entries](benchmark::State &s) { HostClose(s, entries); })
            ->Iterations(entries > 10000 ? 3 : 10);
    }
    const std::string hostOpen = sized("HostOpen", BenchEntries());
    TimedByWallClock(add(hostOpen, [](benchmark::State &s) { HostOpen(s, BenchEntries()); }), hostOpen)->Iterations(3);
    // A few runs each at 1,000,000 entries, repeated: the summary takes the
    // median of the repetitions, so that one disturbed run does not make the
    // growth.
    const auto scale = [&](const char *name, auto fn) {
        return add(sized(name, kScaleEntries), fn)->Iterations(2)->Repetitions(3);
    };
    TimedByWallClock(scale("PlainLoad", [](benchmark::State &s) { load(s, kScaleEntries, smText); }),
                     sized("PlainLoad", kScaleEntries));
    TimedByWallClock(scale("ManagerLoad", [](benchmark::State &s) { ManagerLoad(s, kScaleEntries); }),
                     sized("ManagerLoad", kScaleEntries));
    scale("PlainSave", [](benchmark::State &s) { save(s, kScaleEntries, smText); });
    scale("ReadAndDecode", [](benchmark::State &s) { ReadAndDecode(s, kScaleEntries); });
    scale("EncodeAndWrite", [](benchmark::State &s) { EncodeAndWrite(s, kScaleEntries); });
    add("LoadsInTurn", LoadsInTurn)->UseManualTime()->MinTime(6);
    add("LoadGrowthInTurn", LoadGrowthInTurn)->UseManualTime()->Iterations(3);
    add("SavesInTurn", SavesInTurn)->UseManualTime()->MinTime(6);
    add("SaveGrowthInTurn", SaveGrowthInTurn)->UseManualTime()->Iterations(3);
    return true;
}();


// Peak resident memory of `vrelmenu stat FILE`, in bytes; -1 when it did not
// run to its end. /usr/bin/time runs it: a process started straight from this
// one would be charged this process's own peak, which the kernel carries into
// the child's figure when it starts a new program.
qint64 statPeakRss(const QString &file)
{
    QTemporaryDir dir;
    const QByteArray report = dir.filePath(QStringLiteral("rss")).toLocal8Bit();
    const QByteArray program = (BenchBinDir() + QStringLiteral("/vrelmenu")).toLocal8Bit();
    const QByteArray path = file.toLocal8Bit();
    const char *argv[] = {"/usr/bin/time", "-f", "%M", "-o", report.constData(), program.constData(),
                          "stat", path.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    QFile result(QString::fromLocal8Bit(report));
    if (!result.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 kib = result.readAll().trimmed().toLongLong(&ok);
    return ok ? kib * 1024 : -1;
}

} // namespace

void ReportMenuFileSummary(const TBenchTimes &times, const TBenchCounters &counters)
{
    const double mib = 1024.0 * 1024.0;
    auto time = [&](const std::string &name) { return times.count(name) ? times.at(name) : -1.0; };
    auto counter = [&](const std::string &name) { return counters.count(name) ? counters.at(name) : -1.0; };
    std::printf("\nMenu files of %lld entries: plain %.1f MiB, compressed %.1f MiB\n",
                static_cast<long long>(BenchEntries()), double(files().PlainSize) / mib,
                double(files().CompressedSize) / mib);
    const double pugixml = time("PugixmlParse");
    if (pugixml > 0) {
        std::printf("CPU time (wall clock for the loads, which read on more than one thread)\n"
                    "as a ratio to pugixml's DOM parse of the plain bytes (%.1f ms) and to the\n"
                    "operation's floor timed in the same run:\n",
                    pugixml * 1000);
        const struct {
            const char *name, *label, *floor, *goal;
        } rows[] = {
            {"PlainLoad", "plain load", "ReadAndDecode", "goal <= 0.7x pugixml"},
            {"ManagerLoad", "manager load", "ReadAndDecode", "goal <= 1.0x pugixml, <= 2.0x floor"},
            {"PlainSave", "plain save", "EncodeAndWrite", "goal <= 3.0x floor"},
            {"CompressedLoad", "compressed load", "", "goal <= plain load + inflate"},
            {"CompressedSave", "compressed save", "DeflateAndWrite", "goal <= 1.3x floor"},
            {"ReadFile", "floor: read", "", ""},
            {"ReadAndDecode", "floor: read+decode", "", ""},
            {"EncodeAndWrite", "floor: encode+write", "", ""},
            {"Inflate", "floor: inflate", "", ""},
            {"Deflate", "floor: deflate", "", ""},
            {"DeflateAndWrite", "floor: deflate+write", "", ""},
        };
        std::printf("  %-22s %9s %9s  %-16s\n", "", "pugixml", "floor", "");
        for (const auto &row : rows) {
            const double t = time(row.name);
            if (t < 0)
                continue;
            const double floor = *row.floor ? time(row.floor) : -1.0;
            char floorText[16] = "";
            if (floor > 0)
                std::snprintf(floorText, sizeof floorText, "%8.2fx", t / floor);
            std::printf("  %-22s %8.2fx %9s  %s%s%s\n", row.label, t / pugixml, floorText,
                        floor > 0 ? row.floor : "", floor > 0 ? "; " : "", row.goal);
        }
        if (time("CompressedLoad") > 0 && time("PlainLoad") > 0 && time("Inflate") > 0)
            std::printf("  compressed load against plain load + inflate: %.2fx (goal <= 1.0x)\n",
                        time("CompressedLoad") / (time("PlainLoad") + time("Inflate")));
        if (time("MenuDiff") > 0 && time("PlainLoad") > 0)
            std::printf("  diff of two definitions against loading both: %.2fx (goal <= 1.0x)\n",
                        time("MenuDiff") / (2 * time("PlainLoad")));
    }

    const bool loadsInTurn = counter("LoadsInTurn/manager/floor") > 0;
    const bool savesInTurn = counter("SavesInTurn/compressed/floor") > 0;
    if (loadsInTurn || savesInTurn)
        std::printf("Taken in turn (each round times an operation and its floor once, by the wall\n"
                    "clock; the median over the rounds of the ratio within a round):\n");
    if (loadsInTurn)
        std::printf("  plain load against read+decode     %6.2fx\n"
                    "  manager load against read+decode   %6.2fx (goal <= 2.0x)\n",
                    counter("LoadsInTurn/plain/floor"), counter("LoadsInTurn/manager/floor"));
    if (savesInTurn)
        std::printf("  plain save against encode+write    %6.2fx (goal <= 3.0x)\n"
                    "  compressed save against deflate+write %4.2fx (goal <= 1.3x)\n",
                    counter("SavesInTurn/plain/floor"), counter("SavesInTurn/compressed/floor"));

    std::printf("Tear-down as a ratio to the manager load of %lld entries, and its growth from\n"
                "10,000 to 100,000 entries (goal: below 1.0x, growth <= 11x):\n",
                static_cast<long long>(BenchEntries()));
    for (const char *what : {"ManagerClear", "FreeCollection", "HostClose"}) {
        const double small = time(sized(what, 10000)), large = time(sized(what, 100000));
        if (small > 0 && large > 0 && time("ManagerLoad") > 0)
            std::printf("  %-16s %6.3fx of the load  growth %5.2fx  (%.1f ms)\n", what,
                        large / time("ManagerLoad"), large / small, large * 1000);
    }
    // Closing the host undoes more than the load: the menu bar built from the
    // definition goes too. Its counterpart is the host's opening of the menu.
    const double hostOpen = time(sized("HostOpen", BenchEntries())), hostClose = time(sized("HostClose", BenchEntries()));
    if (hostOpen > 0 && hostClose > 0)
        std::printf("  HostClose        %6.3fx of the host's opening (load and menu bar, %.1f ms; goal below 1.0x)\n",
                    hostClose / hostOpen, hostOpen * 1000);

    QString why;
    if (!roomFor(kScaleEntries, &why)) {
        std::printf("1,000,000 entries: skipped, too little room on the disk (%s)\n", qPrintable(why));
    } else {
        std::printf("Growth from %lld to 1,000,000 entries (the median of three repetitions at 1,000,000;\n"
                    "linear: %.0f, goal <= %.0f):\n",
                    static_cast<long long>(BenchEntries()), double(kScaleEntries) / double(BenchEntries()),
                    1.1 * double(kScaleEntries) / double(BenchEntries()));
        // The floors' own growth tells what the machine adds at that size
        // (caches, the page cache filling with written bytes).
        const struct {
            const char *name, *floor;
        } rows[] = {{"PlainLoad", "ReadAndDecode"}, {"ManagerLoad", "ReadAndDecode"}, {"PlainSave", "EncodeAndWrite"}};
        for (const auto &row : rows) {
            const double small = time(row.name), large = time(sized(row.name, kScaleEntries));
            const double floorSmall = time(row.floor), floorLarge = time(sized(row.floor, kScaleEntries));
            if (small <= 0 || large <= 0)
                continue;
            std::printf("  %-16s %6.2fx  (%.0f ms)", row.name, large / small, large * 1000);
            if (floorSmall > 0 && floorLarge > 0)
                std::printf("  its floor %s: %5.2fx", row.floor, floorLarge / floorSmall);
            std::printf("\n");
        }
        if (counter("LoadGrowthInTurn/manager") > 0)
            std::printf("  taken in turn (both sizes in each round, by the wall clock; the median over\n"
                        "  the rounds): PlainLoad %5.2fx, ManagerLoad %5.2fx\n",
                        counter("LoadGrowthInTurn/plain"), counter("LoadGrowthInTurn/manager"));
        if (counter("SaveGrowthInTurn/plain") > 0)
            std::printf("  taken in turn: PlainSave %5.2fx\n", counter("SaveGrowthInTurn/plain"));
    }

    std::printf("Memory: peak RSS of vrelmenu stat on the plain file, as a ratio to its size\n");
    for (const auto &[entries, goal] : {std::pair{qsizetype(10000), 2.5}, std::pair{qsizetype(100000), 1.2}}) {
        const TMenuFiles &f = files(entries);
        const qint64 rss = statPeakRss(f.PlainPath);
        if (rss < 0)
            std::printf("  %7lld entries: vrelmenu stat did not run to its end\n", static_cast<long long>(entries));
        else
            std::printf("  %7lld entries: %6.1f MiB = %.2fx the file (goal <= %.1fx)\n",
                        static_cast<long long>(entries), double(rss) / mib, double(rss) / double(f.PlainSize),
                        goal);
    }
}
