// vrelmenu add, set and remove as a black box: the built program edits small
// menu files, and the files it writes are read back: the tree, the values the
// new or changed entries got, Count and Top following the tree, the file's
// form kept, and edits it refuses leaving every file as it was.
#include "FaultInjection.h"
#include "MenuFixture.h"
#include "VrelMenuRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives empty bytes both for a file that cannot be opened and for an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper when they fail. The calling slot then goes on,
// already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The definition in a menu file, read in its form.
void readMenu(const QString &path, TMenuCollection &items)
{
    // The collection's save mode is set to the form MenuFileForm detects before loading, so the
    // same helper reads plain and compressed files.
    items.SetSaveMode(MenuFileForm(path) == TMenuFileForm::Compressed ? smBinary : smText);
    QVERIFY(items.LoadFromFile(path));
}

// The tree as an outline ("A(A1=1000,A2),B"), the form fillFromOutline reads
// without the permissions; "!" where a Count or Top does not follow the tree.
QString outlineOf(const TMenuCollection &items)
{
    // ReadMenuShape gives each entry's parent index, with -1 for top level. On failure the outline
    // is just "! " and the error, so a broken file can never match an expected outline.
    const TMenuShape shape = ReadMenuShape(items);
    if (shape.Failed())
        return QStringLiteral("! ") + shape.Error;
    // There is one slot per entry plus slot 0 for parent -1, and each list keeps file order. In
    // the fixture, slot 0 holds entries 0, 5, 6, 9 and 10, and slot 1 (under 관리) holds entries 1
    // to 4.
    std::vector<std::vector<qsizetype>> children(size_t(items.Count()) + 1);
    for (qsizetype i = 0; i < items.Count(); ++i)
        children[size_t(shape.Parent[size_t(i)] + 1)].push_back(i);
    QString text;
    // The generic lambda takes itself as an argument to recurse, since a lambda cannot name
    // itself.
    const auto write = [&](const auto &self, qsizetype parent, const QString &top) -> void {
        const std::vector<qsizetype> &list = children[size_t(parent + 1)];
        for (size_t k = 0; k < list.size(); ++k) {
            const TMenuCollectionItem &entry = *items.Items(list[k]);
            // The top-level caption is passed down unchanged, so every entry in a branch is
            // expected to have it as Top. Entries 7 and 8 under 중복 must have Top 중복.
            const QString root = parent < 0 ? entry.Caption() : top;
            if (k > 0)
                text += u',';
            text += entry.Caption();
            if (!entry.Command().isEmpty())
                text += u'=' + entry.Command();
            const std::vector<qsizetype> &below = children[size_t(list[k] + 1)];
            // '!' follows the caption and code. For example, if 관리 says Count 3 but four children
            // follow, the text reads "관리!(" and no expected outline matches.
            if (entry.Count() != qint32(below.size()) || entry.Top() != root)
                text += u'!';
            if (!below.empty()) {
                text += u'(';
                self(self, list[k], root);
                text += u')';
            }
        }
    };
    write(write, -1, QString());
    return text;
}

// name must be in PropertyList; the result of Find is dereferenced without a check.
QString propertyOf(const TMenuCollectionItem &entry, const char *name)
{
    return PropertyToText(entry, *TMenuCollectionItem::PropertyList().Find(name));
}

// What follows 관리 in the fixture, unchanged by most edits.
const QString kRest = QStringLiteral("창,중복(가=2000,나=2000),A > B,A(B)");

} // namespace

// initTestCase writes the fixture once as FPlain and FCompressed, and all slots read them. Slots
// that edit write to other names, or work on a copy made by copyOfFixture, so the fixture stays
// the same for every slot.
class TestVrelMenuEdit : public QObject {
    Q_OBJECT

    QTemporaryDir FTemp;
    QString FPlain;      // the fixture, plain
    QString FCompressed; // the same, compressed
    QString temp(const QString &name) const { return FTemp.filePath(name); }

    // A fresh copy of the fixture in the form asked for.
    QString copyOfFixture(const QString &name, bool compressed)
    {
        const QString path = temp(name);
        QFile::remove(path);
        if (!QFile::copy(compressed ? FCompressed : FPlain, path))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        // 관리 (group 영업, mask 7) holds a screen, two separators and a
        // screen with its own mask; 중복 holds two entries of one code; "A > B"
        // is the caption path of two entries.
        TMenuCollection items;
        // In the outline, ":N" after a caption or code gives the entry's mask. Entries are
        // numbered 0 to 11 in file order: 관리 0, its four children 1 to 4, 창 5, 중복 6, 가 7, 나 8, "A
        // > B" 9, A 10 and B 11.
        fillFromOutline(items, u"관리:7(고객=1000:7,-:7,등록=1010:3,-:7),창,중복(가=2000,나=2000),A > B,A(B)"_qs);
        items.Items(0)->SetGroup(u"영업"_qs);
        // Entries 0 to 4 are 관리 and its children, so they get Top 관리, and every other entry gets
        // its own caption. The three lines below then correct the children of 중복 and A.
        for (qsizetype i = 0; i < items.Count(); ++i) // as a writer fills it
            items.Items(i)->SetTop(i < 5 ? u"관리"_qs : items.Items(i)->Caption());
        items.Items(7)->SetTop(u"중복"_qs);
        items.Items(8)->SetTop(u"중복"_qs);
        items.Items(11)->SetTop(u"A"_qs);
        FPlain = temp(u"menu.dat"_qs);
        writeMenuFile(items, FPlain);
        FCompressed = temp(u"menu-z.dat"_qs);
        writeMenuFile(items, FCompressed, smBinary);
        TMenuCollection back;
        readMenu(FPlain, back);
        // The read-back outline has no '!', which shows that Count and Top in the fixture follow
        // the tree. Masks do not appear, because outlineOf leaves them out.
        QCOMPARE(outlineOf(back), u"관리(고객=1000,-,등록=1010,-),"_qs + kRest);
    }

    // Where add puts an entry and what it gets, in a plain and a compressed
    // file; the path it prints names the new entry.
    void add_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");          // of the new entry in the file
        QTest::addColumn<QStringList>("values"); // NAME=VALUE of the new entry
        // %1 is filled with the new last child of 관리, which lands at index 5, after the four
        // existing children.
        const QString inManager = u"관리(고객=1000,-,등록=1010,-,%1),"_qs + kRest;
        // The fixture has 12 entries, so an entry added at the end of the top level is at index
        // 12. With no parent it gets Permission 65535, an empty Group and Top equal to its own
        // caption.
        QTest::newRow("top level, at the end")
            << QStringList{u"--caption"_qs, u"주문"_qs} << u"관리(고객=1000,-,등록=1010,-),"_qs + kRest + u",주문"_qs
            << u"주문"_qs << 12 << QStringList{u"Permission=65535"_qs, u"Group="_qs, u"RunStyle=rsDLL"_qs,
                                      u"Options=[soMulti,soTab]"_qs, u"Top=주문"_qs};
        // The new child takes 관리's mask 7 and group 영업, and ModuleName is the code given.
        QTest::newRow("under a parent: its group and mask, the module from the code")
            << QStringList{u"--parent"_qs, u"관리"_qs, u"--caption"_qs, u"[1020] 조회"_qs, u"--code"_qs, u"1020"_qs}
            << inManager.arg(u"[1020] 조회=1020"_qs) << u"관리 > [1020] 조회"_qs << 5
            << QStringList{u"Permission=7"_qs, u"Group=영업"_qs, u"ModuleName=1020"_qs, u"Top=관리"_qs,
                           u"ScreenStyle=1"_qs};
        QTest::newRow("after a sibling")
            << QStringList{u"--after"_qs, u"관리 > 고객"_qs, u"--caption"_qs, u"새"_qs}
            << u"관리(고객=1000,새,-,등록=1010,-),"_qs + kRest << u"관리 > 새"_qs << 2 << QStringList{u"Permission=7"_qs};
        // "- #2" names the second separator under 관리, the last child, so the entry lands at index
        // 5, as at the end.
        QTest::newRow("after a sibling, with its parent")
            << QStringList{u"--parent"_qs, u"관리"_qs, u"--after"_qs, u"관리 > - #2"_qs, u"--caption"_qs, u"끝"_qs}
            << inManager.arg(u"끝"_qs) << u"관리 > 끝"_qs << 5 << QStringList{};
        // Two separators already exist under 관리, so the new one is printed as "- #3".
        QTest::newRow("a separator: no options, no buttons")
            << QStringList{u"--parent"_qs, u"관리"_qs, u"--caption"_qs, u"-"_qs} << inManager.arg(u"-"_qs)
            << u"관리 > - #3"_qs << 5
            << QStringList{u"Buttons=[]"_qs, u"Options=[]"_qs, u"Permission=7"_qs, u"Group=영업"_qs};
        // Code 1010 is 등록 at index 3, so its new child is at index 4 and takes 등록's mask 3, with
        // Top still 관리.
        QTest::newRow("parent by code, which makes a leaf a parent")
            << QStringList{u"--parent"_qs, u"code:1010"_qs, u"--caption"_qs, u"하위"_qs}
            << u"관리(고객=1000,-,등록=1010(하위),-),"_qs + kRest << u"관리 > 등록 > 하위"_qs << 4
            << QStringList{u"Permission=3"_qs, u"Top=관리"_qs};
        // The hot key given as "ctrl+shift+w" reads back as "Shift+Ctrl+W".
        QTest::newRow("run style, mask and hot key as given")
            << QStringList{u"--caption"_qs, u"웹"_qs, u"--run-style"_qs, u"rsURL"_qs, u"--permission"_qs, u"3"_qs,
                           u"--hotkey"_qs, u"ctrl+shift+w"_qs}
            << u"관리(고객=1000,-,등록=1010,-),"_qs + kRest + u",웹"_qs << u"웹"_qs << 12
            << QStringList{u"RunStyle=rsURL"_qs, u"Permission=3"_qs, u"HotKey=Shift+Ctrl+W"_qs,
                           u"Options=[soMulti,soTab]"_qs};
        QTest::newRow("a run style without a window: no options, no buttons")
            << QStringList{u"--caption"_qs, u"명령"_qs, u"--run-style"_qs, u"rsCommand"_qs}
            << u"관리(고객=1000,-,등록=1010,-),"_qs + kRest + u",명령"_qs << u"명령"_qs << 12
            << QStringList{u"RunStyle=rsCommand"_qs, u"Options=[]"_qs, u"Buttons=[]"_qs};
        // A caption that repeats one at the same level is numbered from the second occurrence on:
        // "창 #2".
        QTest::newRow("a second entry of one caption")
            << QStringList{u"--caption"_qs, u"창"_qs} << u"관리(고객=1000,-,등록=1010,-),"_qs + kRest + u",창"_qs
            << u"창 #2"_qs << 12 << QStringList{u"Caption=창"_qs};
    }
    // Each row runs against the plain and then the compressed fixture. The output must keep the
    // input's form, and stdout must be the new entry's path. The output is removed first so a file
    // left from an earlier run cannot pass.
    void add()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, outline);
        QFETCH(QString, path);
        QFETCH(int, index);
        QFETCH(QStringList, values);
        for (const bool compressed : {false, true}) {
            const QString file = compressed ? FCompressed : FPlain;
            const QString out = temp(u"added.dat"_qs);
            QFile::remove(out);
            const VrelMenuResult r = vrelmenu(QStringList{u"add"_qs, file} + args + QStringList{u"-o"_qs, out});
            QCOMPARE(r.Err, QByteArray());
            QCOMPARE(r.Code, 0);
            QCOMPARE(QString::fromUtf8(r.Out), path + u'\n');
            QCOMPARE(MenuFileForm(out), compressed ? TMenuFileForm::Compressed : TMenuFileForm::Plain);
            TMenuCollection items;
            readMenu(out, items);
            QCOMPARE(outlineOf(items), outline);
            const TMenuCollectionItem &entry = *items.Items(index);
            for (const QString &value : values)
                QCOMPARE(value.section(u'=', 0, 0) + u'=' + propertyOf(entry, value.section(u'=', 0, 0).toLatin1()),
                         value);
        }
    }

    // set changes what it names and nothing else; a new top-level caption
    // becomes the Top of the entries below it.
    void set_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<int>("index");          // of the entry in the file
        QTest::addColumn<QStringList>("values"); // NAME=VALUE it then has
        // The Path value itself contains '='; only the first '=' splits the name. Command=1010 is
        // listed to check that a property not named keeps its value.
        QTest::newRow("values as the file writes them")
            << u"관리 > 등록"_qs
            << QStringList{u"RunStyle=rsURL"_qs, u"Options=[soMulti]"_qs, u"Permission=3"_qs, u"ScreenStyle=0"_qs,
                           u"Path=http://example.invalid/a?b=1"_qs}
            << 3
            << QStringList{u"RunStyle=rsURL"_qs, u"Options=[soMulti]"_qs, u"Permission=3"_qs, u"ScreenStyle=0"_qs,
                           u"Path=http://example.invalid/a?b=1"_qs, u"Command=1010"_qs};
        // Property names match in any case, and values are written in the file's form: "rsurl"
        // becomes rsURL, "true" becomes True and "alt+f5" becomes Alt+F5.
        QTest::newRow("names in any case, a hot key in the editor's form")
            << u"code:1000"_qs << QStringList{u"runstyle=rsurl"_qs, u"hidden=true"_qs, u"HOTKEY=alt+f5"_qs} << 1
            << QStringList{u"RunStyle=rsURL"_qs, u"Hidden=True"_qs, u"HotKey=Alt+F5"_qs};
        QTest::newRow("an empty value empties a text")
            << u"관리 > 고객"_qs << QStringList{u"Command="_qs} << 1 << QStringList{u"Command="_qs};
        QTest::newRow("the second separator") << u"관리 > - #2"_qs << QStringList{u"Hidden=True"_qs} << 4
                                              << QStringList{u"Hidden=True"_qs};
    }
    // set must exit 0, print nothing and keep the entry count, and the tree must still follow
    // Count and Top. The named values must hold, and every other entry must compare equal to the
    // fixture by Entity().
    void set()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, assignments);
        QFETCH(int, index);
        QFETCH(QStringList, values);
        const QString out = temp(u"set.dat"_qs);
        const VrelMenuResult r = vrelmenu(QStringList{u"set"_qs, FPlain, path} + assignments + QStringList{u"-o"_qs, out});
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QByteArray());
        TMenuCollection items;
        readMenu(out, items);
        TMenuCollection fixture;
        readMenu(FPlain, fixture);
        QCOMPARE(items.Count(), fixture.Count());
        QVERIFY2(!outlineOf(items).contains(u'!'), qPrintable(outlineOf(items)));
        for (const QString &value : values)
            QCOMPARE(value.section(u'=', 0, 0) + u'=' + propertyOf(*items.Items(index), value.section(u'=', 0, 0).toLatin1()),
                     value);
        // Nothing else changed: every other entry's line is as it was.
        for (qsizetype i = 0; i < items.Count(); ++i)
            if (i != index)
                QCOMPARE(items.Items(i)->Entity(), fixture.Items(i)->Entity());
    }

    // The rename runs on the compressed fixture. The outline without '!' shows that 고객관리 became
    // the Top of all four entries below it, and index 3 (등록) is also checked directly.
    void topLevelCaptionBecomesTheTopBelow()
    {
        const QString out = temp(u"renamed.dat"_qs);
        const VrelMenuResult r = vrelmenu({u"set"_qs, FCompressed, u"관리"_qs, u"Caption=고객관리"_qs, u"-o"_qs, out});
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Code, 0);
        TMenuCollection items;
        readMenu(out, items);
        QCOMPARE(MenuFileForm(out), TMenuFileForm::Compressed);
        // outlineOf marks every entry whose Top is not its top-level caption.
        QCOMPARE(outlineOf(items), u"고객관리(고객=1000,-,등록=1010,-),"_qs + kRest);
        QCOMPARE(items.Items(3)->Top(), u"고객관리"_qs);
    }

    // An edit that changes nothing writes the bytes it read.
    void unchangedEditKeepsTheBytes()
    {
        // The bytes are compared, so any change in formatting or encoding on a save with nothing
        // to change would fail this test.
        const QString out = temp(u"same.dat"_qs);
        const VrelMenuResult r = vrelmenu({u"set"_qs, FPlain, u"창"_qs, u"Hidden=False"_qs, u"-o"_qs, out});
        QCOMPARE(r.Code, 0);
        QCOMPARE(readFile(out), readFile(FPlain));
    }

    // Removing 관리 also removes its four children, leaving only kRest. Removing 나 must drop 중복's
    // Count to 1, or the outline would show '!'.
    void remove_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("outline");
        QTest::newRow("a leaf") << u"관리 > 등록"_qs << u"관리(고객=1000,-,-),"_qs + kRest;
        QTest::newRow("by code") << u"code:1000"_qs << u"관리(-,등록=1010,-),"_qs + kRest;
        QTest::newRow("the second separator") << u"관리 > - #2"_qs << u"관리(고객=1000,-,등록=1010),"_qs + kRest;
        QTest::newRow("a whole subtree") << u"관리"_qs << kRest;
        QTest::newRow("the last child of a parent")
            << u"중복 > 나"_qs << u"관리(고객=1000,-,등록=1010,-),창,중복(가=2000),A > B,A(B)"_qs;
    }
    void remove()
    {
        QFETCH(QString, path);
        QFETCH(QString, outline);
        // Each removal is checked in both forms, and the output must keep the input's form.
        for (const bool compressed : {false, true}) {
            const QString out = temp(u"removed.dat"_qs);
            const VrelMenuResult r =
                vrelmenu({u"remove"_qs, compressed ? FCompressed : FPlain, path, u"-o"_qs, out});
            QCOMPARE(r.Err, QByteArray());
            QCOMPARE(r.Code, 0);
            TMenuCollection items;
            readMenu(out, items);
            QCOMPARE(outlineOf(items), outline);
            QCOMPARE(MenuFileForm(out), compressed ? TMenuFileForm::Compressed : TMenuFileForm::Plain);
        }
    }

    // OUT may be FILE: the edits one after another, as a build script makes a menu.
    void editsInPlace()
    {
        // The copy is plain. Removing the 중복 subtree removes three entries, and each later edit
        // reads the file the previous edit wrote.
        const QString file = copyOfFixture(u"inplace.dat"_qs, false);
        QVERIFY(!file.isEmpty());
        QCOMPARE(vrelmenu({u"remove"_qs, file, u"중복"_qs, u"-o"_qs, file}).Code, 0);
        // --after 관리 with no --parent puts 주문관리 at top level, directly after the 관리 subtree.
        // stdout is its path.
        QCOMPARE(vrelmenu({u"add"_qs, file, u"--caption"_qs, u"주문관리"_qs, u"--after"_qs, u"관리"_qs, u"-o"_qs, file}).Out,
                 QByteArray("주문관리\n"));
        QCOMPARE(vrelmenu({u"add"_qs, file, u"--parent"_qs, u"주문관리"_qs, u"--caption"_qs, u"[2000] 주문 목록"_qs,
                           u"--code"_qs, u"2000"_qs, u"-o"_qs, file})
                     .Code,
                 0);
        QCOMPARE(vrelmenu({u"set"_qs, file, u"code:2000"_qs, u"ScreenStyle=0"_qs, u"-o"_qs, file}).Code, 0);
        TMenuCollection items;
        readMenu(file, items);
        QCOMPARE(outlineOf(items), u"관리(고객=1000,-,등록=1010,-),주문관리([2000] 주문 목록=2000),창,A > B,A(B)"_qs);
        // Index 6 is 관리 at 0, its children 1 to 4, 주문관리 at 5, then its child. The child takes the
        // mask 65535 of its parent, which was given none, and ModuleName comes from the code 2000.
        const TMenuCollectionItem &screen = *items.Items(6);
        QCOMPARE(screen.ScreenStyle(), 0);
        QCOMPARE(screen.Permission(), 65535);
        QCOMPARE(screen.ModuleName(), u"2000"_qs);
    }

    // Every refused edit names what is wrong on stderr, exits with 1 and
    // writes nothing: neither OUT nor, when OUT is FILE, FILE changes.
    void refusedEdit_data()
    {
        // The rows hold the command and its arguments without FILE. refusedEdit inserts FILE at
        // index 1, and only the start of stderr is compared, so some rows give just the first part
        // of a message.
        QTest::addColumn<QStringList>("args"); // FILE is inserted after the command
        QTest::addColumn<QByteArray>("error");
        const auto add = [](QStringList rest) { return QStringList{u"add"_qs} + rest; };
        const auto set = [](QStringList rest) { return QStringList{u"set"_qs} + rest; };
        QTest::newRow("missing parent") << add({u"--parent"_qs, u"관리 > 없음"_qs, u"--caption"_qs, u"x"_qs})
                                        << QByteArray("vrelmenu: --parent: no entry has the caption path \"관리 > 없음\"");
        QTest::newRow("ambiguous path") << add({u"--parent"_qs, u"A > B"_qs, u"--caption"_qs, u"x"_qs})
                                        << QByteArray("vrelmenu: --parent: several entries have the caption path \"A > B\"\n");
        // Code 2000 belongs to both 가 and 나 under 중복.
        QTest::newRow("code of two entries") << set({u"code:2000"_qs, u"Hidden=True"_qs})
                                             << QByteArray("vrelmenu: PATH: several entries have the TR code \"2000\"; "
                                                "name the one meant by its caption path\n");
        QTest::newRow("code of no entry") << QStringList{u"remove"_qs, u"code:9999"_qs}
                                          << QByteArray("vrelmenu: PATH: no entry has the TR code \"9999\"\n");
        // 관리 has only two separators, so "- #3" names no entry.
        QTest::newRow("a separator number past the last")
            << QStringList{u"remove"_qs, u"관리 > - #3"_qs}
            << QByteArray("vrelmenu: PATH: no entry has the caption path \"관리 > - #3\"");
        QTest::newRow("--after outside --parent")
            << add({u"--parent"_qs, u"관리"_qs, u"--after"_qs, u"창"_qs, u"--caption"_qs, u"x"_qs})
            << QByteArray("vrelmenu: --after: \"창\" is not a child of \"관리\"\n");
        QTest::newRow("caption with a line break")
            << add({u"--caption"_qs, u"두\n줄"_qs})
            << QByteArray("vrelmenu: Caption: 줄 바꿈은 메뉴 파일에 저장할 수 없습니다.\n");
        QTest::newRow("caption with a tag")
            << add({u"--caption"_qs, u"a</Caption><Command>9"_qs})
            << QByteArray("vrelmenu: Caption: 이 내용은 메뉴 파일에서 다른 값으로 읽힙니다.");
        QTest::newRow("caption outside code page 949")
            << add({u"--caption"_qs, u"€ 😀"_qs})
            << QByteArray("vrelmenu: Caption: 메뉴 파일(코드 페이지 949)에 저장할 수 없는 문자가 있습니다.\n");
        QTest::newRow("permission out of range") << add({u"--caption"_qs, u"x"_qs, u"--permission"_qs, u"70000"_qs})
                                                 << QByteArray("vrelmenu: Permission: 70000 is outside 0..65535\n");
        QTest::newRow("unknown run style") << add({u"--caption"_qs, u"x"_qs, u"--run-style"_qs, u"URL"_qs})
                                           << QByteArray("vrelmenu: RunStyle: \"URL\" is not one of rsNone, rsCommand, rsForm, "
                                              "rsDLL, rsMap, rsURL, rsExplorer, rsApplication\n");
        QTest::newRow("hot key that names no key") << add({u"--caption"_qs, u"x"_qs, u"--hotkey"_qs, u"Ctlr+S"_qs})
                                                   << QByteArray("vrelmenu: HotKey: \"Ctlr+S\" names no key");
        QTest::newRow("Count follows from the tree")
            << set({u"관리"_qs, u"Count=9"_qs}) << QByteArray("vrelmenu: Count follows from the tree");
        QTest::newRow("Top follows from the tree") << set({u"관리"_qs, u"top=x"_qs})
                                                   << QByteArray("vrelmenu: Top follows from the tree");
        QTest::newRow("not a property") << set({u"관리"_qs, u"Colour=red"_qs})
                                        << QByteArray("vrelmenu: \"Colour\" is not a property of a menu entry; they are Buttons, ");
        QTest::newRow("a number that is none") << set({u"관리"_qs, u"Permission=all"_qs})
                                               << QByteArray("vrelmenu: Permission: \"all\" is not a whole number\n");
        QTest::newRow("group index out of range") << set({u"관리"_qs, u"GroupIndex=256"_qs})
                                                  << QByteArray("vrelmenu: GroupIndex: 256 is outside 0..255\n");
        QTest::newRow("a set member that is none")
            << set({u"관리"_qs, u"Options=[soMulti,soWide]"_qs})
            << QByteArray("vrelmenu: Options: \"[soMulti,soWide]\" is not a set of soMulti, soMini, soTop, soTab "
               "(written as [soMulti,soMini])\n");
        // Hidden=True is valid, but the file must still come out unchanged, so all assignments are
        // checked before anything is written. "\r" counts as a line break.
        QTest::newRow("a later value refused after an accepted one")
            << set({u"관리"_qs, u"Hidden=True"_qs, u"Hint=a\rb"_qs})
            << QByteArray("vrelmenu: Hint: 줄 바꿈은 메뉴 파일에 저장할 수 없습니다.\n");
        // Names are compared without case, so Hint and hint are one property given twice.
        QTest::newRow("a property given twice") << set({u"관리"_qs, u"Hint=a"_qs, u"hint=b"_qs})
                                                << QByteArray("vrelmenu: hint is given twice\n");
        QTest::newRow("not an assignment") << set({u"관리"_qs, u"Hidden"_qs})
                                           << QByteArray("vrelmenu: \"Hidden\" is not PROPERTY=VALUE\n");
        // The count in the message includes FILE, which refusedEdit inserts.
        QTest::newRow("no assignment") << set({u"관리"_qs})
                                       << QByteArray("vrelmenu: expected FILE PATH PROPERTY=VALUE..., got 2 argument(s)\n");
        QTest::newRow("no caption") << add({u"--parent"_qs, u"관리"_qs})
                                    << QByteArray("vrelmenu: --caption TEXT is required and must not be empty\n");
    }
    void refusedEdit()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, error);
        // Each row runs twice per form: first with OUT as a separate file already holding "earlier
        // result", then with OUT equal to FILE. Neither file may change in either run.
        for (const bool compressed : {false, true}) {
            // OUT beside FILE, holding an earlier result.
            const QString file = copyOfFixture(u"refused.dat"_qs, compressed);
            QVERIFY(!file.isEmpty());
            const QByteArray before = readFile(file);
            const QString out = temp(u"refused-out.dat"_qs);
            writeFile(out, "earlier result");
            QStringList withFile = args;
            withFile.insert(1, file);
            VrelMenuResult r = vrelmenu(withFile + QStringList{u"-o"_qs, out});
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.startsWith(error), r.Err.constData());
            QCOMPARE(r.Out, QByteArray());
            QCOMPARE(readFile(out), QByteArray("earlier result"));
            QCOMPARE(readFile(file), before);
            // OUT is FILE.
            r = vrelmenu(withFile + QStringList{u"-o"_qs, file});
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.startsWith(error), r.Err.constData());
            QCOMPARE(readFile(file), before);
        }
        // QStringList::filter matches names that contain "refused". Only the two files made here
        // may exist afterwards, so a refused edit leaves no other file with that name in the
        // directory.
        QCOMPARE(QDir(FTemp.path()).entryList(QDir::Files | QDir::Hidden).filter(u"refused"_qs),
                 (QStringList{u"refused-out.dat"_qs, u"refused.dat"_qs}));
    }

    // A damaged file is refused with the entry whose Count runs past the end,
    // and nothing is written.
    void damagedFileRefused()
    {
        // As the expected message shows, 관리 is written with Count 3 while only 고객 follows it.
        TMenuCollection items;
        addEntry(items, u"관리"_qs, 3);
        addEntry(items, u"고객"_qs);
        const QString file = temp(u"damaged.dat"_qs);
        writeMenuFile(items, file);
        const QString out = temp(u"damaged-out.dat"_qs);
        const VrelMenuResult r = vrelmenu({u"add"_qs, file, u"--caption"_qs, u"x"_qs, u"-o"_qs, out});
        QCOMPARE(r.Code, 1);
        QCOMPARE(QString::fromUtf8(r.Err),
                 u"vrelmenu: %1 line 3: the entry \"관리\" has 3 children (Count) but fewer entries follow it "
                 "(List index out of bounds (2)); the file is damaged\n"_qs.arg(file));
        QVERIFY(!QFile::exists(out));
    }

    // A save that fails on the disk is reported and leaves FILE as it was,
    // also when OUT is FILE.
    void failingDiskLeavesTheFile_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::newRow("write") << QByteArray("write");
        QTest::newRow("fdatasync") << QByteArray("fdatasync");
        QTest::newRow("close") << QByteArray("close");
    }
    void failingDiskLeavesTheFile()
    {
        QFETCH(QByteArray, op);
        // The slot uses its own directory, passed to faultEnvironment along with the call named by
        // the row. The final listing shows that the failed save left only menu.dat there.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"menu.dat"_qs);
        QVERIFY(QFile::copy(FPlain, file));
        const QByteArray before = readFile(file);
        const VrelMenuResult r = vrelmenu({u"add"_qs, file, u"--caption"_qs, u"x"_qs, u"-o"_qs, file}, QString(),
                                          faultEnvironment(op, dir.path()));
        QCOMPARE(r.Code, 1);
        // Every failing call, whether write, fdatasync or close, is reported as "Cannot create
        // file" for FILE. FILE keeps its earlier bytes.
        QVERIFY2(r.Err.startsWith("vrelmenu: Cannot create file \"" + file.toUtf8() + "\". "), r.Err.constData());
        QCOMPARE(readFile(file), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"menu.dat"_qs});
    }

    void help_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("synopsis");
        QTest::newRow("add") << u"add"_qs << QByteArray("Usage: vrelmenu add FILE [--parent PATH] [--after PATH] --caption TEXT");
        QTest::newRow("set") << u"set"_qs << QByteArray("Usage: vrelmenu set FILE PATH PROPERTY=VALUE... -o OUT\n");
        QTest::newRow("remove") << u"remove"_qs << QByteArray("Usage: vrelmenu remove FILE PATH -o OUT\n");
    }
    void help()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, synopsis);
        // Each command's --help exits 0 with the synopsis at the start of stdout and mentions the
        // "code:" form of PATH.
        const VrelMenuResult r = vrelmenu({command, u"--help"_qs});
        QCOMPARE(r.Code, 0);
        QVERIFY2(r.Out.startsWith(synopsis), r.Out.constData());
        QVERIFY(r.Out.contains("code:"));
        QCOMPARE(r.Err, QByteArray());
        // The top-level --help must list each command with its FILE argument.
        QVERIFY(vrelmenu({u"--help"_qs}).Out.contains("  vrelmenu " + command.toUtf8() + " FILE "));
    }

    void missingOutput()
    {
        // remove without -o is refused with exit code 1, even though a PATH is given.
        const VrelMenuResult r = vrelmenu({u"remove"_qs, FPlain, u"창"_qs});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.startsWith("vrelmenu: -o OUT is required (OUT may be FILE itself)\n"), r.Err.constData());
    }
};

QTEST_GUILESS_MAIN(TestVrelMenuEdit)
#include "tst_vrelmenu_edit.moc"
