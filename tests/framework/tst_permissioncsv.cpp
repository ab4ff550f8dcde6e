// The permission table as CSV: the bytes it is written as, reading an edited
// table back as mask changes, and every fault of a table refused with its
// line while nothing is changed.
//
// The fixture definition has named groups 영업 (bit 0), "회계, 감사" (bit 2)
// and 창고 (bit 3); bit 1 has an empty name, bits 4 to 15 none at all, so
// those are carried by the mask alone.
#include "MenuFixture.h"
#include "vrelCodePage.h"
#include "vrelPermissionCsv.h"

#include <QtTest>

namespace {

// A name's index in this list is its bit number; the blank name at bit 1 gets no column, and the
// comma in the third name forces quotes around it in the header.
const QStringList kGroups{u"영업"_qs, u" "_qs, u"회계, 감사"_qs, u"창고"_qs};

void buildFixture(TMenuCollection &items)
{
    // Builds the entries in the export's row order: 관리 is 0; its children are C 1 (code 1000, mask
    // 5), - 2 (mask 0), - 3 (exported as 65535) and B 4 (code 1010, mask 8); then 창 is 5. Entry i
    // is therefore written on line i+2, after the header.
    fillFromOutline(items, u"관리(C=1000:5,-:0,-,B=1010:8),창"_qs);
    // Gives entry 1 a caption with a comma and quotes, so its path field is written quoted with
    // each quote doubled, as the expected bytes show.
    items.Items(1)->SetCaption(u"[1000] 고객, \"VIP\""_qs);
}

QByteArray exported()
{
    TMenuCollection items;
    buildFixture(items);
    return WritePermissionCsv(items, kGroups);
}

// B's exported row: no ticks for 영업 or 회계, 감사, a tick for 창고, and mask 8, which is bit 3.
const QByteArray kLineB = "관리 > B,1010,0,0,1,8";

// The exported table with one change that is valid on its own: B gets 영업.
QByteArray withValidChange()
{
    // Mask 9 = 8 + 1 sets bit 0, so the 영업 cell turns to 1 to agree.
    return exported().replace(kLineB, "관리 > B,1010,1,0,1,9");
}

QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    return text.replace(from, to);
}

// "4:8->9@6" per change: entry index, old and new mask, line of the row.
QString changesOf(const TPermissionCsvPlan &plan)
{
    QStringList list;
    for (const TMaskChange &c : plan.Changes)
        list << QStringLiteral("%1:%2->%3@%4").arg(c.Index).arg(c.OldMask).arg(c.NewMask).arg(c.Line);
    return list.join(u' ');
}

QString findingsOf(const std::vector<TCsvFinding> &findings)
{
    QStringList list;
    for (const TCsvFinding &f : findings)
        list << QStringLiteral("line %1: %2").arg(f.Line).arg(f.Text);
    return list.join(u'\n');
}

} // namespace

class TestPermissionCsv : public QObject {
    Q_OBJECT

private slots:
    void exportedBytes()
    {
        // The output is UTF-8 with a byte-order mark and CR LF endings. The ticks follow the group
        // bits: mask 5 = bits 0 and 2 gives 1,1,0. The second "-" entry is told apart from the
        // first by " #2".
        const QByteArray expected = "\xEF\xBB\xBF"
                                    "경로,TR 코드,영업,\"회계, 감사\",창고,마스크\r\n"
                                    "관리,,1,1,1,65535\r\n"
                                    "\"관리 > [1000] 고객, \"\"VIP\"\"\",1000,1,1,0,5\r\n"
                                    "관리 > -,,0,0,0,0\r\n"
                                    "관리 > - #2,,1,1,1,65535\r\n"
                                    "관리 > B,1010,0,0,1,8\r\n"
                                    "창,,1,1,1,65535\r\n";
        QCOMPARE(exported(), expected);
    }

    // A Permission outside 0..65535 goes out as the 16 bits readers use, so
    // that the table can be read back.
    void exportedMaskIsSixteenBits()
    {
        TMenuCollection items;
        fillFromOutline(items, u"A:65537"_qs);
        // Only the low 16 bits are kept: 65537 & 0xFFFF = 1, so the single group g is ticked and
        // the mask cell reads 1.
        QVERIFY(WritePermissionCsv(items, {u"g"_qs}).endsWith("\r\nA,,1,1\r\n"));
    }

    void editedTableReadBack_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("changes");
        // An empty from leaves the exported table as it is, and that must read back as no change.
        QTest::newRow("unchanged") << QByteArray() << QByteArray() << QString();
        QTest::newRow("a tick and its mask") << kLineB << QByteArray("관리 > B,1010,1,0,1,9") << u"4:8->9@6"_qs;
        QTest::newRow("an empty mask: the ticks, and the entry's own bits for groups without a column")
            << QByteArray("관리 > - #2,,1,1,1,65535") << QByteArray("관리 > - #2,,0,0,0,") << u"3:65535->65522@5"_qs;
        QTest::newRow("found by code although the caption was changed in the sheet")
            << QByteArray("\"관리 > [1000] 고객, \"\"VIP\"\"\",1000,1,1,0,5") << QByteArray("고객,1000,0,1,0,4")
            << u"1:5->4@3"_qs;
        QTest::newRow("a code no entry holds falls back to the path")
            << kLineB << QByteArray("관리 > B,01010,0,0,0,0") << u"4:8->0@6"_qs;
        QTest::newRow("lines ending in LF") << QByteArray("\r\n") << QByteArray("\n") << QString();
        QTest::newRow("no byte-order mark") << QByteArray("\xEF\xBB\xBF") << QByteArray() << QString();
        QTest::newRow("blank rows and blanks around numbers")
            << kLineB << QByteArray("관리 > B,1010 , 1,0,1 , 9 \r\n,,,,,\r\n") << u"4:8->9@6"_qs;
    }
    void editedTableReadBack()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, changes);
        TMenuCollection items;
        buildFixture(items);
        const QByteArray table = from.isEmpty() ? exported() : replaced(exported(), from, to);
        const TPermissionCsvPlan plan = ReadPermissionCsv(table, items, kGroups);
        // Every row here must be accepted: neither an error nor a skipped row is allowed.
        QVERIFY2(plan.Errors.empty() && plan.Skipped.empty(),
                 qPrintable(findingsOf(plan.Errors) + findingsOf(plan.Skipped)));
        QCOMPARE(changesOf(plan), changes);

        // Applied, the definition holds what the table says: read again, it asks for nothing.
        ApplyMaskChanges(items, plan.Changes);
        // Once the changes are applied, every mask already equals what the table asks for, so a
        // second reading plans nothing.
        QCOMPARE(changesOf(ReadPermissionCsv(table, items, kGroups)), QString());
    }

    // Group columns are found by name: in another order, and some left out
    // (their bits then stay as the entry has them).
    void groupColumnsByName()
    {
        TMenuCollection items;
        buildFixture(items);
        // 창고 comes before 영업, 회계, 감사 has no column, and the B row leaves its mask empty.
        const QByteArray table = "경로,TR 코드,창고,영업,마스크\r\n"
                                 "관리 > B,1010,0,1,\r\n"
                                 "관리 > -,,1,0,8\r\n";
        const TPermissionCsvPlan plan = ReadPermissionCsv(table, items, kGroups);
        QVERIFY2(plan.Errors.empty(), qPrintable(findingsOf(plan.Errors)));
        QCOMPARE(changesOf(plan), u"4:8->1@2 2:0->8@3"_qs);
    }

    // One name given to two groups stands for them in their order.
    void aNameOfTwoGroups()
    {
        TMenuCollection items;
        fillFromOutline(items, u"A:2"_qs);
        // Both names are the same, so the header holds 팀 twice without the duplicate-column error;
        // the first column maps to bit 0 and the second to bit 1.
        const QStringList groups{u"팀"_qs, u"팀"_qs};
        const QByteArray table = WritePermissionCsv(items, groups);
        // Mask 2 is bit 1 alone, so the first 팀 reads 0 and the second reads 1.
        QVERIFY(table.endsWith("경로,TR 코드,팀,팀,마스크\r\nA,,0,1,2\r\n"));
        const TPermissionCsvPlan plan = ReadPermissionCsv(replaced(table, "A,,0,1,2", "A,,1,0,1"), items, groups);
        QVERIFY2(plan.Errors.empty(), qPrintable(findingsOf(plan.Errors)));
        // Swapping the ticks and giving mask 1 moves the entry from bit 1 to bit 0.
        QCOMPARE(changesOf(plan), u"0:2->1@2"_qs);
    }

    void faultyTableChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QByteArray valid = withValidChange();
        // The same rows as text, without the three-byte mark, ready to be encoded differently.
        const QString text = QString::fromUtf8(valid.mid(3));

        QTest::newRow("code page 949") << toCodePage(text) << 1 << u"code page 949, not UTF-8 (\"경로,TR 코드"_qs;
        QTest::newRow("code page 949 on a later line")
            << valid + toCodePage(u"창 > 새 메뉴,,0,0,0,0\r\n"_qs) << 8 << u"code page 949"_qs;
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                                << 1 << u"UTF-16"_qs;
        QTest::newRow("another separator") << replaced(valid, ",", ";") << 1
                                           << u"expected 경로, TR 코드, 영업, 회계, 감사, 창고, 마스크"_qs;
        QTest::newRow("no mask column") << replaced(valid, ",마스크", "") << 1 << u"the columns are"_qs;
        // Every group column must bear a name from kGroups.
        QTest::newRow("a group the settings do not name") << replaced(valid, ",창고,", ",물류,") << 1
                                                          << u"\"물류\" is not a user group"_qs;
        QTest::newRow("a group column twice") << replaced(valid, ",창고,", ",영업,") << 1
                                              << u"the column \"영업\" appears twice"_qs;
        QTest::newRow("mask above 65535") << replaced(valid, ",1,0,1,9", ",1,0,1,70000") << 6
                                          << u"the mask 70000 is outside 0..65535"_qs;
        QTest::newRow("negative mask") << replaced(valid, ",1,0,1,9", ",1,0,1,-1") << 6
                                       << u"the mask -1 is outside 0..65535"_qs;
        QTest::newRow("mask not a number") << replaced(valid, ",1,0,1,9", ",1,0,1,9.5") << 6
                                           << u"the mask \"9.5\" is not a whole number"_qs;
        QTest::newRow("a cell neither 0 nor 1") << replaced(valid, ",1,0,1,9", ",1,0,x,9") << 6
                                                << u"the column \"창고\" holds \"x\""_qs;
        // The ticks 1,0,1 need bits 0 and 3, but mask 8 has only bit 3; the message names 영업, the
        // column that disagrees.
        QTest::newRow("mask and group columns disagree") << replaced(valid, ",1,0,1,9", ",1,0,1,8") << 6
                                                         << u"the column \"영업\" says 1 but the mask 8 says 0"_qs;
        QTest::newRow("two rows for one entry") << valid + "관리 > B,1010,1,0,1,9\r\n" << 8
                                                << u"the entry \"관리 > B\" is already given on line 6"_qs;
        QTest::newRow("one entry by code and by path") << valid + "관리 > B,,0,0,1,8\r\n" << 8
                                                       << u"already given on line 6"_qs;
        // Each row's field count is checked against the header, and 창 has lost one tick.
        QTest::newRow("a field missing") << replaced(valid, "창,,1,1,1,65535", "창,,1,1,65535") << 7
                                         << u"the row has 5 fields; the header has 6"_qs;
        QTest::newRow("a quote not closed") << valid + "\"관리 > B,1010,1,0,1,9\r\n" << 8
                                            << u"a quoted field is not closed"_qs;
        QTest::newRow("text after a closing quote") << replaced(valid, "관리,,", "\"관리\"x,,") << 2
                                                    << u"text follows the closing quote"_qs;
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF\r\n") << 1 << u"the table is empty"_qs;
    }
    void faultyTableChangesNothing()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, line);
        QFETCH(QString, message);
        TMenuCollection items;
        buildFixture(items);
        const TPermissionCsvPlan plan = ReadPermissionCsv(table, items, kGroups);
        QVERIFY(!plan.Errors.empty());
        // The first error sets the expected line; more errors may follow it.
        QCOMPARE(plan.Errors.front().Line, qsizetype(line));
        QVERIFY2(plan.Errors.front().Text.contains(message), qPrintable(plan.Errors.front().Text));
        QCOMPARE(changesOf(plan), QString());
    }

    void rowsWithoutOneEntry_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QString>("changes");
        QTest::newRow("no entry has the path")
            << u"A(X)"_qs << QByteArray("A > Y,,0,0\r\nA > X,,1,1\r\n")
            << u"line 2: no entry has the path \"A > Y\"; the row is left out"_qs << u"1:65535->1@3"_qs;
        QTest::newRow("no entry has the code or the path")
            << u"A(X=1)"_qs << QByteArray("A > Y,7,0,0\r\n")
            << u"line 2: no entry has the TR code \"7\" or the path \"A > Y\"; the row is left out"_qs << QString();
        QTest::newRow("code and path of two different entries")
            << u"A(X=100,Y=0100)"_qs << QByteArray("A > Y,100,0,0\r\n")
            << u"line 2: the TR code \"100\" and the path \"A > Y\" name two different entries; the row is left out"_qs
            << QString();
        QTest::newRow("a path two entries have")
            << u"A(B),A > B"_qs << QByteArray("A > B,,0,0\r\nA,,0,0\r\n")
            << u"line 2: several entries have the path \"A > B\"; the row is left out"_qs << u"0:65535->0@3"_qs;
        QTest::newRow("a code two entries have, and a path two entries have")
            << u"A(B=5),A > B=5"_qs << QByteArray("A > B,5,0,0\r\n")
            << u"line 2: several entries have the path \"A > B\" and no single entry the TR code \"5\"; "
               "the row is left out"_qs
            << QString();
    }
    void rowsWithoutOneEntry()
    {
        QFETCH(QString, outline);
        QFETCH(QByteArray, rows);
        QFETCH(QString, skipped);
        QFETCH(QString, changes);
        TMenuCollection items;
        fillFromOutline(items, outline);
        const TPermissionCsvPlan plan = ReadPermissionCsv("경로,TR 코드,g,마스크\r\n" + rows, items, {u"g"_qs});
        QVERIFY2(plan.Errors.empty(), qPrintable(findingsOf(plan.Errors)));
        QCOMPARE(findingsOf(plan.Skipped), skipped);
        QCOMPARE(changesOf(plan), changes);
    }
};

QTEST_GUILESS_MAIN(TestPermissionCsv)
#include "tst_permissioncsv.moc"
