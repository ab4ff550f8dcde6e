/*
 * Tests the menu manager: loading a definition from a file or from entries read elsewhere, finding
 * entries by code, caption, frame list, module or index, and keeping those keys in step as entries
 * are removed, extracted, reinserted or appended. Most tests load one shared six-entry file,
 * written once in initTestCase, into a fresh TVrelMenuManager. ScriptedPrompter records the
 * messages the manager shows, so a test can check what a user would have seen. The last tests
 * cover the permission level bits, the action list pointer and the counted start-up of the global
 * MenuManager.
 */
#include "MenuFixture.h"
#include "ScriptedPrompter.h"
#include "vrelFramework.h"
#include "vrelMenu.h"
#include "vrelZLib.h"

#include <QtTest>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <atomic>
#include <thread>

namespace {
// Entries that exercise every lookup table:
//   0 caption with blanks around it, 3 children
//   1 code 1010, upper-case frame of an rsMap entry
//   2 code 1010 again, the same caption as 1
//   3 code "0000"
//   4 caption of blanks only, a frame list with lower-case letters
//   5 a frame list with an empty frame name in it
void fillLookupFixture(TMenuCollection &items)
{
    // The caption is stored trimmed, so lookups find it as "고객관리"; the third argument gives the
    // entry the children the comment above counts.
    addEntry(items, "  고객관리  ", 3);
    TMenuCollectionItem &a = addEntry(items, "[1010] 신규고객 등록");
    a.SetCommand("1010");
    // As an rsMap entry, its frame maps to its module name exactly as stored ("MapMod"), while
    // other run styles give the module upper-cased.
    a.SetParameters("FRAMEA");
    a.SetModuleName("MapMod");
    a.SetRunStyle(rsMap);
    // Being later in the list, this entry holds neither the code nor the caption it shares with
    // entry 1; only the first entry with a key holds it.
    TMenuCollectionItem &b = addEntry(items, "[1010] 신규고객 등록");
    b.SetCommand("1010");
    b.SetGroup("그룹");
    // Code "0000" is never entered in the code table, so FindByCode("0000") finds nothing.
    addEntry(items, "zero").SetCommand("0000");
    TMenuCollectionItem &blank = addEntry(items, "   ");
    blank.SetCommand("2000");
    // This frame list has lower-case letters and is not entered in the parameter table, but its
    // frames still reach the module table: FindModule("x") gives "M2".
    blank.SetParameters("lower,x");
    blank.SetModuleName("m2");
    TMenuCollectionItem &after = addEntry(items, "after");
    after.SetCommand("3000");
    // The empty frame between the commas is skipped, so both P1 and P2 map to "M3", and the whole
    // list "P1,,P2" is still found by FindByParam.
    after.SetParameters("P1,,P2");
    after.SetModuleName("m3");
}
} // namespace

class TestMenuManager : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FDir;
    QString FLookupFile;

    // Builds a collection with fill and writes it into the temporary directory in the given save
    // mode, text unless told otherwise, returning the full path.
    QString writeFile(const QString &name, void (*fill)(TMenuCollection &), TSaveMode mode = smText)
    {
        TMenuCollection items;
        fill(items);
        const QString path = FDir.filePath(name);
        writeMenuFile(items, path, mode);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // Every test that loads the lookup fixture reads this one file, so fillLookupFixture must
        // stay in step with the indexes the tests expect.
        FLookupFile = writeFile("lookup.dat", fillLookupFixture);
    }

    void initialValues()
    {
        TVrelMenuManager m;
        QCOMPARE(m.ActionList(), nullptr);
        QCOMPARE(m.BuildMode(), bmAppend);
        QCOMPARE(m.ButtonHeight(), 32);
        QCOMPARE(m.ButtonWidth(), 32);
        QCOMPARE(m.Compress(), false);
        QCOMPARE(m.FileName(), "");
        QCOMPARE(m.Count(), 0);
        QCOMPARE(m.Items().Owner(), &m);
        // 65535 sets all 16 group bits, so a fresh manager passes CheckLevel for any nonzero
        // permission.
        QCOMPARE(m.Level(), quint16(65535));
        QCOMPARE(m.Path(), "");
        QCOMPARE(m.Position(), -1);
        QCOMPARE(m.WindowCascade(), u"계단식 정렬(&C)"_qs);
        QCOMPARE(m.WindowCloseAll(), u"모두 닫기(&A)"_qs);
        QCOMPARE(m.WindowTileHorz(), u"수평 바둑판식 정렬(&H)"_qs);
        QCOMPARE(m.WindowTileVert(), u"수직 바둑판식 정렬(&V)"_qs);
        QVERIFY(!m.OnCloseForm && !m.OnOpenForm && !m.OnCommand && !m.OnLoad);
        QCOMPARE(m.Form(), nullptr);
        QCOMPARE(m.HideMode(), false);
        QCOMPARE(m.Short(), false);
        QCOMPARE(m.Module().Find("x"), "");
    }

    void setPath_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        // SetPath adds a trailing separator when one is missing, so an empty value becomes "/".
        QTest::newRow("empty") << "" << "/";
        QTest::newRow("no separator") << "/data/menus" << "/data/menus/";
        QTest::newRow("separator kept") << "/data/menus/" << "/data/menus/";
        QTest::newRow("relative") << "menus" << "menus/";
    }
    void setPath()
    {
        QFETCH(QString, value);
        QFETCH(QString, path);
        TVrelMenuManager m;
        m.SetPath(value);
        QCOMPARE(m.Path(), path);
        // Setting the path alone loads nothing.
        QCOMPARE(m.Count(), 0);
    }

    void fileNameLoadsAndSplits()
    {
        ScriptedPrompter prompter;
        TVrelMenuManager m;
        int loads = 0;
        QObject *sender = nullptr;
        m.OnLoad = [&](QObject *s) { ++loads, sender = s; };
        // A full path is split: the directory goes to Path with a trailing separator, the name to
        // FileName, and the file is loaded at once.
        QVERIFY(m.SetFileName(FLookupFile));
        QCOMPARE(m.Path(), FDir.path() + u'/');
        QCOMPARE(m.FileName(), "lookup.dat");
        QCOMPARE(m.Count(), 6);
        QCOMPARE(loads, 1);
        // OnLoad is raised once for each load, with the manager as its sender.
        QCOMPARE(sender, &m);
        QCOMPARE(m.LastError(), "");
        // The same full path reloads; a bare name equal to FileName does nothing.
        QVERIFY(m.SetFileName(FLookupFile));
        QCOMPARE(loads, 2);
        QVERIFY(m.SetFileName("lookup.dat"));
        QCOMPARE(loads, 2);
        QCOMPARE(m.Path(), FDir.path() + u'/');
        QVERIFY(prompter.Messages.isEmpty());
    }

    // A missing file returns false, shows its message through the prompter and stores it as
    // LastError, yet still changes FileName; the entries and keys loaded before stay in use.
    void missingFileShowsTheMessageAndKeepsTheDefinition()
    {
        ScriptedPrompter prompter;
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        int loads = 0;
        m.OnLoad = [&](QObject *) { ++loads; };
        const QString missing = FDir.filePath("missing.dat");
        QVERIFY(!m.SetFileName(missing));
        QCOMPARE(prompter.Messages, QStringList{u"메뉴 파일이 없습니다"_qs});
        QCOMPARE(m.LastError(), u"메뉴 파일이 없습니다"_qs);
        QCOMPARE(m.Count(), 6);
        QVERIFY(m.FindByCode("1010"));
        QCOMPARE(m.FileName(), "missing.dat");
        QCOMPARE(m.Path(), FDir.path() + u'/');
        QCOMPARE(loads, 0);
        // A later successful load clears the error.
        QVERIFY(m.SetFileName(FLookupFile));
        QCOMPARE(m.LastError(), "");
    }

    void loadErrorIsToldToTheCaller()
    {
        ScriptedPrompter prompter;
        TVrelMenuManager m;
        // An exception thrown from the OnLoad handler is caught by SetFileName, which returns
        // false with the exception's text as LastError and shows nothing.
        m.OnLoad = [](QObject *) { throw EConvertError("broken handler"); };
        QVERIFY(!m.SetFileName(FLookupFile));
        QCOMPARE(m.LastError(), "broken handler");
        QCOMPARE(m.Count(), 6); // entries read before the error stay
        QVERIFY(prompter.Messages.isEmpty());
    }

    // Entries read elsewhere become the definition as if the manager had
    // read the file itself: the same entries move in, each is registered,
    // OnLoad is raised, and what was there before leaves with its keys.
    void takeLoadedIsLikeLoadingTheFile()
    {
        ScriptedPrompter prompter;
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(writeFile("before.dat", [](TMenuCollection &items) {
            addEntry(items, "before").SetCommand("5000");
        })));
        QVERIFY(!m.SetFileName(FDir.filePath("missing.dat"))); // leaves a LastError
        int loads = 0;
        QObject *sender = nullptr;
        // -2 cannot come from FindIndex, which gives -1 for "not found", so 5 shows that the
        // handler ran and that the keys were already entered when OnLoad was raised.
        int registeredAtLoad = -2;
        m.OnLoad = [&](QObject *s) { ++loads, sender = s, registeredAtLoad = m.FindIndex("3000"); };
        TMenuCollection read;
        read.SetSaveMode(smText);
        QVERIFY(read.LoadFromFile(FLookupFile));
        const TMenuCollectionItem *first = read.Items(0);

        m.TakeLoaded(FLookupFile, read);

        QCOMPARE(read.Count(), 0);
        QCOMPARE(m.Count(), 6);
        // The entry itself moves from read into the manager rather than being copied: the pointer
        // taken before TakeLoaded is the manager's first entry.
        QCOMPARE(m.FindByIndex(0), first);
        QCOMPARE(m.FindByIndex(5)->Collection(), &m.Items());
        QCOMPARE(loads, 1);
        QCOMPARE(sender, &m);
        QCOMPARE(registeredAtLoad, 5);
        QCOMPARE(m.LastError(), "");
        QCOMPARE(m.Path(), FDir.path() + u'/');
        QCOMPARE(m.FileName(), "lookup.dat");
        // The earlier definition's code "5000" is gone, so TakeLoaded replaces the definition
        // instead of adding to it.
        QCOMPARE(m.FindByCode("5000"), nullptr);
        QCOMPARE(m.FindIndex("1010"), 1);
        QCOMPARE(m.FindByCaption(u"고객관리"_qs), first);
        // The argument is upper-cased before lookup, so "framea" finds entry 1's "FRAMEA".
        QCOMPARE(m.FindByParam("framea"), m.FindByIndex(1));
        QCOMPARE(m.FindModule("x"), "M2");
        // A taken entry that leaves takes its keys, as a loaded one does.
        m.Items().Delete(1);
        QCOMPARE(m.FindByCode("1010"), nullptr);
    }

    // Entries taken from another manager's definition leave no keys there.
    void takeLoadedFromAnotherManager()
    {
        TVrelMenuManager from, to;
        QVERIFY(from.SetFileName(FLookupFile));
        to.TakeLoaded(FLookupFile, from.Items());
        QCOMPARE(from.Count(), 0);
        // Taking the entries out of from's list also drops from's keys, so from answers no lookup
        // for them.
        QCOMPARE(from.FindByCode("1010"), nullptr);
        QCOMPARE(from.FindByCaption(u"고객관리"_qs), nullptr);
        QCOMPARE(to.FindIndex("1010"), 1);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("duplicate code: first") << "code" << "1010" << 1;
        QTest::newRow("code 0000 not entered") << "code" << "0000" << -1;
        QTest::newRow("entry with blank caption") << "code" << "2000" << 4;
        QTest::newRow("entry after blank caption") << "code" << "3000" << 5;
        QTest::newRow("code never loaded") << "code" << "9999" << -1;
        QTest::newRow("caption trimmed") << "caption" << u"고객관리"_qs << 0;
        // Captions are trimmed when entered but the argument is not, so the untrimmed text finds
        // nothing.
        QTest::newRow("argument not trimmed") << "caption" << u"  고객관리  "_qs << -1;
        QTest::newRow("duplicate caption: first") << "caption" << u"[1010] 신규고객 등록"_qs << 1;
        QTest::newRow("upper-case param, lower argument") << "param" << "framea" << 1;
        QTest::newRow("upper-case param, same argument") << "param" << "FRAMEA" << 1;
        QTest::newRow("lower-case param as stored") << "param" << "lower,x" << -1;
        QTest::newRow("lower-case param upper-cased") << "param" << "LOWER,X" << -1;
        QTest::newRow("param with empty frame") << "param" << "P1,,P2" << 5;
    }
    void lookups()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(int, index);
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        const TMenuCollectionItem *found = kind == "code"      ? m.FindByCode(key)
                                           : kind == "caption" ? m.FindByCaption(key)
                                                               : m.FindByParam(key);
        // Index() gives the entry's place in the manager's list, compared with -1 when nothing is
        // found.
        QCOMPARE(found ? int(found->Index()) : -1, index);
        if (kind == "code") {
            QCOMPARE(m.FindIndex(key), index);
            QCOMPARE(m.FindCaption(key), found ? found->Caption() : QString());
            // For every code row the test expects FindGroup to give the same text as FindCaption,
            // both empty when the code is not found.
            QCOMPARE(m.FindGroup(key), m.FindCaption(key));
        }
    }

    void findModule_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("module");
        QTest::newRow("rsMap entry: its module as stored") << "framea" << "MapMod";
        QTest::newRow("other run style: module table") << "x" << "M2";
        QTest::newRow("frame after an empty one") << "p2" << "M3";
        QTest::newRow("frame before an empty one") << "P1" << "M3";
        QTest::newRow("unknown") << "nothing" << "";
    }
    void findModule()
    {
        QFETCH(QString, frame);
        QFETCH(QString, module);
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        QCOMPARE(m.FindModule(frame), module);
    }

    // Every lookup by key throws ERangeError on an empty key, while FindByIndex throws EListError
    // past the last entry; with six entries, 5 is the last valid index.
    void emptyKeysAreRangeErrors()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindByCaption(""));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindByCode(""));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindByParam(""));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindCaption(""));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindIndex(""));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.FindModule(""));
        QVERIFY_THROWS_EXCEPTION(EListError, m.FindByIndex(6));
        QCOMPARE(m.FindByIndex(5)->Caption(), "after");
    }

    // Another thread that finds the first entry of a definition while it is
    // being loaded finds the last one too: the tables are filled under their
    // locks, never seen half-way.
    void lookupsFromAnotherThreadSeeTheWholeDefinition()
    {
        // With 50000 entries, loading lasts long enough for the other thread to call FindByCode
        // while the tables are being filled.
        const QString path = writeFile("many.dat", [](TMenuCollection &items) {
            for (int i = 0; i < 50000; ++i)
                addEntry(items, QStringLiteral("E%1").arg(i)).SetCommand(QStringLiteral("C%1").arg(i));
        });
        TVrelMenuManager manager;
        std::atomic<bool> loaded{false};
        enum TSeen { Nothing, Whole, Half };
        std::atomic<TSeen> seen{Nothing};
        std::thread lookups([&] {
            // The loop ends when the load is done; if C0 was never seen by then, seen stays
            // Nothing, which also passes.
            while (!loaded) {
                if (manager.FindByCode(u"C0"_qs)) {
                    // C49999 is asked for right after C0 is found: if C0 were visible before the
                    // whole load was entered, this could give Half.
                    seen = manager.FindByCode(u"C49999"_qs) ? Whole : Half;
                    return;
                }
            }
        });
        const bool read = manager.SetFileName(path);
        loaded = true;
        lookups.join();
        QVERIFY(read);
        QVERIFY(seen != Half);
    }

    void secondFileReplacesTheFirst()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        const QString other = writeFile("other.dat", [](TMenuCollection &items) {
            addEntry(items, "other").SetCommand("5000");
        });
        // The second file replaces the first: all of its keys go, including the module table's
        // frames.
        QVERIFY(m.SetFileName(other));
        QCOMPARE(m.Count(), 1);
        QCOMPARE(m.FindByCode("1010"), nullptr);
        QCOMPARE(m.FindByCaption("after"), nullptr);
        QCOMPARE(m.FindModule("x"), "");
        QCOMPARE(m.FindIndex("5000"), 0);
    }

    void clearEmptiesEverything()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        // Clear empties the list and every key table at once.
        m.Clear();
        QCOMPARE(m.Count(), 0);
        QCOMPARE(m.FindByCode("1010"), nullptr);
        QCOMPARE(m.FindByCaption(u"고객관리"_qs), nullptr);
        QCOMPARE(m.FindByParam("FRAMEA"), nullptr);
        QCOMPARE(m.FindCaption("1010"), "");
        QCOMPARE(m.FindModule("p2"), "");
    }

    void removingAnEntryRemovesItsKeys()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        // Entry 2 shares code and caption with entry 1, which holds both keys:
        // removing entry 2 leaves them.
        m.Items().Delete(2);
        QCOMPARE(m.FindIndex("1010"), 1);
        QCOMPARE(m.FindByCaption(u"[1010] 신규고객 등록"_qs), m.FindByIndex(1));
        // Removing entry 1 takes its code, caption and frame keys with it.
        m.Items().Delete(1);
        QCOMPARE(m.FindByCode("1010"), nullptr);
        QCOMPARE(m.FindByCaption(u"[1010] 신규고객 등록"_qs), nullptr);
        QCOMPARE(m.FindByParam("FRAMEA"), nullptr);
        // Later entries keep theirs, at their new places.
        QCOMPARE(m.FindIndex("3000"), 3);
    }

    // Entries taken out together lose the keys they would lose taken out one
    // by one, and keep the others: the manager answers every lookup as one
    // from which the same entries were deleted one at a time. Put back, they
    // have their keys again: it answers as the file read anew.
    void extractingAndInsertingEntriesMovesTheirKeys_data()
    {
        // Each row gives indexes in ascending order, as the one-at-a-time deletion below relies
        // on.
        QTest::addColumn<std::vector<qsizetype>>("indexes");
        QTest::newRow("none") << std::vector<qsizetype>{};
        QTest::newRow("an entry sharing keys it does not hold") << std::vector<qsizetype>{2};
        QTest::newRow("the holder of shared keys") << std::vector<qsizetype>{1};
        QTest::newRow("holder and sharer") << std::vector<qsizetype>{1, 2};
        QTest::newRow("first, code 0000 and last") << std::vector<qsizetype>{0, 3, 5};
        QTest::newRow("all") << std::vector<qsizetype>{0, 1, 2, 3, 4, 5};
    }
    void extractingAndInsertingEntriesMovesTheirKeys()
    {
        QFETCH(std::vector<qsizetype>, indexes);
        // together extracts the entries in one call, alone deletes them one by one, and read stays
        // as loaded, for comparison after reinsertion.
        TVrelMenuManager together, alone, read;
        for (TVrelMenuManager *m : {&together, &alone, &read})
            QVERIFY(m->SetFileName(FLookupFile));
        // -1 for no entry, -2 for an entry no longer in the manager's list.
        const auto place = [](const TMenuCollectionItem *entry) {
            // An entry whose Collection() is null has left the list but is still returned by a
            // lookup, so it gets -2 to tell it apart from no entry (-1).
            return !entry ? -1 : entry->Collection() ? entry->Index() : -2;
        };
        const auto sameLookups = [&](const TVrelMenuManager &a, const TVrelMenuManager &b) {
            QCOMPARE(a.Count(), b.Count());
            for (const char *code : {"1010", "0000", "2000", "3000"})
                QCOMPARE(place(a.FindByCode(code)), place(b.FindByCode(code)));
            for (const QString &caption : {u"고객관리"_qs, u"[1010] 신규고객 등록"_qs, u"zero"_qs, u"after"_qs})
                QCOMPARE(place(a.FindByCaption(caption)), place(b.FindByCaption(caption)));
            for (const char *frames : {"FRAMEA", "P1,,P2"})
                QCOMPARE(place(a.FindByParam(frames)), place(b.FindByParam(frames)));
        };
        auto taken = together.ExtractItems(indexes);
        QCOMPARE(taken.size(), indexes.size());
        // Deleting from the highest index down keeps the lower indexes valid: for {0, 3, 5} it
        // deletes 5, then 3, then 0.
        for (auto index = indexes.rbegin(); index != indexes.rend(); ++index)
            alone.Items().Delete(*index);
        sameLookups(together, alone);
        // A failed QCOMPARE inside sameLookups returns only from the lambda, so the test stops
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Putting the same entries back at the same indexes must give the lookups of the freshly
        // read file.
        together.InsertItems(indexes, std::move(taken));
        sameLookups(together, read);
    }

    void extractingBadIndexesLeavesTheKeys()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        // The list {3, 1} makes ExtractItems throw EListError; no entry leaves, and every key
        // stays.
        QVERIFY_THROWS_EXCEPTION(EListError, m.ExtractItems({3, 1}));
        QCOMPARE(m.Count(), 6);
        QCOMPARE(m.FindIndex("1010"), 1);
        // An entry removed on its own afterwards still takes its keys along.
        m.Items().Delete(1);
        QCOMPARE(m.FindByParam("FRAMEA"), nullptr);
    }

    void appendAddsACompressedFile()
    {
        const QString extra = writeFile(
            "extra.dat",
            [](TMenuCollection &items) {
                addEntry(items, "extra", 1).SetCommand("1010");
                TMenuCollectionItem &leaf = addEntry(items, "extra leaf");
                leaf.SetCommand("7000");
                leaf.SetParameters("EXTRA");
                leaf.SetModuleName("ex");
            },
            smBinary);
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        m.Append(extra);
        QCOMPARE(m.Count(), 8);
        // The appended entry with code 1010 does not take the key from the loaded entry that
        // already holds it.
        QCOMPARE(m.FindIndex("1010"), 1); // the loaded entry comes first
        QCOMPARE(m.FindIndex("7000"), 7);
        // The appended entries follow the six loaded ones: index 6 is "extra" with its one child,
        // 7 is the leaf.
        QCOMPARE(m.FindByIndex(6)->Count(), 1);
        // The appended frame "EXTRA" is entered in the module table, with the module upper-cased
        // as for non-rsMap entries.
        QCOMPARE(m.FindModule("extra"), "EX");
    }

    void appendErrorsReachTheCaller()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        try {
            m.Append(FLookupFile); // plain text is not a zlib stream
            QFAIL("no error");
        } catch (const EZLibError &e) {
            // The exception carries zlib's own message, and the count after it shows that nothing
            // from the failed file was appended.
            QCOMPARE(e.Message(), "data error"); // zlib's own text
        }
        QCOMPARE(m.Count(), 6);
    }

    // A file that does not exist has nothing to append, and that is no error.
    void appendOfMissingFileAppendsNothing()
    {
        TVrelMenuManager m;
        QVERIFY(m.SetFileName(FLookupFile));
        m.Append(FDir.filePath("missing.dat"));
        QCOMPARE(m.Count(), 6);
    }

    void checkLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("granted");
        // CheckLevel grants when the level and the permission share a set bit: 2 & 3 is 2,
        // granted; 1 & 2 is 0, refused; level 0 or permission 0 never shares one.
        QTest::newRow("level 0, all groups") << 0 << 65535 << false;
        QTest::newRow("all groups, permission 0") << 65535 << 0 << false;
        QTest::newRow("all groups, group 1") << 65535 << 1 << true;
        QTest::newRow("shared bit") << 2 << 3 << true;
        QTest::newRow("no shared bit") << 1 << 2 << false;
    }
    void checkLevel()
    {
        QFETCH(int, level);
        QFETCH(int, permission);
        QFETCH(bool, granted);
        TVrelMenuManager m;
        m.SetLevel(quint16(level));
        QCOMPARE(m.CheckLevel(permission), granted);
    }

    void checkLevelOutOfRange()
    {
        TVrelMenuManager m;
        // Permissions outside 0 to 65535 throw ERangeError instead of being cut to 16 bits.
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.CheckLevel(65536));
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.CheckLevel(-1));
    }

    void setLevelBit_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("level");
        // SetLevel(bit, value) sets or clears one of bits 0 to 15: clearing bit 0 of 65535 gives
        // 65534, setting bit 15 of 0 gives 32768; other bit numbers leave the level as it is.
        QTest::newRow("clear group 1") << 65535 << 0 << false << 65534;
        QTest::newRow("set group 16") << 0 << 15 << true << 32768;
        QTest::newRow("16 ignored") << 0 << 16 << true << 0;
        QTest::newRow("-1 ignored") << 0 << -1 << true << 0;
    }
    void setLevelBit()
    {
        QFETCH(int, start);
        QFETCH(int, bit);
        QFETCH(bool, value);
        QFETCH(int, level);
        TVrelMenuManager m;
        m.SetLevel(quint16(start));
        m.SetLevel(bit, value);
        QCOMPARE(int(m.Level()), level);
    }

    void actionListIsForgottenWhenDestroyed()
    {
        TVrelMenuManager m;
        auto *actions = new QObject;
        m.SetActionList(actions);
        QCOMPARE(m.ActionList(), actions);
        // Deleting the object is enough for the manager to forget it, without a call to
        // SetActionList(nullptr).
        delete actions;
        QCOMPARE(m.ActionList(), nullptr);
    }

    void frameworkStartUpIsCounted()
    {
        // The global MenuManager exists only while a TVrelFramework or a counted start-up is
        // alive.
        QCOMPARE(MenuManager, nullptr);
        {
            TVrelFramework program;
            TVrelMenuManager *first = MenuManager;
            QVERIFY(first);
            // Start-ups and shut-downs are counted, so a module's paired VrelInitialize and
            // VrelFinalize reuse the framework's manager instead of replacing or destroying it.
            VrelInitialize(); // a module library's start-up
            QCOMPARE(MenuManager, first);
            VrelFinalize();
            QCOMPARE(MenuManager, first);
            QCOMPARE(MenuManager->Level(), quint16(65535));
        }
        // Destroying the framework ends the last start-up and clears the global pointer.
        QCOMPARE(MenuManager, nullptr);
        // With the count already at zero, the extra VrelFinalize leaves it there, so the next
        // framework still creates a manager.
        VrelFinalize(); // one shut-down too many changes nothing
        TVrelFramework again;
        QVERIFY(MenuManager);
    }

#if defined(__GLIBC__)
    // After the framework's start-up the C library merges small freed blocks
    // at once and keeps none aside in fast bins (see VrelInitialize). The
    // count covers every thread's blocks: a thread of an earlier test may
    // have left some aside before any start-up.
    void startUpKeepsNoFreedBlocksAside()
    {
        const TVrelFramework program;
        // fsmblks is the number of bytes held in freed fast-bin blocks; it must not grow when 200
        // small blocks are freed.
        const size_t before = mallinfo2().fsmblks;
        std::vector<void *> blocks(200);
        // 40-byte blocks are small enough for glibc's default fast bins, so without the start-up
        // setting they would be kept aside when freed.
        for (void *&block : blocks)
            block = std::malloc(40);
        for (void *block : blocks)
            std::free(block);
        QCOMPARE(mallinfo2().fsmblks, before);
    }
#endif
};

// QTEST_MAIN supplies main, which runs each private slot as a test; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMenuManager)
#include "tst_menumanager.moc"
