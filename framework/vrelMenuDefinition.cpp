#include "vrelMenuDefinition.h"

#include "vrelErrors.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// The keys an entry is entered under in the three lookup tables; empty where
// it has none.
struct TEntryKeys {
    QString Caption;
    QString Code;
    QString Param;
};

// Whether the entry's command is a code it is looked up by: "0000" is none.
bool hasCode(const TMenuCollectionItem &item)
{
    return !item.Command().isEmpty() && item.Command() != u"0000";
}

TEntryKeys keysOf(const TMenuCollectionItem &item)
{
    return {TrimControl(item.Caption()), hasCode(item) ? item.Command() : QString(), item.Parameters()};
}

// Lists a key to be added for `item`, unless it is empty. The list points to
// the key, which must outlive it: never a temporary.
void listToEnter(std::vector<THashKeyToAdd> &keys, const QString &key, TMenuCollectionItem &item)
{
    if (!key.isEmpty())
        keys.push_back({&key, &item});
}
void listToEnter(std::vector<THashKeyToAdd> &keys, QString &&key, TMenuCollectionItem &item) = delete;

// Removes a key only when it refers to `item`.
void leave(TVrelHashList &table, const QString &key, const TMenuCollectionItem &item)
{
    if (!key.isEmpty())
        table.Delete(key, &item);
}

// Lists a key to be removed when it refers to `item`, unless it is empty.
void listToLeave(std::vector<THashKeyFor> &keys, QString &&key, const TMenuCollectionItem &item)
{
    if (!key.isEmpty())
        keys.push_back({std::move(key), &item});
}
} // namespace

// Holds the locks of the three lookup tables while many entries are entered:
// another thread looks up before or after them, never half-way, and each key
// entered takes a lock already held, which costs no atomic operation. Always
// taken in this order.
class TMenuDefinition::TRegistering {
public:
    explicit TRegistering(const TMenuDefinition &definition)
        : FCode(definition.FListCode), FParam(definition.FListParam), FCaption(definition.FListCaption)
    {
    }

private:
    const TVrelHashLock FCode;
    const TVrelHashLock FParam;
    const TVrelHashLock FCaption;
};

// Enters the entries of a file into the lookup tables while the file is still
// being read: the reader hands each entry over as soon as its line is read,
// and a thread of its own enters them a batch at a time. Filling the tables
// then costs little more than reading the file, on a machine with a core to
// spare. A file of less than one batch is entered on the reading thread once
// it is read, and so is every entry when no thread can be started. The
// thread holds the tables' locks from its first entry to its last, so
// another thread looks up all of the entries or none.
class TMenuDefinition::TRegistrar {
public:
    explicit TRegistrar(TMenuDefinition &definition) : FDefinition(definition) { FBatch.reserve(kBatch); }
    ~TRegistrar() { End(); }
    TRegistrar(const TRegistrar &) = delete;
    TRegistrar &operator=(const TRegistrar &) = delete;

    void Hand(TMenuCollectionItem &item)
    {
        FBatch.push_back(&item);
        if (FBatch.size() == kBatch)
            pass();
    }

    // Enters what is left and waits for the thread: every entry handed over
    // is in the tables, or the entering has failed. Nothing is handed after.
    void End() noexcept
    {
        if (FThread.joinable()) {
            {
                const std::lock_guard lock(FMutex);
                FLast = true; // the thread takes FBatch, the rest
            }
            FReady.notify_one();
            FThread.join();
        } else if (!FBatch.empty()) {
            enterHere(FBatch);
        }
        FBatch.clear();
    }

    // What made the entering fail, raised again; nothing when it did not.
    void RethrowError() const
    {
        if (FError)
            std::rethrow_exception(FError);
    }

private:
    using TBatch = std::vector<TMenuCollectionItem *>;
    static constexpr size_t kBatch = 1024;

    void pass()
    {
        if (!FThread.joinable() && !FNoThread) {
            try {
                FThread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                FNoThread = true;
            }
        }
        if (FNoThread) {
            enterHere(FBatch);
        } else {
            {
                const std::lock_guard lock(FMutex);
                FQueue.push_back(std::move(FBatch));
            }
            FReady.notify_one();
        }
        FBatch = TBatch();
        FBatch.reserve(kBatch);
    }

    void enter(const TBatch &batch) noexcept
    {
        if (FError)
            return;
        try {
            FDefinition.enterKeys(batch);
        } catch (...) {
            FError = std::current_exception();
        }
    }

    void enterHere(const TBatch &batch) noexcept
    {
        const TRegistering registering(FDefinition);
        enter(batch);
    }

    void run() noexcept
    {
        const TRegistering registering(FDefinition);
        for (bool last = false; !last;) {
            TBatch batch;
            {
                std::unique_lock lock(FMutex);
                FReady.wait(lock, [this] { return !FQueue.empty() || FLast; });
                if (!FQueue.empty()) {
                    batch = std::move(FQueue.front());
                    FQueue.pop_front();
                } else {
                    batch = std::move(FBatch);
                    last = true;
                }
            }
            enter(batch);
        }
    }

    TMenuDefinition &FDefinition;
    TBatch FBatch; // filled by the reading thread
    std::mutex FMutex;
    std::condition_variable FReady;
    std::deque<TBatch> FQueue; // full batches not entered yet
    bool FLast = false;        // no batch will follow FQueue but FBatch
    bool FNoThread = false;
    std::thread FThread;
    std::exception_ptr FError; // written by whoever enters, read once they are done
};

TMenuDefinition::~TMenuDefinition()
{
    Clear();
}

bool TMenuDefinition::Load(const QString &AFileName, TSaveMode AForm)
{
    FItems.SetSaveMode(AForm);
    Clear();
    TRegistrar registrar(*this);
    FRegistrar = &registrar;
    try {
        const bool found = FItems.LoadFromFile(AFileName);
        FRegistrar = nullptr;
        registrar.End();
        registrar.RethrowError();
        return found;
    } catch (...) {
        FRegistrar = nullptr;
        registrar.End();
        Clear(); // and the keys of the entries a failed read has freed
        throw;
    }
}

void TMenuDefinition::Take(TMenuCollection &ARead)
{
    FItems.SetSaveMode(smText);
    Clear();
    FItems.TakeItems(ARead);
    std::vector<TMenuCollectionItem *> items(size_t(FItems.Count()));
    for (qsizetype i = 0; i < FItems.Count(); ++i)
        items[size_t(i)] = FItems.Items(i);
    const TRegistering registering(*this);
    enterKeys(items);
}

void TMenuDefinition::Append(const QString &AFileName)
{
    TMenuCollection appended; // no owner: its entries register nothing while read
    if (!appended.LoadFromFile(AFileName, true))
        return; // no such file: nothing to append
    const TRegistering registering(*this);
    for (qsizetype i = 0; i < appended.Count(); ++i) {
        TMenuCollectionItem *item = FItems.Add();
        item->Assign(*appended.Items(i));
        item->AfterParse();
    }
}

void TMenuDefinition::Clear()
{
    // The tables are emptied first, so the entries leaving Items have no keys
    // to take with them.
    FListCode.Clear();
    FListParam.Clear();
    FListCaption.Clear();
    FModule.Clear();
    FKeysLeaveTogether = true;
    FItems.Clear();
    FKeysLeaveTogether = false;
}

void TMenuDefinition::RegisterItem(TMenuCollectionItem &AItem)
{
    if (FRegistrar)
        return; // handed to it as it was read
    TMenuCollectionItem *const item = &AItem;
    enterKeys({&item, 1});
}

void TMenuDefinition::ItemRead(TMenuCollectionItem &AItem)
{
    if (FRegistrar)
        FRegistrar->Hand(AItem);
}

void TMenuDefinition::ReadEnded() noexcept
{
    if (FRegistrar)
        FRegistrar->End();
}

void TMenuDefinition::enterKeys(std::span<TMenuCollectionItem *const> items)
{
    // A slice of the entries at a time: their keys stay in the caches
    // between listing them and entering them, and each table enters a
    // slice's keys together, fetching the buckets of the keys further on
    // while it enters one. The entries' own texts are listed as they stand,
    // not copied: a key already present (most codes and parameters) then
    // costs no change to the count of users of a text that the reading
    // thread, sharing it with the entries it reads, may be changing at the
    // same moment.
    constexpr size_t kSlice = 1024;
    std::vector<THashKeyToAdd> captions, codes, params;
    std::vector<QString> trimmed; // captions with control characters around them
    trimmed.reserve(kSlice);      // never grown: the lists point into it
    for (size_t from = 0; from < items.size(); from += kSlice) {
        const auto slice = items.subspan(from, std::min(kSlice, items.size() - from));
        captions.clear();
        codes.clear();
        params.clear();
        trimmed.clear();
        for (TMenuCollectionItem *item : slice) {
            const QString &caption = item->Caption();
            if (IsTrimmedControl(caption)) {
                listToEnter(captions, caption, *item);
            } else {
                trimmed.push_back(TrimControl(QStringView(caption)));
                listToEnter(captions, trimmed.back(), *item);
            }
            if (hasCode(*item))
                listToEnter(codes, item->Command(), *item);
            listToEnter(params, item->Parameters(), *item);
        }
        FListCaption.AddEach(captions);
        FListCode.AddEach(codes);
        FListParam.AddEach(params);
        for (TMenuCollectionItem *item : slice)
            if (!item->Parameters().isEmpty() && !item->ModuleName().isEmpty())
                FModule.Add(item->ModuleName(), item->Parameters());
    }
}

std::vector<std::unique_ptr<TXMLCollectionItem>> TMenuDefinition::ExtractItems(const std::vector<qsizetype> &indexes)
{
    std::vector<std::unique_ptr<TXMLCollectionItem>> taken;
    FKeysLeaveTogether = true;
    try {
        taken = FItems.ExtractItems(indexes);
    } catch (...) {
        FKeysLeaveTogether = false; // nothing was taken
        throw;
    }
    FKeysLeaveTogether = false;
    // A slice of the entries at a time, so that their keys stay in the
    // caches between listing them and deleting them.
    constexpr size_t kSlice = 256;
    std::vector<THashKeyFor> captions, codes, params;
    for (size_t from = 0; from < taken.size(); from += kSlice) {
        captions.clear();
        codes.clear();
        params.clear();
        for (size_t i = from; i < std::min(from + kSlice, taken.size()); ++i) {
            const auto &entry = static_cast<const TMenuCollectionItem &>(*taken[i]);
            TEntryKeys keys = keysOf(entry);
            listToLeave(captions, std::move(keys.Caption), entry);
            listToLeave(codes, std::move(keys.Code), entry);
            listToLeave(params, std::move(keys.Param), entry);
        }
        FListCaption.DeleteEach(captions);
        FListCode.DeleteEach(codes);
        FListParam.DeleteEach(params);
    }
    return taken;
}

void TMenuDefinition::InsertItems(const std::vector<qsizetype> &indexes,
                                  std::vector<std::unique_ptr<TXMLCollectionItem>> items)
{
    FItems.InsertItems(indexes, std::move(items));
    std::vector<TMenuCollectionItem *> inserted;
    inserted.reserve(indexes.size());
    for (qsizetype index : indexes)
        inserted.push_back(FItems.Items(index));
    const TRegistering registering(*this);
    enterKeys(inserted);
}

void TMenuDefinition::UnregisterItem(TMenuCollectionItem &AItem)
{
    if (FKeysLeaveTogether)
        return;
    const TEntryKeys keys = keysOf(AItem);
    leave(FListCaption, keys.Caption, AItem);
    leave(FListCode, keys.Code, AItem);
    leave(FListParam, keys.Param, AItem);
    // The module table holds names only, no reference to the entry.
}

TMenuCollectionItem *TMenuDefinition::lookup(const TVrelHashList &table, const QString &key) const
{
    TVrelHashLock lock(table);
    const PHashData p = table.Search(key);
    return p ? static_cast<TMenuCollectionItem *>(p->Data) : nullptr;
}

TMenuCollectionItem *TMenuDefinition::FindByCaption(const QString &ACaption) const
{
    return lookup(FListCaption, ACaption);
}

TMenuCollectionItem *TMenuDefinition::FindByCode(const QString &ACode) const
{
    return lookup(FListCode, ACode);
}

TMenuCollectionItem *TMenuDefinition::FindByParam(const QString &AParam) const
{
    return lookup(FListParam, UpperCaseAscii(AParam));
}

QString TMenuDefinition::FindCaption(const QString &ACode) const
{
    const TMenuCollectionItem *item = FindByCode(ACode);
    return item ? item->Caption() : QString();
}

QString TMenuDefinition::FindGroup(const QString &ACode) const
{
    return FindCaption(ACode);
}

int TMenuDefinition::FindIndex(const QString &ACode) const
{
    const TMenuCollectionItem *item = FindByCode(ACode);
    return item ? int(item->Index()) : -1;
}

TMenuCollectionItem *TMenuDefinition::FindByIndex(int AIndex) const
{
    return FItems.Items(AIndex);
}

QString TMenuDefinition::FindModule(const QString &AFrame) const
{
    const TMenuCollectionItem *item = FindByParam(AFrame);
    if (item && item->RunStyle() == rsMap)
        return item->ModuleName();
    return FModule.Find(AFrame);
}
