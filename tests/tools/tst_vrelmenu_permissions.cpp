// vrelmenu permissions as a black box: the CSV it writes with the group names
// of a settings file, a table edited and applied to a plain and a compressed
// file, and tables it refuses without writing anything.
#include "MenuFixture.h"
#include "VrelMenuRunner.h"
#include "vrelCodePage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An unopenable file reads as an empty array, so a missing output fails the later startsWith
// checks instead of aborting the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A QVERIFY or QCOMPARE failure here records the failure and returns only from this helper.
// Truncate matters because table.csv is rewritten in place after being read.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestVrelMenuPermissions : public QObject {
    Q_OBJECT

    QTemporaryDir FTemp;
    // Every path lives in the one FTemp directory, which lasts for the whole test case. Files
    // written by one test or data row are still there for the next.
    QString temp(const QString &name) const { return FTemp.filePath(name); }
    QString FMenu;
    QString FSettings;

private slots:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        TMenuCollection items;
        // In the outline, 관리 holds 고객 (code 1000), a separator and 등록 (code 1010), and 창 stands
        // beside it. The number after the colon is the mask the later checks expect: 등록 starts at
        // 3. 창 has none given, and the diff at the end of unmatchedRowLeftOut shows it at 65535.
        fillFromOutline(items, u"관리(고객=1000:1,-,등록=1010:3),창"_qs);
        FMenu = temp(u"menu.dat"_qs);
        writeMenuFile(items, FMenu);
        // The editor keeps its settings in code page 949; the second group's
        // name is empty, so it has no column.
        FSettings = temp(u"Brenvik.INI"_qs);
        // With COUNT=3 the named groups are 1 and 3. Groups 4 to 16 get generated "Level N"
        // columns, which the expected header builds in the loop below.
        writeFile(FSettings, toCodePage(u"[PERMITION]\r\nCOUNT=3\r\nNAME01=영업\r\nNAME02=\r\nNAME03=회계\r\n"_qs));
    }

    void tableWithTheSettingsNames()
    {
        const VrelMenuResult r = vrelmenu({u"permissions"_qs, FMenu, u"--csv"_qs, u"--settings"_qs, FSettings});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        QString levels;
        for (int i = 4; i <= 16; ++i)
            levels += QStringLiteral(",Level %1").arg(i);
        const QByteArray header = "\xEF\xBB\xBF" + (u"경로,TR 코드,영업,회계"_qs + levels + u",마스크\r\n"_qs).toUtf8();
        QVERIFY2(r.Out.startsWith(header), r.Out.constData());
        // 등록's mask 3 sets groups 1 and 2. 영업 (group 1) therefore shows 1, group 2 has no column,
        // and 회계 (group 3) shows 0.
        QVERIFY(r.Out.contains("\r\n관리 > 등록,1010,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3\r\n"));
    }

    void editedTableApplied_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("compressed") << true;
    }
    void editedTableApplied()
    {
        QFETCH(bool, compressed);
        QString menu = FMenu;
        if (compressed) {
            menu = temp(u"menu-compressed.dat"_qs);
            // The compressed row first converts the shared menu into a second file, so both rows
            // run the same edit against the same entries.
            QCOMPARE(vrelmenu({u"convert"_qs, FMenu, menu, u"--to"_qs, u"compressed"_qs}).Code, 0);
        }
        const QString table = temp(u"table.csv"_qs);
        QCOMPARE(vrelmenu({u"permissions"_qs, menu, u"--csv"_qs, u"-o"_qs, table}).Code, 0);
        // Without settings the groups are Level 1 to Level 16; 등록 gets Level 16.
        QByteArray text = readFile(table);
        const QByteArray row = "관리 > 등록,1010,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3";
        QVERIFY(text.contains(row));
        // The last group column becomes 1 and the mask column is left blank. The expected diff
        // shows the mask then follows the group columns: Levels 1, 2 and 16 give 1 + 2 + 32768 =
        // 32771.
        writeFile(table, text.replace(row, "관리 > 등록,1010,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1,"));

        const QString out = temp(u"out.dat"_qs);
        // The file is removed first so this row cannot pass on an out.dat left by the earlier data
        // row.
        QFile::remove(out);
        const VrelMenuResult r = vrelmenu({u"permissions"_qs, menu, u"--apply"_qs, table, u"-o"_qs, out});
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QByteArray("1 mask(s) changed, 0 row(s) left out\n"));
        // The output keeps the form of its input: its first byte is 0x78 only in the compressed
        // row.
        QCOMPARE(readFile(out).startsWith("\x78"), compressed);
        const VrelMenuResult d = vrelmenu({u"diff"_qs, menu, out});
        QCOMPARE(QString::fromUtf8(d.Out), u"changed 관리 > 등록 [1010]: Permission \"3\" -> \"32771\"\n"_qs);
    }

    void refusedTableWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("error");
        const QByteArray header = "경로,TR 코드,영업,회계,마스크\r\n";
        QTest::newRow("mask outside 0..65535") << header + "창,,1,1,70000\r\n"
                                               << QByteArray("line 2: the mask 70000 is outside 0..65535\n");
        QTest::newRow("code page 949") << toCodePage(QString::fromUtf8(header + "관리,,1,1,5\r\n"))
                                       << QByteArray("line 1: the text is in code page 949, not UTF-8");
        QTest::newRow("two rows for one entry")
            << header + "관리 > 고객,1000,1,0,1\r\n관리 > 고객,,1,0,1\r\n"
            << QByteArray("line 3: the entry \"관리 > 고객\" is already given on line 2\n");
    }
    void refusedTableWritesNothing()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, error);
        const QString csv = temp(u"refused.csv"_qs);
        writeFile(csv, table);
        const QString out = temp(u"refused.dat"_qs);
        const VrelMenuResult r =
            vrelmenu({u"permissions"_qs, FMenu, u"--apply"_qs, csv, u"-o"_qs, out, u"--settings"_qs, FSettings});
        QCOMPARE(r.Code, 1);
        // stderr starts with the tool name, the CSV path and the reason, and the last line
        // confirms nothing was written.
        QVERIFY2(r.Err.startsWith("vrelmenu: " + csv.toUtf8() + ' ' + error), r.Err.constData());
        QVERIFY(r.Err.endsWith("vrelmenu: nothing was written\n"));
        QCOMPARE(r.Out, QByteArray());
        // refused.dat is shared by all three rows, so this also shows that no earlier row left a
        // file behind.
        QVERIFY(!QFile::exists(out));
    }

    // Rows that match no entry are reported and left out; the others apply.
    void unmatchedRowLeftOut()
    {
        const QString csv = temp(u"partial.csv"_qs);
        // Row 2 names a path no entry has. Row 3 sets 창's mask to 0.
        writeFile(csv, "경로,TR 코드,영업,회계,마스크\r\n관리 > 없음,,0,0,0\r\n창,,0,0,0\r\n");
        const QString out = temp(u"partial.dat"_qs);
        const VrelMenuResult r =
            vrelmenu({u"permissions"_qs, FMenu, u"--apply"_qs, csv, u"-o"_qs, out, u"--settings"_qs, FSettings});
        // The exit code is 1 even though the matching row was applied and the output file was
        // written.
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Err, "vrelmenu: " + csv.toUtf8() + " line 2: no entry has the path \"관리 > 없음\"; the row is left out\n");
        QCOMPARE(r.Out, QByteArray("1 mask(s) changed, 1 row(s) left out\n"));
        QCOMPARE(vrelmenu({u"diff"_qs, FMenu, out}).Out, QByteArray("changed 창: Permission \"65535\" -> \"0\"\n"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("error");
        // m.dat is never created, so each expected first line of stderr is the check that fails
        // before any complaint about the menu file.
        QTest::newRow("neither --csv nor --apply") << QStringList{u"permissions"_qs, u"m.dat"_qs}
                                                   << QByteArray("vrelmenu: give either --csv or --apply CSV\n");
        QTest::newRow("both") << QStringList{u"permissions"_qs, u"m.dat"_qs, u"--csv"_qs, u"--apply"_qs, u"t.csv"_qs}
                              << QByteArray("vrelmenu: give either --csv or --apply CSV\n");
        QTest::newRow("--apply without -o") << QStringList{u"permissions"_qs, u"m.dat"_qs, u"--apply"_qs, u"t.csv"_qs}
                                            << QByteArray("vrelmenu: --apply needs -o OUT\n");
        QTest::newRow("a settings file that is not there")
            << QStringList{u"permissions"_qs, u"m.dat"_qs, u"--csv"_qs, u"--settings"_qs, u"/nonexistent/B.INI"_qs}
            << QByteArray("vrelmenu: Cannot open file \"/nonexistent/B.INI\". No such file or directory\n");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, error);
        const VrelMenuResult r = vrelmenu(args);
        QCOMPARE(r.Code, 1);
        // Only the start is compared, so further lines may follow the expected message.
        QVERIFY2(r.Err.startsWith(error), r.Err.constData());
        QCOMPARE(r.Out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestVrelMenuPermissions)
#include "tst_vrelmenu_permissions.moc"
