/*
 * Keeps a string-keyed hash table of records, each holding a value and a data pointer, behind one
 * mutex, plus prime-number and 16-bit mask helpers. TVrelHashList hashes a key with KeyHash and
 * takes the hash modulo its prime bucket count to pick a THashSubList. It passes the full hash to
 * that bucket, which keeps parallel arrays of hashes and record pointers in one malloc'd block and
 * scans them, adding a per-bucket index once it holds more than kIndexFrom keys. Records come from
 * the list's THashDataPool, which hands out slots in fixed blocks and recycles freed ones, so
 * buckets are cleared before the pool. The batch calls prefetch buckets several keys ahead of
 * visiting them.
 */
#include "vrelHash.h"

#include "vrelErrors.h"

#include <QMutexLocker>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------
// THashSubList

quint32 KeyHash(QStringView AKey)
{
    quint32 h = 0;
    // Each character multiplies the running hash by 43 and xors in its code unit, so letter case
    // matters: "AB" gives 65, then 65*43 = 2795 xor 66 = 2729.
    for (QChar c : AKey)
        h = (h * 43u) ^ c.unicode();
    return h;
}

PHashData THashSubList::Search(QStringView AKey) const
{
    return search(KeyHash(AKey), AKey);
}

// Counts, over all buckets and threads, the records a linear scan met whose stored hash matched
// but whose key did not; the adds are relaxed, so it is a tally only.
std::atomic<qint64> THashSubList::KeysPassedOver{0};

static_assert(sizeof(THashSubList) == 16, "a table makes all of its buckets, used or not");

THashSubList::~THashSubList()
{
    clear();
}

size_t THashSubList::blockSize(quint32 capacity)
{
    // Hashes come first, then record pointers, then an index pointer only for capacities above
    // kIndexFrom; on a 64-bit build a capacity of 2 takes 2*(4+8) = 24 bytes.
    return capacity * (sizeof(quint32) + sizeof(THashData *)) + (capacity > kIndexFrom ? sizeof(TIndex *) : 0);
}

bool THashSubList::reserveOne()
{
    if (FCount < FCapacity)
        return true;
    // Capacity doubles from 2 (2, 4, 8, ...); a failed malloc leaves the bucket as it was and
    // reports false.
    const quint32 capacity = FCapacity ? 2 * FCapacity : 2;
    auto *block = static_cast<char *>(std::malloc(blockSize(capacity)));
    if (!block)
        return false;
    // The index pointer sits inside the old block, so it is read before that block is freed and
    // then written into the new block's slot.
    TIndex *const kept = index();
    if (FCount > 0) {
        std::memcpy(block, hashes(), FCount * sizeof(quint32));
        // Records go at capacity*4 bytes into the new block, not at their old offset, because the
        // hash array ahead of them grew.
        std::memcpy(block + capacity * sizeof(quint32), records(), FCount * sizeof(THashData *));
    }
    std::free(FBlock);
    FBlock = block;
    FCapacity = capacity;
    if (capacity > kIndexFrom)
        indexSlot() = kept;
    return true;
}

quint32 THashSubList::nextOfHash(quint32 hash, quint32 from) const
{
    const quint32 *h = hashes();
    quint32 i = from;
#if defined(__SSE2__)
    // Compares four stored hashes at once; movemask gives one bit per lane and its lowest set bit
    // is the first match, so hits 0b0100 returns i+2. Only full groups of four inside FCount are
    // loaded, and the scalar loop handles the tail.
    const __m128i wanted = _mm_set1_epi32(int(hash));
    for (; i + 4 <= FCount; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        if (const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))))
            return i + quint32(std::countr_zero(unsigned(hits)));
    }
#endif
    for (; i < FCount; ++i)
        if (h[i] == hash)
            return i;
    // FCount means no slot from `from` on has this hash.
    return FCount;
}

bool THashSubList::add(THashDataPool &pool, quint32 hash, const QString &AKey, const QString &AValue, void *AData)
{
    // A key already present is refused with false, as are failures to grow or to make the record;
    // none of these changes the bucket.
    if (search(hash, AKey))
        return false;
    if (!reserveOne())
        return false;
    THashData *made = nullptr;
    try {
        made = pool.Make(AKey, AValue, AData);
    } catch (...) {
        return false;
    }
    hashes()[FCount] = hash;
    records()[FCount] = made;
    ++FCount;
    // If the index cannot take the new key it is dropped and searches scan the arrays, which stay
    // complete.
    if (TIndex *index = this->index()) {
        try {
            index->emplace(QStringView(made->Key), made);
        } catch (...) {
            dropIndex();
        }
    } else if (Count() > kIndexFrom) {
        indexRecords();
    }
    return true;
}

void THashSubList::indexRecords()
{
    // The new index is filled before the old one is dropped, so a throw, which is swallowed,
    // leaves the bucket as it was.
    try {
        auto index = std::make_unique<TIndex>();
        index->reserve(FCount * 2);
        for (quint32 i = 0; i < FCount; ++i)
            index->emplace(QStringView(records()[i]->Key), records()[i]);
        dropIndex();
        indexSlot() = index.release();
    } catch (...) {
    }
}

void THashSubList::dropIndex()
{
    // Only blocks above kIndexFrom have an index slot to clear.
    if (FCapacity > kIndexFrom) {
        delete indexSlot();
        indexSlot() = nullptr;
    }
}

PHashData THashSubList::search(quint32 hash, QStringView AKey) const
{
    if (const TIndex *index = this->index()) {
        const auto it = index->find(AKey);
        return it == index->end() ? nullptr : it->second;
    }
    qint64 passedOver = 0;
    PHashData found = nullptr;
    // Visits only slots whose stored hash equals the key's and compares keys there; each mismatch
    // adds to KeysPassedOver.
    for (quint32 i = nextOfHash(hash, 0); i < FCount; i = nextOfHash(hash, i + 1)) {
        if (records()[i]->Key == AKey) {
            found = records()[i];
            break;
        }
        ++passedOver;
    }
    if (passedOver)
        KeysPassedOver.fetch_add(passedOver, std::memory_order_relaxed);
    return found;
}

bool THashSubList::remove(THashDataPool &pool, PHashData p)
{
    THashData **list = records();
    for (quint32 i = 0; i < FCount; ++i) {
        if (list[i] == p) {
            // The index entry goes before the record returns to the pool, because Free resets the
            // Key that the index's view refers to.
            if (TIndex *index = this->index())
                index->erase(QStringView(p->Key));
            // Later entries shift down one place, keeping insertion order in both arrays.
            const quint32 after = FCount - i - 1;
            std::memmove(hashes() + i, hashes() + i + 1, after * sizeof(quint32));
            std::memmove(list + i, list + i + 1, after * sizeof(THashData *));
            --FCount;
            pool.Free(p);
            return true;
        }
    }
    return false;
}

void THashSubList::fetchSlots() const
{
    // An empty bucket has nothing to fetch, and an indexed one is searched through its index, not
    // its arrays.
    if (FCount == 0 || index())
        return;
    __builtin_prefetch(hashes());
    __builtin_prefetch(records());
    __builtin_prefetch(records() + FCount - 1);
}

void THashSubList::fetchRecord(quint32 hash) const
{
    if (index())
        return;
    // Fetches the first record whose hash matches, the one search compares first.
    if (const quint32 i = nextOfHash(hash, 0); i < FCount)
        __builtin_prefetch(records()[i]);
}

void THashSubList::clear()
{
    // The index slot lives in the block, so the index is dropped before the block is freed.
    dropIndex();
    std::free(FBlock);
    FBlock = nullptr;
    FCount = 0;
    FCapacity = 0;
}

// ---------------------------------------------------------------------------
// THashDataPool

THashData *THashDataPool::Make(const QString &AKey, const QString &AValue, void *AData)
{
    THashData *p = nullptr;
    // Freed records are reused, last freed first, before any new slot is taken.
    if (!FFree.empty()) {
        p = FFree.back();
        FFree.pop_back();
    } else {
        // FUsedInLast equal to kBlockSize means the last block is full or, after Clear, that there
        // is none.
        if (FUsedInLast == kBlockSize) {
            // Room for every record in the free list first, so that Free
            // never needs to allocate.
            const size_t records = (FBlocks.size() + 1) * kBlockSize;
            // With two full blocks, the third needs room for 3*kBlockSize free entries; the free
            // list at least doubles when it grows.
            if (FFree.capacity() < records)
                FFree.reserve(std::max(records, 2 * FFree.capacity()));
            // Grown by half again at least: a step of one block at a time
            // copied the list of blocks for every new one.
            if (FBlocks.size() == FBlocks.capacity())
                FBlocks.reserve(FBlocks.size() + FBlocks.size() / 2 + 4);
            FBlocks.push_back(std::make_unique<THashData[]>(kBlockSize));
            FUsedInLast = 0;
        }
        p = &FBlocks.back()[FUsedInLast++];
    }
    p->Key = AKey;
    p->Value = AValue;
    p->Data = AData;
    return p;
}

// Resetting the record releases its key and value strings; the slot stays in its block until
// Clear.
void THashDataPool::Free(THashData *p)
{
    *p = THashData();
    FFree.push_back(p); // within the room Make keeps
}

// Destroys every record, so every bucket pointing into the blocks is emptied first.
void THashDataPool::Clear()
{
    FBlocks.clear();
    FFree.clear();
    FUsedInLast = kBlockSize;
}

// ---------------------------------------------------------------------------
// TVrelHashList

namespace {
int checkedSize(int HashSize)
{
    // A negative size raises a range error; otherwise the bucket count is a prime near it,
    // possibly lower: 100 gives 97, and 0 gives 7.
    if (HashSize < 0)
        throw ERangeError();
    return int(NearPrime(quint32(HashSize)));
}
} // namespace

TVrelHashList::TVrelHashList(int HashSize)
    : FSize(checkedSize(HashSize)), FTable(std::make_unique<THashSubList[]>(size_t(FSize)))
{
}

TVrelHashList::~TVrelHashList() = default;

namespace {
// The full hash of a key a table may hold; an empty key raises a range error.
quint32 checkedKeyHash(QStringView AKey)
{
    if (AKey.isEmpty())
        throw ERangeError();
    return KeyHash(AKey);
}
} // namespace

int TVrelHashList::HashOf(QStringView AKey) const
{
    return int(checkedKeyHash(AKey) % quint32(FSize));
}

bool TVrelHashList::Add(const QString &AKey, const QString &AValue, void *AData)
{
    // The key is hashed under the lock; an empty key throws and the locker releases the mutex.
    QMutexLocker locker(&FSection);
    const quint32 hash = checkedKeyHash(AKey);
    return FTable[hash % quint32(FSize)].add(FRecords, hash, AKey, AValue, AData);
}

PHashData TVrelHashList::Search(QStringView AKey) const
{
    QMutexLocker locker(&FSection);
    const quint32 hash = checkedKeyHash(AKey);
    return FTable[hash % quint32(FSize)].search(hash, AKey);
}

bool TVrelHashList::Delete(QStringView AKey)
{
    return deleteKey(AKey, true, nullptr);
}

bool TVrelHashList::Delete(QStringView AKey, const void *AData)
{
    return deleteKey(AKey, false, AData);
}

bool TVrelHashList::deleteKey(QStringView AKey, bool anyData, const void *AData)
{
    QMutexLocker locker(&FSection);
    const quint32 hash = checkedKeyHash(AKey);
    THashSubList &bucket = FTable[hash % quint32(FSize)];
    PHashData p = bucket.search(hash, AKey);
    // Evaluation order means remove runs only for a found record whose Data matches, unless any
    // data is accepted.
    return p && (anyData || p->Data == AData) && bucket.remove(FRecords, p);
}

template <typename Visit>
void TVrelHashList::eachFetchedAhead(const std::vector<quint32> &hashes, Visit visit)
{
    const size_t n = hashes.size();
    const auto bucketOf = [&](size_t i) -> THashSubList & { return FTable[hashes[i] % quint32(FSize)]; };
    // Key i has its bucket fetched at step i, the bucket's slots at step
    // i + kApart, its record at step i + 2 kApart, and is visited at step
    // i + 3 kApart: what each step reads has come in by then, and the
    // fetches of some twenty keys are under way at once.
    constexpr size_t kApart = 8;
    // The loop runs 3*kApart steps past the last key so that the final keys are visited; with one
    // key it is fetched at step 0 and visited at step 24.
    for (size_t step = 0; step < n + 3 * kApart; ++step) {
        if (step < n)
            __builtin_prefetch(&bucketOf(step));
        if (step >= kApart && step - kApart < n)
            bucketOf(step - kApart).fetchSlots();
        if (step >= 2 * kApart && step - 2 * kApart < n)
            bucketOf(step - 2 * kApart).fetchRecord(hashes[step - 2 * kApart]);
        if (step >= 3 * kApart)
            visit(bucketOf(step - 3 * kApart), step - 3 * kApart);
    }
}

void TVrelHashList::DeleteEach(const std::vector<THashKeyFor> &keys)
{
    // Every hash is computed before locking, so an empty key throws before any key is deleted.
    std::vector<quint32> hashes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        hashes[i] = checkedKeyHash(keys[i].Key);
    QMutexLocker locker(&FSection);
    eachFetchedAhead(hashes, [&](THashSubList &bucket, size_t i) {
        // Missing keys and records whose Data differs are skipped without notice.
        if (const PHashData p = bucket.search(hashes[i], keys[i].Key); p && p->Data == keys[i].Data)
            bucket.remove(FRecords, p);
    });
}

void TVrelHashList::AddEach(const std::vector<THashKeyToAdd> &keys)
{
    // As in DeleteEach, an empty key throws before anything is added.
    std::vector<quint32> hashes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        hashes[i] = checkedKeyHash(*keys[i].Key);
    const QString noValue;
    QMutexLocker locker(&FSection);
    eachFetchedAhead(hashes, [&](THashSubList &bucket, size_t i) {
        // Keys already present, including repeats within the batch, are skipped without notice;
        // every added record gets an empty value.
        bucket.add(FRecords, hashes[i], *keys[i].Key, noValue, keys[i].Data);
    });
}

void TVrelHashList::Clear()
{
    QMutexLocker locker(&FSection);
    // Buckets are emptied before the pool frees the records they point to.
    for (int i = 0; i < FSize; ++i)
        FTable[size_t(i)].clear();
    FRecords.Clear();
}

qsizetype TVrelHashList::Count(qsizetype Index) const
{
    QMutexLocker locker(&FSection);
    // An index at or past FSize raises a range error; a negative one asks for the total over all
    // buckets.
    if (Index >= FSize)
        throw ERangeError();
    if (Index >= 0)
        return FTable[size_t(Index)].Count();
    qsizetype total = 0;
    for (int i = 0; i < FSize; ++i)
        total += FTable[size_t(i)].Count();
    return total;
}

// ---------------------------------------------------------------------------
// Routines

bool IsPrime(quint32 N)
{
    // Below 4 only 2 and 3 are prime; every larger prime is 6k±1, so other residues fail at once.
    if (N < 4)
        return N == 2 || N == 3;
    if (N % 6 != 1 && N % 6 != 5)
        return false;
    const quint64 limit = quint64(std::llround(std::sqrt(double(N))));
    // Trial division by each 6k-1, 6k+1 pair up to the rounded square root: for 49, 5 fails and 7
    // divides, so it is not prime.
    for (quint64 i = 5; i <= limit; i += 6)
        if (N % i == 0 || N % (i + 2) == 0)
            return false;
    return true;
}

quint32 NearPrime(quint32 N)
{
    if (IsPrime(N))
        return N;
    // Without this case 4 would start from the wrapped value like 0 and reach 7.
    if (N == 4)
        return 5;
    // Unsigned arithmetic that wraps: 0 and 1 start at 4294967295 and go on from 5.
    quint32 b = (N + 1) / 6 * 6 - 1;
    // b is one below a multiple of 6; each round tests b+2, then b, then moves up 6. For 25, b is
    // 23 and 23 is returned; for 100, b is 95 and 97 is returned.
    for (;;) {
        if (IsPrime(b + 2))
            return b + 2;
        if (IsPrime(b))
            return b;
        b += 6;
    }
}

void SetBit(quint16 &AMask, int ABit)
{
    // Bits outside 0..15 raise a range error here, while ClearBit ignores them and TestBit reports
    // false.
    if (ABit < 0 || ABit > 15)
        throw ERangeError();
    AMask = quint16(AMask | (1u << ABit));
}

void ClearBit(quint16 &AMask, int ABit)
{
    if (ABit < 0 || ABit > 15)
        return;
    AMask = quint16(AMask & ~(1u << ABit));
}

bool TestBit(quint16 AMask, int ABit)
{
    return ABit >= 0 && ABit <= 15 && (AMask >> ABit) & 1u;
}
