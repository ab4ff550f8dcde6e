/*
 * Tests the bucket hash list: how `NearPrime` and `IsPrime` choose a table size, and how
 * `TVrelHashList` adds, finds, deletes and counts keys. Most tests build a list, change it, then
 * check `Search` results and the `Count` of the whole table or of single buckets. The bulk
 * operations `DeleteEach` and `AddEach` are each checked against a twin table changed one key at a
 * time through `Delete` or `Add`. Several tests also check that an `ERangeError` leaves the table
 * unchanged and releases its lock. Other threads test the lock's reentry, and the last test checks
 * the 16-bit mask helpers.
 */
#include "vrelErrors.h"
#include "vrelHash.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

namespace {
// The tables the operations on many keys are tried on: buckets long and
// indexed (2 buckets), mid-sized (7) and mostly single (20,000).
void manyKeysTableSizes()
{
    // The column must stay named "size" and typed int, since each test that reuses these rows
    // reads it with `QFETCH(int, size)`.
    QTest::addColumn<int>("size");
    QTest::newRow("2 buckets") << 2;
    QTest::newRow("7 buckets") << 7;
    QTest::newRow("20000 buckets") << 20000;
}
} // namespace

class TestHash : public QObject {
    Q_OBJECT
private slots:
    // Each row covers a range of requests that all expect the same bucket count. The expected
    // value is not always the closest prime: 100 expects 97 though 101 is nearer, and 10000
    // expects 10009, past 10007.
    void nearPrime_data()
    {
        QTest::addColumn<quint32>("requested");
        QTest::addColumn<quint32>("buckets");
        const struct {
            quint32 from, to, buckets;
        } rows[] = {{0, 1, 7},     {2, 2, 2},     {3, 3, 3},         {4, 5, 5},
                    {6, 10, 7},    {11, 11, 11},  {12, 16, 13},      {100, 100, 97},
                    {256, 256, 251}, {1000, 1000, 997}, {10000, 10000, 10009},
                    {20000, 20000, 19997}, {4294967291u, 4294967291u, 4294967291u},
                    {4294967295u, 4294967295u, 7}};
        for (const auto &r : rows)
            for (quint32 n = r.from;; ++n) {
                // The loop breaks after `to` is added rather than testing `n <= to`. For the row
                // ending at 4294967295 that test would always hold, so `n` would wrap to 0 and the
                // loop would never end.
                QTest::addRow("%u", n) << n << r.buckets;
                if (n == r.to)
                    break;
            }
    }
    void nearPrime()
    {
        QFETCH(quint32, requested);
        QFETCH(quint32, buckets);
        QCOMPARE(NearPrime(requested), buckets);
    }

    void isPrimeAgreesWithTrialDivision()
    {
        // This is a plain trial-division reference: `n` below 2 is never prime, and the divisor
        // search stops at the square root or at the first divisor found.
        for (quint32 n = 0; n < 3000; ++n) {
            bool prime = n >= 2;
            for (quint32 d = 2; d * d <= n && prime; ++d)
                prime = n % d != 0;
            QVERIFY2(IsPrime(n) == prime, qPrintable(QString::number(n)));
        }
        QVERIFY(!IsPrime(4294967295u));
        // The smaller factor, 65521, lies just under the square root of the product. Only divisors
        // tried up to about 65536 reveal it as composite.
        QVERIFY(!IsPrime(65537u * 65521u)); // product of the two primes nearest 2^16
    }

    void sizeOfTable_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("size");
        // Requests pass through `NearPrime`, and `Size` reports the chosen count: 0 and 8 both
        // give 7, and 20000 gives 19997.
        QTest::newRow("menu manager") << 20000 << 19997;
        QTest::newRow("module table") << 10000 << 10009;
        QTest::newRow("zero") << 0 << 7;
        QTest::newRow("eight") << 8 << 7;
    }
    void sizeOfTable()
    {
        QFETCH(int, requested);
        QFETCH(int, size);
        QCOMPARE(TVrelHashList(requested).Size(), size);
    }

    void negativeSizeIsARangeError()
    {
        QVERIFY_THROWS_EXCEPTION(ERangeError, TVrelHashList(-1));
    }

    void hashOfFollowsTheCodeUnits()
    {
        TVrelHashList list(20000);
        // h = ((('1' * 43) ^ '0') * 43 ^ '0') * 43 ^ '0' over UTF-16 code units.
        quint32 h = 0;
        // The range-for over the string literal also visits its terminating null unit, which the
        // `if` skips. `h` is unsigned, so its products wrap modulo 2^32.
        for (char16_t c : u"1000")
            if (c)
                h = h * 43u ^ c;
        // The bucket index is the full hash reduced modulo the table's 19997 buckets.
        QCOMPARE(list.HashOf(u"1000"), int(h % 19997u));
        // A character outside the basic plane counts as its two code units.
        const QString wide = QString::fromUcs4(U"\U0001F600");
        // `h` starts at 0, so the first unit enters unchanged: (0xD83D * 43) ^ 0xDE00.
        QCOMPARE(list.HashOf(wide), int(((0xD83Du * 43u) ^ 0xDE00u) % 19997u));
    }

    void firstAddKeepsTheKey()
    {
        TVrelHashList list(100);
        int first = 1, second = 2;
        QVERIFY(list.Add("1000", "A", &first));
        // A second `Add` of the same key returns false and changes nothing: the first value and
        // data stay, and `Count` stays at 1.
        QVERIFY(!list.Add("1000", "B", &second));
        PHashData p = list.Search(u"1000");
        QVERIFY(p);
        QCOMPARE(p->Value, "A");
        QCOMPARE(p->Data, &first);
        QCOMPARE(list.Count(), 1);
    }

    void keysAreCaseSensitive()
    {
        TVrelHashList list(100);
        QVERIFY(list.Add("abc", {}, nullptr));
        QVERIFY(list.Add("ABC", {}, nullptr));
        QCOMPARE(list.Count(), 2);
        QVERIFY(!list.Search(u"Abc"));
    }

    void keysOfTheSameHashStayApart()
    {
        // "AD8" and "AFR" hash alike to the last bit, not only to one bucket.
        TVrelHashList list(100);
        // Worked through: 'A' gives 65, then 65 * 43 ^ 'D' gives 2735 and 65 * 43 ^ 'F' gives
        // 2733. Multiplying by 43 and xoring '8' or 'R' gives 0x1CB5D for both, so `Search` and
        // `Delete` must compare the key text, not only the hash.
        QCOMPARE(list.HashOf(u"AD8"), list.HashOf(u"AFR"));
        int first = 1, second = 2;
        QVERIFY(list.Add("AD8", {}, &first));
        QVERIFY(list.Add("AFR", {}, &second));
        QCOMPARE(list.Search(u"AFR")->Data, &second);
        QVERIFY(list.Delete(u"AD8"));
        QVERIFY(!list.Search(u"AD8"));
        QCOMPARE(list.Search(u"AFR")->Data, &second);
    }

    // A bucket's hashes are compared several at a time: keys of one full
    // hash between other keys of the bucket, at every place in those groups,
    // are each found, refused a second time, and deleted without losing the
    // others.
    void manyKeysOfOneHashInOneBucket()
    {
        // Since 43 is odd, first * 43 has the parity of `first`. Xoring with `first` clears bit 0,
        // and each "same" key hashes to exactly 0x5A5A, which is also even.
        TVrelHashList list(2); // every key below is of even hash: all in bucket 0
        const auto pair = [](char16_t a, char16_t b) {
            const QChar units[2] = {QChar(a), QChar(b)};
            return QString(units, 2);
        };
        QStringList same, other;
        for (char16_t first = u'A'; first < u'A' + 11; ++first) {
            // (first * 43) ^ second is the same for every key.
            same << pair(first, char16_t(0x5A5A ^ (first * 43)));
            other << pair(first, first);
        }
        // Data slots interleave in the order the keys are added: `other[i]` uses slot 2i and
        // `same[i]` uses slot 2i+1.
        std::vector<int> data(22);
        for (int i = 0; i < 11; ++i) {
            QVERIFY(list.Add(other[i], {}, &data[size_t(2 * i)]));
            QVERIFY(list.Add(same[i], {}, &data[size_t(2 * i + 1)]));
        }
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(KeyHash(same[i]), KeyHash(same[0]));
            QCOMPARE(list.Search(same[i])->Data, &data[size_t(2 * i + 1)]);
            QCOMPARE(list.Search(other[i])->Data, &data[size_t(2 * i)]);
            QVERIFY(!list.Add(same[i], {}, nullptr));
        }
        // This deletes the first, a middle and the last key of the equal-hash group.
        for (int i : {0, 5, 10})
            QVERIFY(list.Delete(same[i]));
        for (int i = 0; i < 11; ++i) {
            const PHashData p = list.Search(same[i]);
            QCOMPARE(p ? p->Data : nullptr, (i == 0 || i == 5 || i == 10) ? nullptr : &data[size_t(2 * i + 1)]);
            QCOMPARE(list.Search(other[i])->Data, &data[size_t(2 * i)]);
        }
        // All 22 keys were in bucket 0, and 3 were deleted, leaving 19.
        QCOMPARE(list.Count(0), 22 - 3);
    }

    // A key is taken out for an object only while it stands for that object:
    // a key two entries share stays with the one that entered it first.
    void deleteForAnObjectTakesOnlyItsOwnKey_data()
    {
        QTest::addColumn<int>("stored"); // which object the key stands for: 0 none, 1 or 2
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("its own") << 1 << 1 << true;
        QTest::newRow("another's") << 1 << 2 << false;
        QTest::newRow("none, asked for none") << 0 << 0 << true;
        QTest::newRow("none, asked for one") << 0 << 1 << false;
        QTest::newRow("one, asked for none") << 1 << 0 << false;
    }
    void deleteForAnObjectTakesOnlyItsOwnKey()
    {
        QFETCH(int, stored);
        QFETCH(int, asked);
        QFETCH(bool, deleted);
        int objects[3] = {};
        const auto object = [&](int k) -> void * { return k ? &objects[k] : nullptr; };
        TVrelHashList list(100);
        list.Add("k", {}, object(stored));
        // The asked-for object is also stored under "other", so a delete for that object must
        // still match the key "k" itself.
        list.Add("other", {}, object(asked));
        QVERIFY(!list.Delete(u"missing", object(asked)));
        // A null pointer is matched like any other object, not as "any object": null asked for
        // null deletes, while null asked for a stored object does not.
        QCOMPARE(list.Delete(u"k", object(asked)), deleted);
        const PHashData p = list.Search(u"k");
        QCOMPARE(p == nullptr, deleted);
        if (p)
            QCOMPARE(p->Data, object(stored));
        QCOMPARE(list.Search(u"other")->Data, object(asked));
        QCOMPARE(list.Count(), deleted ? 1 : 2);
    }

    // Many keys deleted at once end as deleting each on its own would, with
    // keys for their own object, keys for another object, keys named twice
    // and keys not in the table.
    void deleteEachIsDeletingEachOnItsOwn_data() { manyKeysTableSizes(); }
    void deleteEachIsDeletingEachOnItsOwn()
    {
        QFETCH(int, size);
        constexpr int kKeys = 1000;
        std::vector<int> objects(kKeys);
        TVrelHashList together(size), alone(size);
        // Both tables get the same 1000 keys, each standing for its own object.
        for (int i = 0; i < kKeys; ++i)
            for (TVrelHashList *list : {&together, &alone})
                QVERIFY(list->Add(u"키%1"_qs.arg(i), {}, &objects[size_t(i)]));
        std::vector<THashKeyFor> keys;
        for (int i = 0; i < kKeys + 50; ++i) {
            const QString key = u"키%1"_qs.arg(i);
            switch (i % 4) {
            // Keys from 1000 on are not in the tables, and they are asked for with a null object.
            case 0: keys.push_back({key, i < kKeys ? &objects[size_t(i)] : nullptr}); break;
            // The object (i + 1) % 1000 is never key i's own, so these deletes must be refused.
            case 1: keys.push_back({key, &objects[size_t((i + 1) % kKeys)]}); break;
            // The same key and object are listed twice, so the second entry finds the key already
            // gone.
            case 2: keys.push_back({key, i < kKeys ? &objects[size_t(i)] : nullptr}); keys.push_back(keys.back()); break;
            default: break;
            }
        }
        together.DeleteEach(keys);
        for (const THashKeyFor &key : keys)
            alone.Delete(key.Key, key.Data);
        QCOMPARE(together.Count(), alone.Count());
        // Only keys with i % 4 of 0 or 2 below 1000 are their own object's, so 500 go and 500
        // remain, strictly between 250 and 1000.
        QVERIFY(together.Count() < kKeys && together.Count() > kKeys / 4);
        for (int i = 0; i < kKeys; ++i) {
            const QString key = u"키%1"_qs.arg(i);
            const PHashData a = together.Search(key), b = alone.Search(key);
            QCOMPARE(a ? a->Data : nullptr, b ? b->Data : nullptr);
        }
    }

    void deleteEachOfAnEmptyKeyDeletesNothing()
    {
        TVrelHashList list(100);
        int object = 0;
        list.Add("a", {}, &object);
        // The batch holds one valid key and one empty key. The whole batch is refused: the valid
        // key "a" is not deleted either.
        QVERIFY_THROWS_EXCEPTION(ERangeError, list.DeleteEach({{u"a"_qs, &object}, {QString(), &object}}));
        QCOMPARE(list.Search(u"a")->Data, &object);
    }

    // Many keys added at once end as adding each on its own would, bucket by
    // bucket: keys already present, keys named twice for different objects
    // and new keys.
    void addEachIsAddingEachOnItsOwn_data() { manyKeysTableSizes(); }
    void addEachIsAddingEachOnItsOwn()
    {
        QFETCH(int, size);
        constexpr int kKeys = 1000;
        std::vector<int> objects(2 * kKeys);
        TVrelHashList together(size), alone(size);
        // Every third key (i % 3 == 0) is present before the bulk add, holding `objects[i]`.
        for (int i = 0; i < kKeys; i += 3)
            for (TVrelHashList *list : {&together, &alone})
                QVERIFY(list->Add(u"키%1"_qs.arg(i), {}, &objects[size_t(i)]));
        // `texts` is filled completely before `keys` takes addresses into it. Growing the vector
        // afterwards could move the strings and leave those pointers dangling.
        std::vector<QString> texts;
        for (int i = 0; i < kKeys; ++i)
            texts.push_back(u"키%1"_qs.arg(i));
        std::vector<THashKeyToAdd> keys;
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back({&texts[size_t(i)], &objects[size_t(kKeys + i)]});
            // Every fifth key is listed a second time, holding another object. Because it comes
            // after the first listing, it is refused as a duplicate.
            if (i % 5 == 0)
                keys.push_back({&texts[size_t(i)], &objects[size_t(i)]});
        }
        together.AddEach(keys);
        for (const THashKeyToAdd &key : keys)
            alone.Add(*key.Key, {}, key.Data);
        for (int b = 0; b < together.Size(); ++b)
            QCOMPARE(together.Count(b), alone.Count(b));
        for (int i = 0; i < kKeys; ++i) {
            const PHashData a = together.Search(texts[size_t(i)]), b = alone.Search(texts[size_t(i)]);
            QVERIFY(a && b);
            QCOMPARE(a->Data, b->Data);
            // For example, i = 5 was not present, so its first listing wins with `objects[1005]`,
            // and `objects[5]` is refused. i = 15 was present, so it keeps `objects[15]`.
            QCOMPARE(a->Data, &objects[size_t(i % 3 ? kKeys + i : i)]);
            // `AddEach` gives no value, so every stored value is empty.
            QVERIFY(a->Value.isEmpty());
        }
    }

    void addEachOfAnEmptyKeyAddsNothing()
    {
        TVrelHashList list(100);
        int object = 0;
        const QString a = u"a"_qs, empty;
        // One empty key among the batch makes the whole `AddEach` throw, and none of the keys are
        // added.
        QVERIFY_THROWS_EXCEPTION(ERangeError, list.AddEach({{&a, &object}, {&empty, &object}}));
        QCOMPARE(list.Count(), 0);
    }

    void missingKey()
    {
        TVrelHashList list(100);
        list.Add("x", {}, nullptr);
        QVERIFY(!list.Search(u"y"));
        QVERIFY(!list.Delete(u"y"));
        QCOMPARE(list.Count(), 1);
    }

    void countPerBucket()
    {
        // With two buckets, one-character keys go to the bucket of their parity.
        TVrelHashList list(2);
        QCOMPARE(list.Size(), 2);
        // A one-character key hashes to its code: 'b', 'd', 'f' and 'h' are even and go to bucket
        // 0, while 'a' (97) is odd and goes to bucket 1.
        for (const char *k : {"b", "d", "f", "h", "a"})
            list.Add(k, {}, nullptr);
        QCOMPARE(list.Count(0), 4);
        QCOMPARE(list.Count(1), 1);
        list.Delete(u"d");
        QCOMPARE(list.Count(0), 3);
    }

    void countAddsUpAddsAndDeletes()
    {
        TVrelHashList list(13);
        for (int i = 0; i < 100; ++i)
            QVERIFY(list.Add(QString::number(i), {}, nullptr));
        for (int i = 0; i < 100; i += 3)
            QVERIFY(list.Delete(QString::number(i)));
        // Multiples of 3 from 0 to 99 are 34 keys. A negative bucket number counts the whole
        // table, as `Count(-7)` also shows below.
        QCOMPARE(list.Count(-1), 100 - 34);
        qsizetype sum = 0;
        for (int b = 0; b < list.Size(); ++b)
            sum += list.Count(b);
        QCOMPARE(sum, 100 - 34);
        // Valid buckets run from 0 to `Size() - 1`.
        QVERIFY_THROWS_EXCEPTION(ERangeError, list.Count(list.Size()));
        list.Clear();
        QCOMPARE(list.Count(-7), 0);
        // `Clear` keeps the bucket count, and the list can be used again.
        QCOMPARE(list.Size(), 13);
        QVERIFY(list.Add("0", {}, nullptr));
    }

    // Records are made in blocks and those of deleted keys made again for new
    // keys: across several blocks, every key keeps its own value and data.
    void deletedRecordsServeNewKeys()
    {
        TVrelHashList list(101);
        std::vector<int> data(1000);
        const auto key = [](int i) { return u"key"_qs + QString::number(i); };
        for (int i = 0; i < 600; ++i)
            QVERIFY(list.Add(key(i), QString::number(i), &data[size_t(i)]));
        for (int i = 0; i < 600; i += 3)
            QVERIFY(list.Delete(key(i)));
        for (int i = 600; i < 1000; ++i)
            QVERIFY(list.Add(key(i), QString::number(i), &data[size_t(i)]));
        for (int i = 0; i < 1000; ++i) {
            const PHashData p = list.Search(key(i));
            if (i < 600 && i % 3 == 0) {
                QVERIFY(!p);
                continue;
            }
            QVERIFY(p);
            QCOMPARE(p->Key, key(i));
            QCOMPARE(p->Value, QString::number(i));
            QCOMPARE(p->Data, &data[size_t(i)]);
        }
        // The deletes above remove 0, 3, …, 597: 200 keys.
        QCOMPARE(list.Count(), 1000 - 200);
    }

    void emptyKeyIsARangeErrorAndReleasesTheLock_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("Add") << 0;
        QTest::newRow("Search") << 1;
        QTest::newRow("Delete") << 2;
        QTest::newRow("Count past the end") << 3;
        QTest::newRow("Delete for an object") << 4;
    }
    void emptyKeyIsARangeErrorAndReleasesTheLock()
    {
        QFETCH(int, operation);
        TVrelHashList list(100);
        list.Add("k", {}, nullptr);
        switch (operation) {
        case 0: QVERIFY_THROWS_EXCEPTION(ERangeError, list.Add(QString(), {}, nullptr)); break;
        case 1: QVERIFY_THROWS_EXCEPTION(ERangeError, list.Search(u"")); break;
        case 2: QVERIFY_THROWS_EXCEPTION(ERangeError, list.Delete(u"")); break;
        // A request of 100 gives 97 buckets, so bucket 100 is past the end.
        case 3: QVERIFY_THROWS_EXCEPTION(ERangeError, list.Count(100)); break;
        case 4: QVERIFY_THROWS_EXCEPTION(ERangeError, list.Delete(u"", nullptr)); break;
        }
        QCOMPARE(list.Count(), 1);
        // Another thread can still take the lock.
        std::atomic<bool> added{false};
        // If the failed call had kept the lock, this thread would block on `Add`, and `wait` would
        // time out after 5 seconds.
        std::unique_ptr<QThread> other(QThread::create([&] { added = list.Add("m", {}, nullptr); }));
        other->start();
        QVERIFY(other->wait(5000));
        QVERIFY(added);
    }

    void dataIsNeverFreed()
    {
        // A guard that would report its own destruction.
        struct Probe {
            bool *Freed;
            ~Probe() { *Freed = true; }
        };
        bool freed = false;
        Probe probe{&freed};
        {
            TVrelHashList list(7);
            // The list stores only the pointer. Neither `Delete`, `Clear` nor the list's
            // destruction destroys the `Probe`.
            list.Add("a", {}, &probe);
            list.Add("b", {}, &probe);
            list.Delete(u"a");
            list.Clear();
            list.Add("c", {}, &probe);
        }
        QVERIFY(!freed);
    }

    void lockIsReentrantAndHeldAcrossOperations()
    {
        TVrelHashList list(100);
        list.Lock();
        QVERIFY(list.Add("k", "v", nullptr)); // same thread takes the lock again
        PHashData p = list.Search(u"k");
        std::unique_ptr<QThread> other(QThread::create([&] { list.Delete(u"k"); }));
        other->start();
        // `wait` returning false after 100 ms shows the thread is still blocked in `Delete`.
        QVERIFY(!other->wait(100)); // waits for our lock
        QCOMPARE(p->Value, "v");   // the record is still ours to use
        list.UnLock();
        // Once `UnLock` releases the lock, the delete goes through.
        QVERIFY(other->wait(5000));
        QVERIFY(!list.Search(u"k"));
    }

    void threadsAddSearchAndDeleteAtOnce()
    {
        TVrelHashList list(997);
        constexpr int kThreads = 4;
        constexpr int kKeys = 2000;
        std::atomic<int> sharedWins{0};
        std::atomic<int> faults{0};
        std::vector<std::unique_ptr<QThread>> threads;
        // Each thread adds its own 2000 keys, races the others for the 2000 shared keys, and
        // deletes its even-numbered own keys.
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&, t] {
                for (int i = 0; i < kKeys; ++i) {
                    const QString own = QStringLiteral("t%1-%2").arg(t).arg(i);
                    if (!list.Add(own, own, nullptr))
                        ++faults;
                    // Every thread races for the same shared keys.
                    if (list.Add(QStringLiteral("shared-%1").arg(i), QString::number(t), nullptr))
                        ++sharedWins;
                    // `Search` hands back a pointer into the table, so as in the previous test it
                    // is used only while the lock is held.
                    list.Lock();
                    PHashData p = list.Search(own);
                    if (!p || p->Value != own)
                        ++faults;
                    list.UnLock();
                    if (i % 2 == 0 && !list.Delete(own))
                        ++faults;
                }
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(faults.load(), 0);
        QCOMPARE(sharedWins.load(), kKeys);
        // Each thread keeps 1000 own keys, 4000 in all, plus the 2000 shared keys, which each have
        // exactly one winner.
        QCOMPARE(list.Count(), kThreads * kKeys / 2 + kKeys);
    }

    void maskRoutines()
    {
        quint16 m = 0;
        SetBit(m, 3);
        QCOMPARE(m, quint16(8));
        m = 65535;
        ClearBit(m, 0);
        QCOMPARE(m, quint16(65534));
        QVERIFY(TestBit(65535, 15));
        QVERIFY(!TestBit(65534, 0));
        // Bits run from 0 to 15. Testing bit 16 gives false rather than an error.
        QVERIFY(!TestBit(65535, 16));
        m = 5;
        QVERIFY_THROWS_EXCEPTION(ERangeError, SetBit(m, 16));
        QVERIFY_THROWS_EXCEPTION(ERangeError, SetBit(m, -1));
        // `SetBit` out of range throws and leaves the mask unchanged.
        QCOMPARE(m, quint16(5));
        // `ClearBit` with bit 16 neither throws nor changes the mask.
        ClearBit(m, 16);
        QCOMPARE(m, quint16(5));
    }
};

QTEST_GUILESS_MAIN(TestHash)
#include "tst_hash.moc"
