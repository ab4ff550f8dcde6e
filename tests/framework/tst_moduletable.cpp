/*
 * Checks the table that maps frame names to module names. Lines of the form module=frame,frame are
 * entered with Add, LoadFromList, LoadFromFile or Append. Find returns the upper-cased module of
 * the first line that lists a frame, or an empty string when none does. The data rows pin down the
 * parsing rules one at a time. The other slots cover the error for an empty frame, clearing,
 * loading a file in three encodings, and a failed open that leaves the table as it was.
 */
#include "vrelMenu.h"

#include <QTemporaryDir>
#include <QtTest>

class TestModuleTable : public QObject {
    Q_OBJECT
private slots:
    void find_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("module");
        const QStringList abc{"abc=x1, x2"};
        // Frames match without regard to ASCII case, and the module comes back upper-cased, so
        // "abc" is found as "ABC"; the third row shows the blank after the comma is trimmed away.
        QTest::newRow("upper-case frame") << abc << "X1" << "ABC";
        QTest::newRow("lower-case frame") << abc << "x1" << "ABC";
        QTest::newRow("frame after blank") << abc << "x2" << "ABC";
        // Only the entered frames are trimmed: the looked-up name " x1" keeps its blank, matches
        // nothing, and Find returns an empty string.
        QTest::newRow("argument not trimmed") << abc << " x1" << "";
        QTest::newRow("first line decides") << QStringList{"abc=x1", "other=X1,y"} << "x1" << "ABC";
        // The second line's frame " X1 \t" trims to X1, but the first line already entered X1 and
        // keeps it.
        QTest::newRow("first line decides, frame with blanks") << QStringList{"abc=X1", "other= X1 \t"} << "X1" << "ABC";
        QTest::newRow("second line's other frame") << QStringList{"abc=x1", "other=X1,y"} << "Y"
                                                   << "OTHER";
        // A line without = is taken whole as the frame list of a module with an empty name, so the
        // frame is found yet Find still returns an empty string.
        QTest::newRow("no = enters an empty module") << QStringList{"x1,x2"} << "x1" << "";
        QTest::newRow("comma at the end") << QStringList{"m=a,"} << "a" << "M";
        // Only the first = splits the name from the frames; a later = stays inside the frame, and
        // "a=b" matches "A=B" by case.
        QTest::newRow("further = belongs to the frame") << QStringList{"m=a=b"} << "A=B" << "M";
        // The module name keeps its blanks and is only upper-cased.
        QTest::newRow("module name not trimmed") << QStringList{" m =a"} << "a" << " M ";
        // CR, LF and CR LF each end a frame as a comma does, so this text yields the frames a, b,
        // c and d.
        QTest::newRow("line breaks cut frames") << QStringList{"m=a\r\nb\rc\nd"} << "c" << "M";
        // Case folding touches only ASCII: the Hangul and the é in both names pass through
        // unchanged.
        QTest::newRow("only ASCII letters upper-cased") << QStringList{"모듈é=프레임é"} << "프레임é"
                                                       << "모듈é";
        QTest::newRow("unknown frame") << abc << "zz" << "";
        // Empty pieces name no frame; the frames after them are still entered.
        QTest::newRow("two commas in a row") << QStringList{"m=a,,b"} << "b" << "M";
        QTest::newRow("comma at the start") << QStringList{"m=,b"} << "b" << "M";
        QTest::newRow("blank piece") << QStringList{"m=a,  ,b"} << "b" << "M";
        // A module with no frames enters nothing, which leaves the next line to name frame a.
        QTest::newRow("empty frame list") << QStringList{"m=", "n=a"} << "a" << "N";
    }
    void find()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, frame);
        QFETCH(QString, module);
        TModuleManager table;
        for (const QString &line : lines)
            table.Add(line);
        QCOMPARE(table.Find(frame), module);
    }

    void emptyFrameIsARangeError()
    {
        TModuleManager table;
        // A null frame name is refused with ERangeError rather than answered with an empty module,
        // even on an empty table.
        QVERIFY_THROWS_EXCEPTION(ERangeError, table.Find(QString()));
    }

    void loadFromListTakesModuleLinesOnly()
    {
        TModuleManager table;
        // Only the item with = is entered; unlike Add, the list passes over the empty line and the
        // line without =.
        table.LoadFromList({"m=A,B", "", "C"});
        QCOMPARE(table.Find("a"), "M");
        QCOMPARE(table.Find("b"), "M");
        table.Add("n=C");
        QCOMPARE(table.Find("C"), "N"); // "C" was not entered by the list
    }

    void clearEmptiesTheTable()
    {
        TModuleManager table;
        table.Add("m=a,b");
        table.Clear();
        // After Clear the frame is unknown, and the next Add is not shadowed by the cleared line.
        QCOMPARE(table.Find("a"), "");
        table.Add("n=a");
        QCOMPARE(table.Find("a"), "N");
    }

    void loadFromFileAddsAfterWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("code page, CR LF") << QByteArray("m=a\r\n\r\nnothing here\r\nn=b,\xB0\xED\r\n");
        QTest::newRow("lone LF") << QByteArray("m=a\n\nnothing here\nn=b,\xB0\xED");
        // The three files carry the same rows: CR LF with code-page bytes, LF only with no final
        // newline, and UTF-8 behind a byte-order mark; each must give the same lookups.
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFm=a\r\nn=b,") + u"고"_qs.toUtf8();
    }
    void loadFromFileAddsAfterWhatIsThere()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString name = dir.filePath("modules.txt");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TModuleManager table;
        table.Add("first=a");
        table.LoadFromFile(name);
        QCOMPARE(table.Find("a"), "FIRST");
        QCOMPARE(table.Find("b"), "N");
        QCOMPARE(table.Find(u"고"_qs), "N");
        // The file's line without = is not entered as a frame.
        QCOMPARE(table.Find("nothing here"), "");
    }

    void missingFileRaisesAndKeepsTheTable()
    {
        TModuleManager table;
        table.Add("m=a");
        QTemporaryDir dir;
        const QString name = dir.filePath("missing.txt");
        try {
            // The path lies inside the temporary directory, and no file has it.
            table.Append(name);
            QFAIL("no error");
        } catch (const EFOpenError &e) {
            // Only the start of the message is fixed: the quoted path, then whatever reason
            // follows.
            QVERIFY(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(name)));
        }
        // The failed open leaves the earlier entry in place.
        QCOMPARE(table.Find("a"), "M");
    }
};

QTEST_GUILESS_MAIN(TestModuleTable)
#include "tst_moduletable.moc"
