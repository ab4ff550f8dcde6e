/*
 * Checks how TVrelIniFile reads and rewrites INI files. Each test writes raw bytes into its own
 * temporary directory through write(), opens them with TVrelIniFile, and then compares either the
 * values read or the exact bytes on disk after UpdateFile. Writes only reach the file when
 * UpdateFile is called, so every writing test calls it before reading the bytes back. FDir is
 * shared by all the tests of one object, and write() always reuses t.ini, truncating it so each
 * test starts from its own bytes.
 */
#include "FileSizeLimit.h"
#include "vrelCodePage.h"
#include "vrelIniFile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    // Truncate drops anything an earlier test left in t.ini. The QFile closes when it leaves
    // scope, so the bytes are on disk before the path is handed to TVrelIniFile.
    QString write(const QByteArray &bytes)
    {
        const QString path = FDir.filePath(QStringLiteral("t.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // Returns the whole file, so the tests can compare every byte, line breaks and byte order mark
    // included.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void readsWithoutRegardToCase()
    {
        // Section and key names are written in one letter case and read in another. toCodePage
        // stores the Korean value in the code-page encoding that the reader is expected to decode
        // back to the same text.
        TVrelIniFile ini(write("[Permition]\r\nname01 = " + toCodePage(u"관리자") + "\r\n[GROUPS]\r\nCOUNT=2\r\n"));
        QCOMPARE(ini.ReadString("PERMITION", "NAME01", "x"), u"관리자"_qs);
        QCOMPARE(ini.ReadInteger("groups", "count", 0), 2);
        // A missing key in an existing section and a missing section both give the default passed
        // in.
        QCOMPARE(ini.ReadString("PERMITION", "NAME02", "Level 2"), u"Level 2"_qs);
        QCOMPARE(ini.ReadString("NOSECTION", "NAME01", "d"), u"d"_qs);
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("decimal") << QByteArray("255") << qint64(255);
        QTest::newRow("0x") << QByteArray("0x00FF") << qint64(255);
        QTest::newRow("0X") << QByteArray("0X10") << qint64(16);
        QTest::newRow("dollar") << QByteArray("$FF") << qint64(255);
        QTest::newRow("negative") << QByteArray("-3") << qint64(-3);
        // Any text that is not a whole number gives the default 65535, which is why the empty text
        // and "12ab" (a number followed by letters) land here too. The prefixes "0x", "0X" and "$"
        // above read hexadecimal.
        QTest::newRow("not a number") << QByteArray("abc") << qint64(65535);
        QTest::newRow("empty") << QByteArray("") << qint64(65535);
        QTest::newRow("trailing text") << QByteArray("12ab") << qint64(65535);
    }
    void integers()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, expected);
        TVrelIniFile ini(write("[PERMITION]\r\nDEFAULT=" + text + "\r\n"));
        QCOMPARE(ini.ReadInteger("PERMITION", "DEFAULT", 65535), expected);
    }

    void writingKeepsOtherLines()
    {
        // In the expected bytes the existing COUNT keeps its line but takes the spelling of the
        // write ("count"). The new NAME01 goes after the section's last key and before its blank
        // line, and the new section NEW is added at the end. The comment line and the blank line
        // stay as they were.
        const QString path = write("; comment\r\n[PERMITION]\r\nCOUNT=20\r\nNAME17=x\r\n\r\n[GROUPS]\r\nGROUP01=a\r\n");
        TVrelIniFile ini(path);
        ini.WriteInteger("permition", "count", 16);
        ini.WriteString("PERMITION", "NAME01", u"영업"_qs);
        ini.WriteString("NEW", "KEY", "v");
        ini.UpdateFile();
        QCOMPARE(read(path), "; comment\r\n[PERMITION]\r\ncount=16\r\nNAME17=x\r\nNAME01="
                                 + toCodePage(u"영업") + "\r\n\r\n[GROUPS]\r\nGROUP01=a\r\n[NEW]\r\nKEY=v\r\n");
    }

    void keepsTheEncodingItWasReadIn()
    {
        // The three leading bytes are the UTF-8 byte order mark. The expected result keeps the
        // mark and writes the new value in UTF-8, not in the code page.
        const QString path = write("\xEF\xBB\xBF[A]\r\nK=" + u"고객"_qs.toUtf8() + "\r\n");
        TVrelIniFile ini(path);
        QCOMPARE(ini.ReadString("A", "K", {}), u"고객"_qs);
        ini.WriteString("A", "L", u"등록"_qs);
        ini.UpdateFile();
        QCOMPARE(read(path), "\xEF\xBB\xBF[A]\r\nK=" + u"고객"_qs.toUtf8() + "\r\nL=" + u"등록"_qs.toUtf8() + "\r\n");
    }

    // Lines nobody changed go back with the bytes they were read with, bytes
    // that are not code-page text included; such bytes read as "?", so a
    // section whose name holds one still takes keys that read back.
    void untouchedLinesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("section name with a lead byte before ']'")
            << QByteArray("[a\x8C]sA]\r\nK=1\r\n") << u"a?"_qs << QByteArray("[a\x8C]sA]\r\nK=1\r\nNEW=v\r\n");
        QTest::newRow("lone lead byte ending a value of another section")
            << QByteArray("[X]\r\nK=ab\xB0\r\n[Y]\r\nL=2\r\n") << u"Y"_qs
            << QByteArray("[X]\r\nK=ab\xB0\r\n[Y]\r\nL=2\r\nNEW=v\r\n");
        QTest::newRow("invalid pair in a comment, new section")
            << QByteArray("; \xC7\x41 note\r\n[X]\r\n") << u"Z"_qs
            << QByteArray("; \xC7\x41 note\r\n[X]\r\n[Z]\r\nNEW=v\r\n");
    }
    void untouchedLinesKeepTheirBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        // The inner scope destroys ini before the bytes are compared. Reopening the file then
        // checks that NEW reads back under the same section name that was used to write it.
        const QString path = write(before);
        {
            TVrelIniFile ini(path);
            ini.WriteString(section, "NEW", "v");
            ini.UpdateFile();
        }
        QCOMPARE(read(path), after);
        TVrelIniFile again(path);
        QCOMPARE(again.ReadString(section, "NEW", QString()), u"v"_qs);
    }

    void createsAMissingFile()
    {
        // new.ini does not exist yet. UpdateFile is expected to create it holding just the written
        // section, with CRLF line ends.
        const QString path = FDir.filePath(QStringLiteral("new.ini"));
        TVrelIniFile ini(path);
        ini.WriteInteger("POSITION", "LEFT", -5);
        ini.UpdateFile();
        QCOMPARE(read(path), QByteArray("[POSITION]\r\nLEFT=-5\r\n"));
    }

    // The file system refuses the write half-way, as on a full disk.
    void writeCutShortRaisesAndKeepsTheOldFile()
    {
        const QString path = write("[GROUPS]\r\nCOUNT=1\r\n");
        TVrelIniFile ini(path);
        // The 5000-character value makes the rewrite larger than the 1000-byte limit set below.
        // IsActive is checked so that, where the limit cannot be applied, the test fails instead
        // of passing without exercising anything.
        ini.WriteString("GROUPS", "NAME", QString(5000, u'x'));
        {
            FileSizeLimit limit(1000);
            QVERIFY(limit.IsActive());
            QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.UpdateFile());
        }
        // Once the limit's scope has ended, the file still holds its original bytes, so the failed
        // write did not replace it.
        QCOMPARE(read(path), QByteArray("[GROUPS]\r\nCOUNT=1\r\n"));
    }

    void unwritableFileRaisesAndKeepsNothingHalfWritten()
    {
        // The parent directory does not exist, so the write cannot open the file. The message must
        // match exactly, and no file may appear afterwards.
        const QString path = FDir.filePath(QStringLiteral("missing-dir/x.ini"));
        TVrelIniFile ini(path);
        ini.WriteString("A", "B", "C");
        try {
            ini.UpdateFile();
            QFAIL("no error raised");
        } catch (const EIniFileException &e) {
            QCOMPARE(e.Message(), QStringLiteral("Unable to write to %1").arg(path));
        }
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
