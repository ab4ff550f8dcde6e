// vrelmenu diff as a black box: its JSON and text for small pairs of menu
// files, a file against its own compressed form, and its exit codes (0 equal,
// 1 different, 2 error).
#include "MenuFixture.h"
#include "VrelMenuRunner.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Each slot runs the built vrelmenu program through vrelmenu() and checks only what it returns:
// the exit code (Code), stdout (Out) and stderr (Err). Every file a slot writes goes into FTemp.
class TestVrelMenuDiff : public QObject {
    Q_OBJECT

    QTemporaryDir FTemp;
    // Reusing a name gives the same path, so a later writeOutline with that name overwrites the
    // earlier file.
    QString temp(const QString &name) const { return FTemp.filePath(name); }

    // Builds a menu from an outline, writes it under NAME in FTemp in the given save mode (text
    // unless told otherwise) and returns the path, ready to pass to vrelmenu.
    QString writeOutline(const QString &name, const QString &outline, TSaveMode mode = smText)
    {
        TMenuCollection items;
        fillFromOutline(items, outline);
        writeMenuFile(items, temp(name), mode);
        return temp(name);
    }

private slots:
    // Every other slot writes into FTemp, so an unusable temporary directory stops the run here
    // rather than failing later checks for file reasons.
    void initTestCase() { QVERIFY(FTemp.isValid()); }

    // A file must compare equal to itself and to its own compressed form, in both text and JSON
    // output. This way diff is checked to compare menu contents, not bytes or the file's form.
    void aFileAgainstItselfAndItsCompressedForm()
    {
        // cleanPath folds the "../.." steps out of the path the build gives in VREL_TEST_DATA.
        const QString sample = QDir::cleanPath(QStringLiteral(VREL_TEST_DATA "/../../examples/sample.dat"));
        const QString compressed = temp(u"sample-compressed.dat"_qs);
        // The compressed copy is made by vrelmenu convert itself, and its exit code is checked
        // first so the comparisons below run on a real file.
        QCOMPARE(vrelmenu({u"convert"_qs, sample, compressed, u"--to"_qs, u"compressed"_qs}).Code, 0);
        for (const QString &other : {sample, compressed}) {
            // Equal files give exit code 0 and print nothing on either stream.
            const VrelMenuResult text = vrelmenu({u"diff"_qs, sample, other});
            QCOMPARE(text.Code, 0);
            QCOMPARE(text.Out, QByteArray());
            QCOMPARE(text.Err, QByteArray());
            // The arguments are swapped for the JSON run, so equality is checked in both orders.
            const VrelMenuResult json = vrelmenu({u"diff"_qs, other, sample, u"--json"_qs});
            QCOMPARE(json.Code, 0);
            // The output is compared as parsed JSON documents, so key order and whitespace in the
            // tool's output do not matter.
            QCOMPARE(QJsonDocument::fromJson(json.Out), QJsonDocument::fromJson(R"({"equal": true, "changes": []})"));
        }
    }

    // Each row gives an old outline, a new one and the expected "changes" array. A position counts
    // from 1 among its parent's children, and a top-level parent is "". An entry's permission
    // shows as "65535" unless the outline gives one after a colon, as in "X=1:255".
    void jsonOfSmallPairs_data()
    {
        QTest::addColumn<QString>("oldOutline");
        QTest::addColumn<QString>("newOutline");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("added") << u"A(X=1)"_qs << u"A(X=1,Y=2)"_qs << QByteArray(R"([
            {"kind": "added", "code": "2",
             "new": {"line": 5, "path": "A > Y", "parent": "A", "position": 2}}])");
        QTest::newRow("removed") << u"A(X=1,Y)"_qs << u"A(X=1)"_qs << QByteArray(R"([
            {"kind": "removed", "code": "",
             "old": {"line": 5, "path": "A > Y", "parent": "A", "position": 2}}])");
        QTest::newRow("moved to another parent") << u"A(X=1),B"_qs << u"A,B(X=1)"_qs << QByteArray(R"([
            {"kind": "moved", "code": "1",
             "old": {"line": 4, "path": "A > X", "parent": "A", "position": 1},
             "new": {"line": 5, "path": "B > X", "parent": "B", "position": 1}}])");
        // Moving C to the front is expected as one move of C, from position 3 to position 1, not
        // as moves of A and B.
        QTest::newRow("moved within its parent") << u"A,B,C"_qs << u"C,A,B"_qs << QByteArray(R"([
            {"kind": "moved", "code": "",
             "old": {"line": 5, "path": "C", "parent": "", "position": 3},
             "new": {"line": 3, "path": "C", "parent": "", "position": 1}}])");
        QTest::newRow("one property changed") << u"A(X=1)"_qs << u"A(X=1:255)"_qs << QByteArray(R"([
            {"kind": "changed", "code": "1",
             "old": {"line": 4, "path": "A > X", "parent": "A", "position": 1},
             "new": {"line": 4, "path": "A > X", "parent": "A", "position": 1},
             "property": "Permission", "oldValue": "65535", "newValue": "255"}])");
        // X and Y share code 1, and only X's permission changes. The expected single change names
        // "A > X", so entries of one code are paired by caption path, and Y is not reported.
        QTest::newRow("duplicate codes matched by caption path") << u"A(X=1,Y=1)"_qs << u"A(X=1:0,Y=1)"_qs
                                                                 << QByteArray(R"([
            {"kind": "changed", "code": "1",
             "old": {"line": 4, "path": "A > X", "parent": "A", "position": 1},
             "new": {"line": 4, "path": "A > X", "parent": "A", "position": 1},
             "property": "Permission", "oldValue": "65535", "newValue": "0"}])");
    }
    // The old file is written as text and the new one as binary in every row, so the file form
    // must never show up as a change.
    void jsonOfSmallPairs()
    {
        QFETCH(QString, oldOutline);
        QFETCH(QString, newOutline);
        QFETCH(QByteArray, json);
        const VrelMenuResult r = vrelmenu({u"diff"_qs, writeOutline(u"old.dat"_qs, oldOutline),
                                           writeOutline(u"new.dat"_qs, newOutline, smBinary), u"--json"_qs});
        // Any difference gives exit code 1 with an empty stderr.
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Err, QByteArray());
        // isNull catches a malformed row. Without it, a bad row and unparseable output would both
        // give null documents and compare equal.
        const QJsonDocument expected = QJsonDocument::fromJson("{\"equal\": false, \"changes\": " + json + "}");
        QVERIFY(!expected.isNull());
        QCOMPARE(QJsonDocument::fromJson(r.Out), expected);
    }

    // Text output has one line per change, with the kind padded to the width of "changed" and
    // "removed". Positions count from 1: 이동 was third under 관리 (고객, 삭제, 이동) and is first under 창.
    // A code is shown in brackets only for entries that have one.
    void textOneLinePerChange()
    {
        const VrelMenuResult r = vrelmenu({u"diff"_qs, writeOutline(u"old.dat"_qs, u"관리(고객=1000,삭제,이동=2),창"_qs),
                                           writeOutline(u"new.dat"_qs, u"관리(고객=1000:1,새 메뉴),창(이동=2)"_qs)});
        QCOMPARE(r.Code, 1);
        QCOMPARE(QString::fromUtf8(r.Out),
                 u"changed 관리 > 고객 [1000]: Permission \"65535\" -> \"1\"\n"
                 "added   관리 > 새 메뉴, position 2 under 관리\n"
                 "moved   창 > 이동 [2], from position 3 under 관리 to position 1 under 창\n"
                 "removed 관리 > 삭제, was position 2 under 관리\n"_qs);
    }

    // Any row with exit code 2 (a missing file, a damaged file or bad arguments) must also leave
    // stdout empty. exitCodes checks only the start of stderr.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("error");
        const QString plain = QStringLiteral(VREL_TEST_DATA "/vrelmenu/plain.dat");
        const QString broken = QStringLiteral(VREL_TEST_DATA "/vrelmenu/count-too-large.dat");
        QTest::newRow("equal") << QStringList{u"diff"_qs, plain, plain} << 0 << QByteArray();
        QTest::newRow("a file that is not there")
            << QStringList{u"diff"_qs, plain, u"/nonexistent/menu.dat"_qs} << 2
            << QByteArray("vrelmenu: Cannot open file \"/nonexistent/menu.dat\". No such file or directory\n");
        // Only the start of stderr is compared, so this row fixes the file name and the reason but
        // nothing after them.
        QTest::newRow("a Count past the end")
            << QStringList{u"diff"_qs, broken, plain} << 2 << ("vrelmenu: " + broken.toUtf8() + ": List index out of bounds");
        QTest::newRow("one file only") << QStringList{u"diff"_qs, plain} << 2
                                       << QByteArray("vrelmenu: expected A B, got 1 argument(s)\n");
        QTest::newRow("an unknown option") << QStringList{u"diff"_qs, plain, plain, u"--xml"_qs} << 2
                                           << QByteArray("vrelmenu: unknown option --xml\n");
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, error);
        const VrelMenuResult r = vrelmenu(args);
        QCOMPARE(r.Code, code);
        // An empty expected message matches any stderr, so the "equal" row checks only the exit
        // code here.
        QVERIFY2(r.Err.startsWith(error), r.Err.constData());
        if (code == 2)
            QCOMPARE(r.Out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestVrelMenuDiff)
#include "tst_vrelmenu_diff.moc"
