// The framework's string-keyed lookup table: a fixed, prime number of buckets,
// each an unsorted list kept in insertion order. Every operation takes the
// table's own re-entrant lock, so one table can be shared between threads.
// The same unit holds the small routines on 16-bit permission masks.
#pragma once

#include "vrelGlobal.h"

#include <QHashFunctions>
#include <QRecursiveMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

// One entry of a table: the key, a second text stored with it, and the object
// the key stands for. The table never owns what Data refers to.
struct THashData {
    QString Key;
    QString Value;
    void *Data = nullptr;
};
using PHashData = THashData *;

// A key and the object it is to stand for, for the operations on many keys.
struct THashKeyFor {
    QString Key;
    const void *Data = nullptr;
};

// A key to add and the object it is to stand for. The key is not copied: the
// record made for a new key shares its text, and a key already present costs
// no change to the count of the text's users.
struct THashKeyToAdd {
    const QString *Key = nullptr;
    void *Data = nullptr;
};

// The records of one table, made in blocks and reused once deleted: a table
// of many keys costs an allocation per block of records rather than one per
// key, and emptying the table frees the blocks in one pass.
class VREL_EXPORT THashDataPool {
public:
    THashDataPool() = default;
    THashDataPool(const THashDataPool &) = delete;
    THashDataPool &operator=(const THashDataPool &) = delete;

    THashData *Make(const QString &AKey, const QString &AValue, void *AData);
    // The record's texts are let go at once; the record is used again.
    void Free(THashData *p);
    // Every record goes.
    void Clear();

private:
    static constexpr size_t kBlockSize = 256;
    std::vector<std::unique_ptr<THashData[]>> FBlocks;
    size_t FUsedInLast = kBlockSize; // records of the last block handed out
    std::vector<THashData *> FFree;
};

// One bucket: its records in insertion order, searched from the front. The
// full hash of each record's key (KeyHash) is kept beside the others in one
// array, which a search reads first: most records of a bucket are passed over
// at four bytes each, several at a time, without reading them. KeyHash is
// easy to collide on purpose, so a bucket that grows past kIndexFrom records
// also keeps an index of its records by their whole key (under Qt's seeded
// string hash) and searches through that instead: a file with many keys of
// one hash costs no more to look up in than any other. The records themselves
// belong to the table's pool.
class VREL_EXPORT THashSubList {
public:
    THashSubList() = default;
    ~THashSubList();
    THashSubList(const THashSubList &) = delete;
    THashSubList &operator=(const THashSubList &) = delete;

    PHashData Search(QStringView AKey) const;
    qsizetype Count() const { return FCount; }

    static constexpr qsizetype kIndexFrom = 128;
    // Records whose key a search read and found different (their hash being
    // the same), over the whole process: tests check with it that a search
    // does not read its way through an overfull bucket.
    static std::atomic<qint64> KeysPassedOver;

private:
    friend class TVrelHashList;
    // Add and Search for a key whose KeyHash is `hash`. Add is false when the
    // key is already present or the record could not be made.
    bool add(THashDataPool &pool, quint32 hash, const QString &AKey, const QString &AValue, void *AData);
    PHashData search(quint32 hash, QStringView AKey) const;
    // Removes `p` and gives it back to the pool (never what its Data refers
    // to); false when `p` is not in this bucket.
    bool remove(THashDataPool &pool, PHashData p);
    // Forgets every record; the pool frees them.
    void clear();
    // Asks the processor to bring in the bucket's slots; then, once they are
    // in, the record of the first slot with `hash`. Hints only: nothing
    // changes, and a bucket with an index is left alone.
    void fetchSlots() const;
    void fetchRecord(quint32 hash) const;

    struct TKeyHasher {
        size_t operator()(QStringView key) const noexcept { return qHash(key, QHashSeed::globalSeed()); }
    };
    // The records by key once the bucket holds more than kIndexFrom of them;
    // the views point into the records' own keys.
    using TIndex = std::unordered_map<QStringView, THashData *, TKeyHasher>;

    // The hashes and the records in one block of FCapacity slots: the
    // hashes first, then the record pointers, then, in a block of more than
    // kIndexFrom slots, the bucket's index (null until it is built). A
    // bucket is 16 bytes: a table's buckets are made whether used or not.
    quint32 *hashes() const { return reinterpret_cast<quint32 *>(FBlock); }
    THashData **records() const { return reinterpret_cast<THashData **>(FBlock + FCapacity * sizeof(quint32)); }
    TIndex *&indexSlot() const { return *reinterpret_cast<TIndex **>(records() + FCapacity); }
    TIndex *index() const { return FCapacity > kIndexFrom ? indexSlot() : nullptr; }
    static size_t blockSize(quint32 capacity);
    // Room for one more record; false when the block could not grow.
    bool reserveOne();
    // The first slot at or after `from` whose hash is `hash`, or FCount.
    quint32 nextOfHash(quint32 hash, quint32 from) const;
    // Builds the index of every record, or leaves the bucket without one
    // when it cannot be made (the bucket is then searched from the front).
    void indexRecords();
    void dropIndex();

    char *FBlock = nullptr;
    quint32 FCount = 0;
    quint32 FCapacity = 0; // even, so that the record pointers are aligned
};

// The hash of a key over its UTF-16 code units; a table's bucket for the key
// is this modulo the table's size.
VREL_EXPORT quint32 KeyHash(QStringView AKey);

class VREL_EXPORT TVrelHashList {
public:
    // Makes NearPrime(HashSize) empty buckets; a negative size raises a range error.
    explicit TVrelHashList(int HashSize);
    ~TVrelHashList();
    TVrelHashList(const TVrelHashList &) = delete;
    TVrelHashList &operator=(const TVrelHashList &) = delete;

    // True when a new entry was made; false when the key is already present
    // (the existing entry is left as it was) or the record could not be made.
    bool Add(const QString &AKey, const QString &AValue, void *AData);
    // The entry with exactly this key (case-sensitive), or null. The record
    // stays valid until the entry is deleted or the table cleared; a caller
    // sharing the table with other threads holds Lock across its use.
    PHashData Search(QStringView AKey) const;
    // Removes the entry with this key; false when there is none.
    bool Delete(QStringView AKey);
    // Removes the entry with this key only when its Data is AData; false
    // when there is none or it stands for something else. One search, under
    // one taking of the lock.
    bool Delete(QStringView AKey, const void *AData);
    // Deletes each key as Delete(Key, Data) does, under one taking of the
    // lock. While one key is deleted, the buckets and records of the keys
    // further on are fetched from memory: a long list of keys spread over a
    // large table does not wait for memory at every key. An empty key raises
    // a range error before any key is deleted.
    void DeleteEach(const std::vector<THashKeyFor> &keys);
    // Adds each key, with an empty value, as Add does and in the order
    // given, under one taking of the lock: a key already present, or given
    // twice, keeps its first entry. The buckets and records of the keys
    // further on are fetched as in DeleteEach. An empty key raises a range
    // error before any key is added. A key whose record could not be made is
    // left out, as Add leaves it.
    void AddEach(const std::vector<THashKeyToAdd> &keys);
    // Removes every entry; Size and the buckets stay.
    void Clear();
    // Entries in bucket Index, or in the whole table for a negative Index; an
    // Index of Size or more raises a range error.
    qsizetype Count(qsizetype Index = -1) const;

    void Lock() const { FSection.lock(); }
    void UnLock() const { FSection.unlock(); }

    int Size() const { return FSize; }

    // The bucket a key lives in; an empty key raises a range error.
    int HashOf(QStringView AKey) const;

private:
    // Removes the entry with this key when anyData is set or its Data is AData.
    bool deleteKey(QStringView AKey, bool anyData, const void *AData);
    // Calls visit(bucket, i) for each key i, in order, with the key's
    // bucket, slots and record fetched from memory some keys ahead.
    template <typename Visit>
    void eachFetchedAhead(const std::vector<quint32> &hashes, Visit visit);

    mutable QRecursiveMutex FSection;
    int FSize;
    THashDataPool FRecords; // outlives the buckets that point into it
    std::unique_ptr<THashSubList[]> FTable;
};

// Holds a table's lock for a scope: for a Search and the use of its record.
class VREL_EXPORT TVrelHashLock {
public:
    explicit TVrelHashLock(const TVrelHashList &list) : FList(list) { FList.Lock(); }
    ~TVrelHashLock() { FList.UnLock(); }
    TVrelHashLock(const TVrelHashLock &) = delete;
    TVrelHashLock &operator=(const TVrelHashLock &) = delete;

private:
    const TVrelHashList &FList;
};

VREL_EXPORT bool IsPrime(quint32 N);
// The number of buckets for a requested size: the prime nearest above or,
// for some sizes, below it (0 and 1 give 7, 100 gives 97, 20000 gives 19997).
VREL_EXPORT quint32 NearPrime(quint32 N);

// Bit ABit (0..15) of a 16-bit mask; bit i stands for user group i+1.
// SetBit raises a range error for a bit outside 0..15 and leaves the mask as
// it was; ClearBit leaves the mask as it was and TestBit answers false for such a bit.
VREL_EXPORT void SetBit(quint16 &AMask, int ABit);
VREL_EXPORT void ClearBit(quint16 &AMask, int ABit);
VREL_EXPORT bool TestBit(quint16 AMask, int ABit);
