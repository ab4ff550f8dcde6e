// A menu definition with its lookups, from libvrelcore alone: this test links
// no other library of the framework and no GUI library, so a program without
// windows can load a definition and find its entries.
#include "vrelErrors.h"
#include "vrelMenuDefinition.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two top-level entries, the first with two children:
//   고객관리 (1000)
//     " 신규 등록 " (1010, frame FRAMEA of module CUST, rsMap)
//     조회 (1020)
//   창
void fill(TMenuCollection &items)
{
    const struct {
        const char16_t *Caption;
        const char *Command;
        int Count;
    } entries[] = {{u"고객관리", "1000", 2}, {u" 신규 등록 ", "1010", 0}, {u"조회", "1020", 0}, {u"창", "", 0}};
    for (const auto &e : entries) {
        TMenuCollectionItem *item = items.Add();
        item->SetCaption(QString::fromUtf16(e.Caption));
        item->SetCommand(QString::fromLatin1(e.Command));
        item->SetCount(e.Count);
    }
    items.Items(1)->SetParameters(QStringLiteral("FRAMEA"));
    items.Items(1)->SetModuleName(QStringLiteral("CUST"));
    items.Items(1)->SetRunStyle(rsMap);
}

// `count` entries whose keys repeat: entry i has code C(i mod 700), caption
// E(i mod 900) and frame P(i mod 500), so that entry k is the first of each.
void fillRepeating(TMenuCollection &items, int count)
{
    for (int i = 0; i < count; ++i) {
        TMenuCollectionItem *item = items.Add();
        item->SetCommand(QStringLiteral("C%1").arg(i % 700));
        item->SetCaption(QStringLiteral("E%1").arg(i % 900));
        item->SetParameters(QStringLiteral("P%1").arg(i % 500));
    }
}

} // namespace

class TestMenuDefinition : public QObject {
    Q_OBJECT

    QTemporaryDir FTemp;

    QString writeRepeating(int count, TSaveMode form)
    {
        const QString path = FTemp.filePath(QStringLiteral("repeating%1-%2.dat").arg(count).arg(int(form)));
        TMenuCollection items;
        fillRepeating(items, count);
        items.SetSaveMode(form);
        items.SaveToFile(path);
        return path;
    }

    // A copy of the file without its last 1/`part` of bytes.
    QString cutCopy(const QString &path, int part)
    {
        QFile whole(path);
        if (!whole.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = whole.readAll();
        const QString cut = path + QStringLiteral(".cut");
        QFile f(cut);
        if (!f.open(QIODevice::WriteOnly) || !f.write(bytes.left(bytes.size() - bytes.size() / part)))
            return QString();
        return cut;
    }

    QString write(TSaveMode form)
    {
        const QString path = FTemp.filePath(form == smText ? QStringLiteral("plain.dat") : QStringLiteral("z.dat"));
        TMenuCollection items;
        fill(items);
        items.SetSaveMode(form);
        items.SaveToFile(path);
        return path;
    }

    static void verifyLookups(const TMenuDefinition &d)
    {
        QCOMPARE(d.Count(), 4);
        QCOMPARE(d.FindIndex(QStringLiteral("1020")), 2);
        QCOMPARE(d.FindCaption(QStringLiteral("1010")), QStringLiteral(" 신규 등록 "));
        QCOMPARE(d.FindByCaption(QStringLiteral("신규 등록")), d.Items().Items(1));
        QCOMPARE(d.FindByParam(QStringLiteral("framea")), d.Items().Items(1));
        QCOMPARE(d.FindModule(QStringLiteral("FRAMEA")), QStringLiteral("CUST"));
        QCOMPARE(d.FindByCode(QStringLiteral("9999")), nullptr);
    }

private slots:
    void initTestCase() { QVERIFY(FTemp.isValid()); }

    void loadsEitherFormWithItsLookups_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("plain") << int(smText);
        QTest::newRow("compressed") << int(smBinary);
    }
    void loadsEitherFormWithItsLookups()
    {
        QFETCH(int, form);
        TMenuDefinition d;
        QVERIFY(d.Load(write(TSaveMode(form)), TSaveMode(form)));
        verifyLookups(d);
    }

    // A second load replaces the first: no key of the old definition is left.
    void loadReplacesTheDefinition()
    {
        TMenuDefinition d;
        QVERIFY(d.Load(write(smText), smText));
        TMenuCollection other;
        other.Add()->SetCommand(QStringLiteral("7000"));
        other.SetSaveMode(smText);
        const QString path = FTemp.filePath(QStringLiteral("other.dat"));
        other.SaveToFile(path);
        QVERIFY(d.Load(path, smText));
        QCOMPARE(d.Count(), 1);
        QCOMPARE(d.FindByCode(QStringLiteral("1010")), nullptr);
        QCOMPARE(d.FindModule(QStringLiteral("FRAMEA")), QString());
        QCOMPARE(d.FindIndex(QStringLiteral("7000")), 0);
    }

    void missingFile()
    {
        TMenuDefinition d;
        QVERIFY(d.Load(write(smText), smText));
        QVERIFY(!d.Load(FTemp.filePath(QStringLiteral("none.dat")), smText));
    }

    // A compressed file cut short raises the stream's error and leaves no
    // entry and no key behind.
    void damagedFileLeavesNothing()
    {
        const QString cut = cutCopy(write(smBinary), 2);
        TMenuDefinition d;
        QVERIFY(d.Load(write(smText), smText));
        QVERIFY_THROWS_EXCEPTION(EVrelError, d.Load(cut, smBinary));
        QCOMPARE(d.Count(), 0);
        QCOMPARE(d.FindByCode(QStringLiteral("1010")), nullptr);
    }

    // However many entries a file holds, each key is found with the first
    // entry that has it, as it is read.
    void keysBelongToTheirFirstEntry_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("a few entries") << 10;
        QTest::newRow("thousands of entries") << 3000;
        QTest::newRow("tens of thousands") << 30000;
    }
    void keysBelongToTheirFirstEntry()
    {
        QFETCH(int, count);
        TMenuDefinition d;
        QVERIFY(d.Load(writeRepeating(count, smText), smText));
        QCOMPARE(d.Count(), count);
        for (int k = 0; k < std::min(count, 900); ++k) {
            if (k < 700)
                QCOMPARE(d.FindIndex(QStringLiteral("C%1").arg(k)), k);
            QCOMPARE(d.FindByCaption(QStringLiteral("E%1").arg(k)), d.Items().Items(k));
            if (k < 500)
                QCOMPARE(d.FindByParam(QStringLiteral("p%1").arg(k)), d.Items().Items(k));
        }
    }

    // A read that fails after thousands of entries leaves no key to a freed
    // entry, and the definition can be loaded again.
    void failedLongReadLeavesNothing_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("cut");
        QTest::newRow("more entries than allowed") << int(smText) << false;
        QTest::newRow("compressed file cut short") << int(smBinary) << true;
    }
    void failedLongReadLeavesNothing()
    {
        QFETCH(int, form);
        QFETCH(bool, cut);
        QString path = writeRepeating(30000, TSaveMode(form));
        TMenuDefinition d;
        if (cut)
            path = cutCopy(path, 4);
        else
            d.Items().SetMaxItems(20000);
        QVERIFY_THROWS_EXCEPTION(EVrelError, d.Load(path, TSaveMode(form)));
        QCOMPARE(d.Count(), 0);
        QCOMPARE(d.FindByCode(QStringLiteral("C1")), nullptr);
        QCOMPARE(d.FindByCaption(QStringLiteral("E1")), nullptr);
        QCOMPARE(d.FindModule(QStringLiteral("P1")), QString());
        QVERIFY(d.Load(write(smText), smText));
        verifyLookups(d);
    }

    void takeRegistersTheReadEntries()
    {
        TMenuCollection read;
        fill(read);
        TMenuDefinition d;
        d.Take(read);
        QCOMPARE(read.Count(), 0);
        verifyLookups(d);
    }

    // Removing an entry takes its keys away; the first of two entries with
    // one code keeps it while both are there.
    void removedEntryLeavesTheLookups()
    {
        TMenuCollection read;
        fill(read);
        read.Items(2)->SetCommand(QStringLiteral("1010"));
        TMenuDefinition d;
        d.Take(read);
        QCOMPARE(d.FindIndex(QStringLiteral("1010")), 1);
        d.Items().Delete(1);
        QCOMPARE(d.FindByCode(QStringLiteral("1010")), nullptr);
        QCOMPARE(d.FindByParam(QStringLiteral("FRAMEA")), nullptr);
        QCOMPARE(d.FindByCode(QStringLiteral("1000")), d.Items().Items(0));
    }
};

QTEST_GUILESS_MAIN(TestMenuDefinition)
#include "tst_menudefinition.moc"
