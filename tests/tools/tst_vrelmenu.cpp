// vrelmenu as a black box: the built program is run on small menu files and its
// exit code, stdout and stderr are compared with what a user must see.
//
// Fixtures (tests/data/vrelmenu): plain.dat (the editor's form, three levels),
// compressed.dat (plain.dat through `convert --to compressed`), utf8-bom.dat
// (the same definition in UTF-8 with a byte-order mark and only the elements
// that differ from a new entry), count-too-large.dat and findings.dat.
#include "CheckCases.h"
#include "FaultInjection.h"
#include "VrelMenuRunner.h"
#include "vrelZLib.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the path of a fixture under VREL_TEST_DATA/vrelmenu. The name passes through
// QLatin1StringView, so fixture names are expected to be plain ASCII.
QString data(const char *name)
{
    return QStringLiteral(VREL_TEST_DATA "/vrelmenu/") + QLatin1StringView(name);
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. Comparisons against "old contents" or a fixture's bytes still tell the two apart,
// because those are never empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only when the open, a write of every byte and the flush all succeed; a short write
// counts as a failure. Callers wrap it in QVERIFY, which the nodiscard enforces, so a fixture that
// was not written stops the test before vrelmenu runs on it.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The text form of tree for all three fixture forms. Each level indents two spaces, and an entry
// with a command shows it in brackets after the caption: caption "[2000] 거래처 등록" with command 2000
// prints "[2000] 거래처 등록 [2000]". A separator prints as "-".
const QByteArray kPlainTree = "기초정보\n"
                              "  거래처\n"
                              "    [2000] 거래처 등록 [2000]\n"
                              "    [2010] 거래처 조회 [2010]\n"
                              "  -\n"
                              "창\n";

// The stat output up to the byte count. The six lines of kPlainTree give 6 entries, 2 of them
// top-level, and the screens under 거래처 give depth 3. The size differs per file, so stat_data
// appends it.
const QByteArray kPlainStat = "entries: 6\ntop-level entries: 2\ngreatest depth: 3\nbytes: ";

} // namespace

// Every test function shares one temporary folder for its whole run. No successful run may leave
// out.dat in it, because usageErrors and unreadableFiles check that this file is absent.
class TestVrelMenu : public QObject {
    Q_OBJECT

    QTemporaryDir FTemp;
    // The path of `name` inside the shared temporary folder; the file itself need not exist.
    QString temp(const char *name) const { return FTemp.filePath(QLatin1StringView(name)); }

private slots:
    // Stops the whole test case early when the folder or the built program is missing. Otherwise
    // every later function would fail with the runner's Code -1 and no clear cause.
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        QVERIFY(QFile::exists(QStringLiteral(VREL_BIN_DIR "/vrelmenu")));
    }

    // Each row pairs a command line with the opening of the usage text it must print on stdout.
    void helpForEveryCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("usage");
        QTest::newRow("overview") << QStringList{"--help"} << QByteArray("Usage: vrelmenu COMMAND");
        QTest::newRow("dump") << QStringList{"dump", "--help"} << QByteArray("Usage: vrelmenu dump FILE\n");
        QTest::newRow("tree") << QStringList{"tree", "--help"} << QByteArray("Usage: vrelmenu tree FILE [--json]\n");
        QTest::newRow("convert") << QStringList{"convert", "--help"}
                                 << QByteArray("Usage: vrelmenu convert IN OUT --to plain|compressed\n");
        QTest::newRow("check") << QStringList{"check", "--help"}
                               << QByteArray("Usage: vrelmenu check FILE [--modules DIR] [--prefix P] [--settings INI]\n");
        QTest::newRow("stat") << QStringList{"stat", "--help"} << QByteArray("Usage: vrelmenu stat FILE\n");
        // --help is honoured even when the convert arguments are incomplete: "x" alone lacks OUT
        // and --to, yet the result is exit code 0 and the usage text.
        QTest::newRow("help wins over missing arguments")
            << QStringList{"convert", "x", "--help"} << QByteArray("Usage: vrelmenu convert");
    }
    // Help goes to stdout with exit code 0 and nothing on stderr.
    void helpForEveryCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, usage);
        const VrelMenuResult r = vrelmenu(args);
        QCOMPARE(r.Code, 0);
        QVERIFY2(r.Out.startsWith(usage), r.Out.constData());
        // Requires at least 20 bytes beyond the usage line, so the usage line alone is not enough.
        QVERIFY(r.Out.size() > usage.size() + 20); // a description follows
        QCOMPARE(r.Err, QByteArray());
    }

    // Each row is a command line that is wrong, paired with the start of the message expected on
    // stderr.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("error");
        const QString plain = data("plain.dat");
        // An empty argument list. The message is compared including its newline.
        QTest::newRow("no command") << QStringList{} << QByteArray("vrelmenu: no command given\n");
        QTest::newRow("unknown command") << QStringList{"frob", plain} << QByteArray("vrelmenu: unknown command frob");
        // The count in the message is the number of positional arguments: none here, and two in
        // the next row.
        QTest::newRow("missing file") << QStringList{"dump"} << QByteArray("vrelmenu: expected FILE, got 0 argument(s)\n");
        QTest::newRow("extra file") << QStringList{"stat", plain, plain}
                                    << QByteArray("vrelmenu: expected FILE, got 2 argument(s)\n");
        QTest::newRow("unknown option") << QStringList{"tree", plain, "--xml"}
                                        << QByteArray("vrelmenu: unknown option --xml\n");
        // --json is accepted by tree, but stat rejects it: options are checked per command.
        QTest::newRow("flag of another command") << QStringList{"stat", plain, "--json"}
                                                 << QByteArray("vrelmenu: unknown option --json\n");
        QTest::newRow("convert without --to") << QStringList{"convert", plain, temp("out.dat")}
                                              << QByteArray("vrelmenu: --to plain|compressed is required\n");
        QTest::newRow("convert to an unknown form") << QStringList{"convert", plain, temp("out.dat"), "--to", "xml"}
                                                    << QByteArray("vrelmenu: --to must be plain or compressed, not xml\n");
        QTest::newRow("--to without a value") << QStringList{"convert", plain, temp("out.dat"), "--to"}
                                              << QByteArray("vrelmenu: option --to needs a value\n");
    }
    // A usage error always gives exit code 1 and an empty stdout. The message is matched only at
    // its start because some rows, such as the unknown command, give just the message's opening.
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, error);
        const VrelMenuResult r = vrelmenu(args);
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.startsWith(error), r.Err.constData());
        QCOMPARE(r.Out, QByteArray());
        // The convert rows name out.dat as OUT, so this confirms that a rejected command line
        // creates no output file.
        QVERIFY(!QFile::exists(temp("out.dat")));
    }

    // Every command that reads a menu file reports a file it cannot read on
    // stderr and prints nothing else.
    void unreadableFiles_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("error");
        const QString missing = temp("missing.dat");
        const QString broken = temp("broken.dat");   // zlib header, then no valid deflate block
        const QString truncated = temp("truncated.dat");
        const QString garbage = temp("garbage.dat"); // no tag, no zlib header
        QVERIFY(writeFile(broken, QByteArray::fromHex("789CFFFFFFFF")));
        // The explicit length of 9 keeps the NUL and the 0x01 that end the string. A plain
        // C-string constructor would stop at the NUL and leave only 7 bytes.
        QVERIFY(writeFile(garbage, QByteArray("garbage\0\1", 9)));
        const QByteArray compressed = readFile(data("compressed.dat"));
        // The first half of a valid compressed fixture: the header and early data are valid, but
        // the stream ends early, which gives the "buffer error" message.
        QVERIFY(writeFile(truncated, compressed.left(compressed.size() / 2)));
        const struct {
            const char *label;
            QString path;
            QByteArray error;
        } files[] = {
            {"missing", missing, "vrelmenu: Cannot open file \"" + missing.toUtf8() + "\". No such file or directory\n"},
            {"directory", FTemp.path(), "vrelmenu: Cannot open file \"" + FTemp.path().toUtf8() + "\". Is a directory\n"},
            {"not a zlib stream", broken,
             "vrelmenu: Cannot open file \"" + broken.toUtf8()
                 + "\". Not a menu file, or a damaged compressed one (data error)\n"},
            {"stream ends early", truncated,
             "vrelmenu: Cannot open file \"" + truncated.toUtf8()
                 + "\". Not a menu file, or a damaged compressed one (buffer error)\n"},
            {"neither text nor a stream", garbage,
             "vrelmenu: Cannot open file \"" + garbage.toUtf8()
                 + "\". Not a menu file, or a damaged compressed one (data error)\n"},
        };
        // These five command lines read a menu file. The file path is put after the command word
        // and before any flags, so {"tree", "--json"} becomes tree FILE --json.
        const QList<QStringList> commands{{"dump"}, {"tree"}, {"tree", "--json"}, {"check"}, {"stat"}};
        // 5 files times the 5 commands plus convert gives 30 rows. Each row of one file expects
        // the same message.
        for (const auto &file : files) {
            for (const QStringList &command : commands)
                QTest::addRow("%s %s", qPrintable(command.join(' ')), file.label)
                    << QStringList{command[0], file.path} + command.mid(1) << file.error;
            // The convert rows write to out.dat in the shared folder. unreadableFiles checks that
            // the file is still absent afterwards.
            QTest::addRow("convert %s", file.label)
                << QStringList{"convert", file.path, temp("out.dat"), "--to", "plain"} << file.error;
        }
    }
    void unreadableFiles()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, error);
        const VrelMenuResult r = vrelmenu(args);
        QCOMPARE(r.Code, 1);
        // Compared exactly: the message is the whole of stderr.
        QCOMPARE(r.Err, error);
        QCOMPARE(r.Out, QByteArray());
        QVERIFY(!QFile::exists(temp("out.dat")));
    }

    // The three fixture forms hold one definition, so every row must give the same dump.
    void dumpShowsEveryStoredProperty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << data("plain.dat");
        QTest::newRow("compressed") << data("compressed.dat");
        QTest::newRow("utf-8 with byte-order mark") << data("utf8-bom.dat");
    }
    // dump prints a JSON object whose "entries" array holds one object per entry, in file order.
    void dumpShowsEveryStoredProperty()
    {
        QFETCH(QString, file);
        const VrelMenuResult r = vrelmenu({"dump", file});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.Out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray entries = doc.object().value("entries").toArray();
        QCOMPARE(entries.size(), 6);
        // The 29 element names in alphabetical order. QJsonObject::keys() returns keys sorted, so
        // the order here is alphabetical and not the order the program writes them.
        const QStringList names{"Buttons", "Cache", "Caption", "Checked", "Command", "Count", "Enabled", "Group",
                                "GroupIndex", "Hidden", "Hint", "HotKey", "ImageIndex", "MenuStyle", "ModuleName",
                                "Options", "Parameters", "Path", "Permission", "RunStyle", "ScreenStyle", "Search",
                                "ShortCaption", "TabIndex", "Tag", "Toogle", "Top", "UnLoad", "Visible"};
        // Every entry carries all 29 keys, and each value is a string, numbers and sets included.
        for (const QJsonValue &e : entries) {
            QCOMPARE(e.toObject().keys(), names);
            for (const QJsonValue &v : e.toObject())
                QVERIFY(v.isString());
        }
        // Entries follow the lines of kPlainTree, so index 1 is the folder 거래처. Its Count of 2
        // matches its two screens, and Top holds the caption of the top-level entry above it.
        const QJsonObject folder = entries[1].toObject();
        QCOMPARE(folder.value("Caption").toString(), u"거래처"_qs);
        QCOMPARE(folder.value("Count").toString(), u"2"_qs);
        QCOMPARE(folder.value("RunStyle").toString(), u"rsNone"_qs);
        QCOMPARE(folder.value("Top").toString(), u"기초정보"_qs);
        // The utf8-bom fixture stores only elements that differ from a new entry, yet it must give
        // the same Buttons, Options, ImageIndex and Permission as the others. So absent elements
        // are dumped with a new entry's values.
        const QJsonObject screen = entries[2].toObject();
        QCOMPARE(screen.value("Caption").toString(), u"[2000] 거래처 등록"_qs);
        QCOMPARE(screen.value("Command").toString(), u"2000"_qs);
        QCOMPARE(screen.value("Buttons").toString(), u"[coShare,coSDI,coZoom,coLock,coHelp]"_qs);
        QCOMPARE(screen.value("Options").toString(), u"[soMulti,soTab]"_qs);
        QCOMPARE(screen.value("ImageIndex").toString(), u"-1"_qs);
        QCOMPARE(screen.value("Permission").toString(), u"65535"_qs);
        // Index 4 is the separator "-". An empty set is printed as "[]" and not as an empty
        // string.
        const QJsonObject separator = entries[4].toObject();
        QCOMPARE(separator.value("Buttons").toString(), u"[]"_qs);
        QCOMPARE(separator.value("Options").toString(), u"[]"_qs);
        QCOMPARE(entries[5].toObject().value("MenuStyle").toString(), u"msWindows"_qs);
    }

    // A definition with no entries is not an error: exit code 0 and an empty "entries" array.
    void dumpOfAnEmptyDefinition()
    {
        QVERIFY(writeFile(temp("empty.dat"), "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n</Menu-list>\r\n"));
        const VrelMenuResult r = vrelmenu({"dump", temp("empty.dat")});
        QCOMPARE(r.Code, 0);
        // The whole object is compared, so "entries" must be its only key.
        QCOMPARE(QJsonDocument::fromJson(r.Out).object(), QJsonObject({{"entries", QJsonArray()}}));
    }

    // The same three forms as the dump rows, each expected to give kPlainTree.
    void treeAsText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << data("plain.dat");
        QTest::newRow("compressed") << data("compressed.dat");
        QTest::newRow("utf-8 with byte-order mark") << data("utf8-bom.dat");
    }
    // tree prints kPlainTree byte for byte, with exit code 0 and nothing on stderr.
    void treeAsText()
    {
        QFETCH(QString, file);
        const VrelMenuResult r = vrelmenu({"tree", file});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, kPlainTree);
        QCOMPARE(r.Err, QByteArray());
    }

    // The --json form of tree gives nested nodes of caption, command and children.
    void treeAsJson()
    {
        const VrelMenuResult r = vrelmenu({"tree", data("compressed.dat"), "--json"});
        QCOMPARE(r.Code, 0);
        // Builds one expected node. A leaf gets an empty children array, so leaves must carry
        // "children": [] and not leave the key out.
        auto node = [](const char16_t *caption, const char16_t *command, QJsonArray children = {}) {
            return QJsonObject{{"caption", QString::fromUtf16(caption)},
                               {"command", QString::fromUtf16(command)},
                               {"children", children}};
        };
        const QJsonArray expected{
            node(u"기초정보", u"",
                 {node(u"거래처", u"", {node(u"[2000] 거래처 등록", u"2000"), node(u"[2010] 거래처 조회", u"2010")}),
                  node(u"-", u"")}),
            node(u"창", u""),
        };
        // QJsonArray equality is ordered, so children must come in file order.
        QCOMPARE(QJsonDocument::fromJson(r.Out).array(), expected);
    }

    // A Count that asks past the end: the tree read so far, then the list error.
    void treeWithCountTooLarge_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("out");
        // count-too-large.dat holds three entries in a chain. 하위 has a Count of 3 but only one
        // entry follows it, so the text output stops after [1] 항목.
        QTest::newRow("text") << QStringList{} << QByteArray("메뉴\n  하위\n    [1] 항목 [1]\n");
        // toJson() uses the indented format by default. The byte-for-byte comparison therefore
        // requires vrelmenu to write its JSON in that same format.
        QTest::newRow("json") << QStringList{"--json"}
                              << QJsonDocument(QJsonArray{QJsonObject{
                                                   {"caption", u"메뉴"_qs},
                                                   {"command", ""},
                                                   {"children", QJsonArray{QJsonObject{
                                                                    {"caption", u"하위"_qs},
                                                                    {"command", ""},
                                                                    {"children", QJsonArray{QJsonObject{
                                                                                     {"caption", u"[1] 항목"_qs},
                                                                                     {"command", "1"},
                                                                                     {"children", QJsonArray()}}}}}}}}})
                                     .toJson();
    }
    // The partial tree is printed on stdout before the error, and the exit code is still 1.
    void treeWithCountTooLarge()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, out);
        const VrelMenuResult r = vrelmenu(QStringList{"tree", data("count-too-large.dat")} + options);
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, out);
        // The 3 in the message is the Count of 하위.
        QCOMPARE(r.Err, QByteArray("vrelmenu: List index out of bounds (3)\n"));
    }

    // A chain of entries each holding the next: stat reads it, tree refuses
    // to print it rather than writing output that grows with its square.
    void deepChain()
    {
        // The chain below writes a literal text definition with the declaration line and the list
        // opening.
        QByteArray text = "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n";
        // Entries 0 to 299 each have a Count of 1, so each holds the next. The leaf then sits at
        // depth 301.
        for (int i = 0; i < 300; ++i)
            text += "  <Menu><Caption>" + QByteArray::number(i) + "</Caption><Count>1</Count></Menu>\r\n";
        text += "  <Menu><Caption>leaf</Caption></Menu>\r\n</Menu-list>\r\n";
        QVERIFY(writeFile(temp("chain.dat"), text));
        const VrelMenuResult stat = vrelmenu({"stat", temp("chain.dat")});
        QCOMPARE(stat.Code, 0);
        // stat accepts the chain and reports its full depth.
        QVERIFY(stat.Out.contains("greatest depth: 301\n"));
        const VrelMenuResult tree = vrelmenu({"tree", temp("chain.dat")});
        QCOMPARE(tree.Code, 1);
        QCOMPARE(tree.Out, QByteArray());
        // tree refuses the chain before printing anything: stdout stays empty and the message
        // names both the depth, 301, and the limit, 256.
        QCOMPARE(tree.Err, QByteArray("vrelmenu: the tree is 301 levels deep; tree shows at most 256\n"));
    }

    // Every form converts to the editor's plain form byte for byte.
    void convertToPlain_data()
    {
        // The same three forms again. Each must convert to the bytes of plain.dat.
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << data("plain.dat");
        QTest::newRow("compressed") << data("compressed.dat");
        QTest::newRow("utf-8 with byte-order mark") << data("utf8-bom.dat");
    }
    // Converting to plain writes the whole definition in the editor's form, even from the UTF-8
    // file that stores only some elements. Nothing is printed on either stream.
    void convertToPlain()
    {
        QFETCH(QString, file);
        const QString out = temp("converted.dat");
        const VrelMenuResult r = vrelmenu({"convert", file, out, "--to", "plain"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(readFile(out), readFile(data("plain.dat")));
    }

    // Runs plain, then compressed, then plain again, and finally compresses a file in place.
    void convertRoundTrip()
    {
        const QString packed = temp("packed.dat"), unpacked = temp("unpacked.dat");
        QCOMPARE(vrelmenu({"convert", data("plain.dat"), packed, "--to", "compressed"}).Code, 0);
        const QByteArray bytes = readFile(packed);
        // The output begins with the zlib header of default compression and is smaller than the
        // plain fixture.
        QVERIFY(bytes.startsWith("\x78\x9C"));
        QVERIFY(bytes.size() < readFile(data("plain.dat")).size());
        // tree reads the file convert just wrote.
        QCOMPARE(vrelmenu({"tree", packed}).Out, kPlainTree);
        QCOMPARE(vrelmenu({"convert", packed, unpacked, "--to", "plain"}).Code, 0);
        QCOMPARE(readFile(unpacked), readFile(data("plain.dat")));
        // Converting a file onto itself replaces it safely.
        QCOMPARE(vrelmenu({"convert", unpacked, unpacked, "--to", "compressed"}).Code, 0);
        // Compressing onto the input file gives the same bytes as the first compression. This
        // needs the input read completely before the output replaces it, and compression that
        // gives the same bytes for the same definition.
        QCOMPARE(readFile(unpacked), bytes);
    }

    // The parent folder does not exist, so the output cannot be created. The system's reason after
    // the file name is left unchecked.
    void convertCannotCreate()
    {
        const QString out = temp("no-such-dir/out.dat");
        const VrelMenuResult r = vrelmenu({"convert", data("plain.dat"), out, "--to", "plain"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.startsWith("vrelmenu: Cannot create file \"" + out.toUtf8() + "\". "), r.Err.constData());
        QCOMPARE(r.Out, QByteArray());
    }

    // A plain file whose first line starts like a zlib header is still plain:
    // the compressed form is tried only when the stream really inflates.
    void formIsToldFromTheContent_data()
    {
        // Each row is a pair of bytes that replaces the start of plain.dat.
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("0x78 without a check value") << QByteArray("x<"); // 0x783C % 31 is 28
        QTest::newRow("a valid zlib header") << QByteArray("x^");        // 0x785E % 31 is 0
        QTest::newRow("header of the best compression") << QByteArray("x\xDA");
    }
    void formIsToldFromTheContent()
    {
        QFETCH(QByteArray, start);
        QByteArray text = readFile(data("plain.dat"));
        // Only the first two bytes change. The expected output is still kPlainTree, so the file
        // must be read as plain text and not as a stream.
        text.replace(0, 2, start);
        QVERIFY(writeFile(temp("x.dat"), text));
        const VrelMenuResult r = vrelmenu({"tree", temp("x.dat")});
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Out, kPlainTree);
    }

    // Converting onto a failing disk: the failure is reported with exit code
    // 1, the old file stays as it was and nothing is left beside it, also when
    // the program is killed half-way through the save.
    void convertOnFailingDisk_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<bool>("kill");
        QTest::addColumn<QString>("to");
        // Two target forms times three failing calls and one kill gives 8 rows. read and fsync are
        // not exercised here.
        for (const char *to : {"plain", "compressed"}) {
            for (const char *op : {"write", "fdatasync", "close"})
                QTest::addRow("%s fails, %s", op, to) << QByteArray(op) << false << QString::fromLatin1(to);
            // In the kill row the fault library raises SIGKILL at the first write under the
            // folder, in place of making the write fail.
            QTest::addRow("killed while writing, %s", to) << QByteArray("write") << true << QString::fromLatin1(to);
        }
    }
    // A failed or killed convert must leave the old out.dat untouched and leave nothing else in
    // its folder.
    void convertOnFailingDisk()
    {
        QFETCH(QByteArray, op);
        QFETCH(bool, kill);
        QFETCH(QString, to);
        // Each row gets its own folder. The fault pattern is that folder's path, so only
        // descriptors there fail: out.dat and anything the save creates beside it, not the input
        // fixture.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath("out.dat");
        QVERIFY(writeFile(out, "old contents"));
        // An empty working-directory string means the child process starts in this process's
        // current folder.
        const VrelMenuResult r = vrelmenu({"convert", data("plain.dat"), out, "--to", to}, QString(),
                                          faultEnvironment(op, dir.path(), kill));
        if (kill) {
            // A killed program does not end normally, so the runner returns its default result
            // with Code -1.
            QCOMPARE(r.Code, -1);
        } else {
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.startsWith("vrelmenu: Cannot create file \"" + out.toUtf8() + "\". "), r.Err.constData());
        }
        QCOMPARE(readFile(out), QByteArray("old contents"));
        // QDir::Hidden is included so that a leftover temporary file whose name starts with a dot
        // is counted as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.dat"});
    }

    // After "--" every argument is a file name, even one that looks like an option.
    void fileNamedLikeAnOption()
    {
        // Copies the plain fixture to a file literally named "--help" in the shared folder.
        QVERIFY(QFile::copy(data("plain.dat"), temp("--help")));
        // The run starts in the shared folder so that the relative name "--help" resolves to the
        // copied file.
        const VrelMenuResult r = vrelmenu({"tree", "--", "--help"}, FTemp.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, kPlainTree);
        QCOMPARE(r.Err, QByteArray());
    }

    void check_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");
        // A clean file gives exit code 0 and no output at all.
        QTest::newRow("plain, nothing to report") << data("plain.dat") << 0 << QByteArray();
        QTest::newRow("compressed, nothing to report") << data("compressed.dat") << 0 << QByteArray();
        QTest::newRow("count too large") << data("count-too-large.dat") << 1
                                         << QByteArray("line 4: \"하위\"의 하위 메뉴 수(Count 3)가 목록 끝을 넘습니다: "
                                                       "뒤따르는 메뉴가 모자랍니다 (List index out of bounds (3))\n");
        QTest::newRow("findings") << data("findings.dat") << 1
                                  << QByteArray("line 3: 권한(Permission) 70000이(가) 0..65535 밖에 있습니다\n"
                                                "line 4: GroupIndex 300이(가) 0..255 밖에 있습니다\n"
                                                "line 5: 최상위 메뉴로 읽혔지만 Top이 \"설정\"입니다: "
                                                "앞선 메뉴의 하위 메뉴 수(Count)가 모자랄 수 있습니다\n"
                                                "line 5: GroupIndex -1이(가) 0..255 밖에 있습니다\n"
                                                "line 6: Buttons 값이 저장한 뒤 같게 읽히지 않습니다 "
                                                "(줄바꿈, 태그 또는 코드 페이지 949에 없는 문자가 든 값)\n"
                                                "line 7: 하위 메뉴 수(Count -1)가 음수입니다\n");
    }
    // check writes its findings to stdout and nothing to stderr. Its exit code says whether it
    // found anything.
    void check()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        const VrelMenuResult r = vrelmenu({"check", file});
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, out);
        QCOMPARE(r.Err, QByteArray());
    }

    // The rules the editor's problem list runs, on the definitions its test
    // uses: one line per finding, at the entry's line, with the same text.
    void checkRules_data()
    {
        // Each row is a CheckCase from CheckCases.h, named as checkCases() names it.
        QTest::addColumn<CheckCase>("c");
        for (const auto &[name, c] : checkCases())
            QTest::newRow(name) << c;
    }
    void checkRules()
    {
        QFETCH(CheckCase, c);
        // Writes the case's definition, a modules folder and a settings file into the shared
        // folder, then runs check with both options.
        const QString file = temp("case.dat");
        writeCheckCase(c, file);
        const QString modules = temp("Screen");
        makeCheckModuleDir(modules);
        const QString settings = temp("Brenvik.INI");
        QVERIFY(writeFile(settings, kCheckSettings));
        const VrelMenuResult r = vrelmenu({"check", file, "--modules", modules, "--settings", settings});
        QCOMPARE(r.Err, QByteArray());
        // Exit code 1 exactly when the case expects findings.
        QCOMPARE(r.Code, c.Findings.isEmpty() ? 0 : 1);
        // SkipEmptyParts drops the empty piece after the final newline, so the line count equals
        // the number of findings.
        const QStringList lines = QString::fromUtf8(r.Out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), c.Findings.size());
        // Reads the case file back as plain text to learn the position of each entry by its
        // caption.
        TMenuCollection items;
        items.SetSaveMode(smText);
        QVERIFY(items.LoadFromFile(file));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto &[caption, text] = c.Findings.at(i);
            qsizetype entry = 0;
            // Takes the first entry whose caption matches the finding's caption.
            while (items.Items(entry)->Caption() != caption)
                ++entry;
            QVERIFY2(lines.at(i).startsWith(QStringLiteral("line %1: ").arg(entry + 3)), qPrintable(lines.at(i)));
            // The finding's text must appear somewhere in the line. The line may carry more around
            // it.
            QVERIFY2(lines.at(i).contains(text), qPrintable(lines.at(i)));
        }
    }

    void checkOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("err");
        // Each row adds one option whose target does not exist. check rejects it before reading
        // the menu.
        QTest::newRow("modules not a folder") << QStringList{"--modules", "/nonexistent/Screen"}
                                              << QByteArray("vrelmenu: /nonexistent/Screen is not a directory\n");
        QTest::newRow("settings not a file") << QStringList{"--settings", "/nonexistent/Brenvik.INI"}
                                             << QByteArray("vrelmenu: /nonexistent/Brenvik.INI is not a file\n");
    }
    void checkOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, err);
        // The options come after the file, as check's usage places them.
        const VrelMenuResult r = vrelmenu(QStringList{"check", data("plain.dat")} + options);
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
        // stdout stays empty and the message names the missing path.
        QVERIFY2(r.Err.startsWith(err), r.Err.constData());
    }

    // Without a settings file the groups are called as the editor's defaults.
    void checkNamesGroupsByNumberWithoutSettings()
    {
        // Runs a case without --settings, so the group in the message is named "Level 1".
        const CheckCase c = checkCase("hot key twice for one group");
        const QString file = temp("hotkey.dat");
        writeCheckCase(c, file);
        const VrelMenuResult r = vrelmenu({"check", file});
        QCOMPARE(r.Code, 1);
        // Only the end of the output is checked, which holds the group's name.
        QVERIFY2(r.Out.endsWith("두 메뉴를 다 보는 사용자 그룹 Level 1\n"), r.Out.constData());
    }

    // Bytes that are not code-page text read as "?": check names their lines,
    // in either form of the file.
    void checkNamesBytesThatAreNotText_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("plain") << false;
        QTest::newRow("compressed") << true;
    }
    void checkNamesBytesThatAreNotText()
    {
        QFETCH(bool, compress);
        const QByteArray text = "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n"
                                "  <Menu><Caption>ok</Caption><Permission>65535</Permission></Menu>\r\n"
                                "  <Menu><Caption>ab\xB0</Caption><Permission>65535</Permission></Menu>\r\n"
                                "  <Menu><Caption>\xB0\xED</Caption><Hint>[a\x8C]\xC7\x41</Hint>"
                                "<Permission>65535</Permission></Menu>\r\n"
                                "</Menu-list>\r\n";
        QByteArray bytes = text;
        if (compress) {
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            QByteArray packed;
            QBuffer out(&packed);
            out.open(QIODevice::WriteOnly);
            // In the compressed row the same text is packed with the project's own compressor at
            // its default level before it is written.
            CompressStream(in, out, TCompressionLevel::clDefault);
            bytes = packed;
        }
        QVERIFY(writeFile(temp("invalid.dat"), bytes));
        const VrelMenuResult r = vrelmenu({"check", temp("invalid.dat")});
        // Both forms report the same line numbers, so lines are counted in the inflated text.
        QCOMPARE(QString::fromUtf8(r.Out), u"line 4: 코드 페이지 949 글자가 아닌 바이트 1개가 \"?\"로 읽힙니다\n"
                                           u"line 5: 코드 페이지 949 글자가 아닌 바이트 2개가 \"?\"로 읽힙니다\n"_qs);
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Err, QByteArray());
    }

    void stat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // The byte count is the size of the file on disk. For compressed.dat stat therefore
        // reports the packed size, not the inflated one.
        const auto size = [](const QString &f) { return QByteArray::number(QFileInfo(f).size()) + '\n'; };
        QTest::newRow("plain") << data("plain.dat") << 0 << kPlainStat + size(data("plain.dat")) << QByteArray();
        QTest::newRow("compressed") << data("compressed.dat") << 0 << kPlainStat + size(data("compressed.dat"))
                                    << QByteArray();
        // stat prints the counts of what it read (3 entries, one of them top-level) on stdout,
        // then the error on stderr, with exit code 1.
        QTest::newRow("count too large")
            << data("count-too-large.dat") << 1
            << "entries: 3\ntop-level entries: 1\ngreatest depth: 3\nbytes: " + size(data("count-too-large.dat"))
            << QByteArray("vrelmenu: List index out of bounds (3)\n");
    }
    // Each row fixes the exit code and both streams exactly.
    void stat()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const VrelMenuResult r = vrelmenu({"stat", file});
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, out);
        QCOMPARE(r.Err, err);
    }

    // Only check and menu load the GUI libraries; every other command starts
    // with QtCore and libvrelcore alone, which keeps the tool small in memory.
    void guiLibrariesOnlyForWidgetCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("gui");
        const QString plain = data("plain.dat");
        QTest::newRow("stat") << QStringList{"stat", plain} << false;
        // find and diff are included here so that their loading is checked alongside the other
        // commands.
        QTest::newRow("find") << QStringList{"find", plain, "--index", "0"} << false;
        QTest::newRow("dump") << QStringList{"dump", plain} << false;
        QTest::newRow("tree") << QStringList{"tree", data("compressed.dat")} << false;
        QTest::newRow("diff") << QStringList{"diff", plain, data("compressed.dat")} << false;
        QTest::newRow("check") << QStringList{"check", plain} << true;
        QTest::newRow("menu") << QStringList{"menu", plain} << true;
    }
    void guiLibrariesOnlyForWidgetCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, gui);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LD_DEBUG=files makes the glibc dynamic loader report on stderr each library it loads.
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        const VrelMenuResult r = vrelmenu(args, QString(), environment);
        QCOMPARE(r.Code, 0);
        // Confirms the loader's report is present. Otherwise the absence of libQt6Gui.so below
        // would prove nothing.
        QVERIFY(r.Err.contains("libvrelcore.so")); // the loader's report is there
        QCOMPARE(r.Err.contains("libQt6Gui.so"), gui);
    }

    // vrelmenu away from its widget library still runs its other commands and
    // says what is missing when check or menu is asked for.
    void withoutTheWidgetLibrary()
    {
        // A copy of the program in a folder of its own, with none of the built libraries beside
        // it.
        const QString dir = temp("alone");
        QVERIFY(QDir().mkpath(dir));
        const QString program = dir + QStringLiteral("/vrelmenu");
        QVERIFY(QFile::copy(QStringLiteral(VREL_BIN_DIR "/vrelmenu"), program));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The library path points at the build folder so that the core libraries are found. The
        // expected message still names the copy's own folder, so the widget library is looked for
        // beside the program.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VREL_BIN_DIR));
        // Runs the copy with the same rules as vrelmenu(): Code -1 when the run does not end
        // normally within a minute.
        const auto run = [&](const QStringList &args) {
            QProcess p;
            p.setProcessEnvironment(environment);
            p.start(program, args);
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
                ? VrelMenuResult{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()}
                : VrelMenuResult{};
        };
        const VrelMenuResult stat = run({"stat", data("plain.dat")});
        QCOMPARE(stat.Code, 0);
        // A command that needs no widgets still runs.
        QVERIFY(stat.Out.startsWith(kPlainStat));

        const VrelMenuResult menu = run({"menu", data("plain.dat")});
        QCOMPARE(menu.Code, 1);
        QCOMPARE(menu.Out, QByteArray());
        // The exact message names the command, the library and the path that was tried. stdout
        // stays empty and the exit code is 1.
        QCOMPARE(menu.Err, "vrelmenu: the command menu needs libvrelmenu_widgets.so, which could not be loaded: "
                               + dir.toUtf8() + "/libvrelmenu_widgets.so does not exist\n");

        const VrelMenuResult help = run({"--help"});
        QCOMPARE(help.Code, 0);
        // The help text still lists check even though the library that check needs cannot be
        // loaded.
        QVERIFY(help.Out.contains("  vrelmenu check\n  vrelmenu stat FILE\n"));
    }
};

// The test process itself needs only QtCore; vrelmenu always runs as a separate program.
QTEST_GUILESS_MAIN(TestVrelMenu)
#include "tst_vrelmenu.moc"
