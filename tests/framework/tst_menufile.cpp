#include "vrelCodePage.h"
#include "vrelMenu.h"
#include "vrelZLib.h"

#include "FileSizeLimit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>
#include <zlib.h>

namespace {

QString samplePath()
{
    return QDir::cleanPath(QStringLiteral(VREL_TEST_DATA "/../../examples/sample.dat"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + ">";
    return f.readAll();
}

// Succeeds only when the open, the whole write and the flush all succeed, so a short write counts
// as a failure; Truncate drops any longer old contents.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray zlibInflate(const QByteArray &stream)
{
    // Inflates into a fixed 1 MiB buffer; a stream that inflates to more than that fails
    // `uncompress` and gives the marker text. On success `length` is reduced to the bytes actually
    // produced.
    QByteArray result(1 << 20, Qt::Uninitialized);
    uLongf length = uLongf(result.size());
    if (uncompress(reinterpret_cast<Bytef *>(result.data()), &length,
                   reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())) != Z_OK)
        return "<not a valid stream>";
    // Cuts the buffer down to the inflated length reported by zlib.
    result.truncate(qsizetype(length));
    return result;
}

// The worked example: "고객관리" with the screens 1000 and 1010 and a
// separator between them, then the window menu "창"; all entries open to all
// sixteen groups.
void buildWorkedExample(TMenuCollection &c)
{
    const QString customers = u"고객관리"_qs;
    // A Count of 3 makes the next three entries (two screens and the separator) children of this
    // entry, so the window menu that follows is back at the top level.
    TMenuCollectionItem *top = c.Add();
    top->SetCaption(customers);
    top->SetCount(3);
    // Each screen gets its code both as Command and as ModuleName.
    auto screen = [&](const QString &caption, const QString &code) {
        TMenuCollectionItem *e = c.Add();
        e->SetCaption(caption);
        e->SetCommand(code);
        e->SetModuleName(code);
    };
    screen(u"[1000] 고객리스트"_qs, u"1000"_qs);
    TMenuCollectionItem *separator = c.Add();
    separator->SetCaption(u"-"_qs);
    // The separator clears its buttons and options.
    separator->SetButtons({});
    separator->SetOptions({});
    screen(u"[1010] 신규고객 등록"_qs, u"1010"_qs);
    TMenuCollectionItem *window = c.Add();
    window->SetCaption(u"창"_qs);
    window->SetMenuStyle(msWindows);
    window->SetRunStyle(rsNone);
    // Entries 0 to 3 are the customer menu and its three children, so their Top is that caption;
    // entry 4, the window menu, is its own Top.
    for (qsizetype i = 0; i < c.Count(); ++i) {
        c.Items(i)->SetPermission(65535);
        c.Items(i)->SetTop(i < 4 ? customers : u"창"_qs);
    }
}

// A collection from "caption:count" pairs separated by ",".
void buildList(TMenuCollection &c, const QString &list)
{
    // SkipEmptyParts makes an empty list give an empty collection. A part without ":" has an empty
    // second section, which `toInt` reads as 0, so it gets no children; negative counts such as
    // "B:-5" are kept as written.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        TMenuCollectionItem *e = c.Add();
        e->SetCaption(part.section(u':', 0, 0));
        e->SetCount(part.section(u':', 1, 1).toInt());
    }
}

// The tree decoded from a collection, as "A(A1,A2(A21)),B", and the list error
// the decoding raised, if any.
struct DecodedTree {
    QString Shape;
    QString Error;
};

// Returns both the shape and the error, so a case can check how much of the tree was built before
// the decoding failed.
DecodedTree decodeTree(const TMenuCollection &c)
{
    struct Node {
        QString Caption;
        QList<int> Children;
    };
    // Handles are indices into `nodes`; the callback gets its parent's handle and returns the new
    // node's handle, which later children receive as their parent.
    std::vector<Node> nodes(1); // node 0 stands for the top level
    DecodedTree result;
    try {
        ReadMenuTree<int>(c, [&](int parent, const TMenuCollectionItem &entry) {
            nodes.push_back(Node{entry.Caption(), {}});
            const int handle = int(nodes.size() - 1);
            nodes[size_t(parent)].Children << handle;
            return handle;
        });
    } catch (const EListError &e) {
        result.Error = e.Message();
    }
    // Written as a std::function because the lambda calls itself for each node that has children;
    // a node without children prints its caption alone, with no parentheses.
    std::function<QString(const QList<int> &)> render = [&](const QList<int> &children) {
        QStringList parts;
        for (int child : children) {
            const Node &n = nodes[size_t(child)];
            parts << (n.Children.isEmpty() ? n.Caption : n.Caption + u'(' + render(n.Children) + u')');
        }
        return parts.join(u',');
    };
    result.Shape = render(nodes[0].Children);
    return result;
}

// The start of the error text for a file that cannot be created; the reason
// follows it.
QString createError(const QString &fileName)
{
    // The text ends in ". " because the reason follows it; tests compare only this start.
    return QStringLiteral("Cannot create file \"%1\". ").arg(fileName);
}

// Entries enough for the plain text to fill `blocks` writer blocks and more;
// every seventh entry's hint holds line breaks of each kind.
void fillBlocks(TMenuCollection &c, int blocks)
{
    // `XML()` is rebuilt after every round of 200 entries, so the loop stops as soon as the text
    // is longer than `blocks` whole blocks.
    while (c.XML().size() <= blocks * TXMLCollectionWriter::kBlockSize) {
        for (int i = 0; i < 200; ++i) {
            TMenuCollectionItem *e = c.Add();
            // `n` is the count after the Add, so the first entry gets 1; captions, commands and
            // hints all stay distinct.
            const qsizetype n = c.Count();
            e->SetCaption(QStringLiteral("[%1] 메뉴 %1").arg(n));
            e->SetCommand(QString::number(1000 + n));
            if (n % 7 == 0)
                e->SetHint(QStringLiteral("a\r\nb\nc\rd %1").arg(n));
        }
    }
}

// The plain file of a text: every line break CR LF, one after the last line.
QByteArray plainFileOf(const QByteArray &text)
{
    // Each line gets CR LF, including the last one, so a text without a final break still ends in
    // CR LF.
    QByteArray expected;
    for (QByteArrayView line : SplitLines(text))
        expected += line.toByteArray() + "\r\n";
    return expected;
}

QString listError(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

// Raises the expected error type from `operation` and returns its text.
template <class Error, class Operation>
QString errorOf(Operation &&operation)
{
    // Only `Error` is caught; any other exception leaves this function. When nothing is thrown,
    // the marker text makes the caller's comparison fail and show it.
    try {
        operation();
    } catch (const Error &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// A definition of `entries` entries in which every stored property varies:
// Korean text, characters outside the code page, line breaks of each kind in
// values, negative and large numbers, every member of each enumeration and
// set. The same count always gives the same entries.
void buildVariedDefinition(TMenuCollection &c, int entries)
{
    // The last text is empty, so some captions are only their number and some groups and short
    // captions are empty.
    const QString texts[] = {u"고객관리"_qs, u"[1000] 고객리스트"_qs, u"똠방각하 €"_qs, u"-"_qs,
                             u"emoji \U0001F600 and \u00E9"_qs, u"A<B & C"_qs, QString()};
    const QString hints[] = {QString(), u"a\r\nb"_qs, u"c\nd"_qs, u"e\rf"_qs, u"보기"_qs};
    // Every value depends only on `i`, which keeps the saved bytes the same from run to run for
    // the digests below.
    for (int i = 0; i < entries; ++i) {
        TMenuCollectionItem *e = c.Add();
        e->SetButtons(TCaptionButtons::FromMask(quint8(i % 32)));
        e->SetCache(i % 2);
        e->SetCaption(texts[i % 7] + QString::number(i));
        e->SetChecked(i % 3 == 0);
        e->SetCommand(i % 5 ? QString::number(1000 + i) : QString());
        // Counts run from -2 to 8, so zero and negative counts are stored as well.
        e->SetCount(i % 11 - 2);
        e->SetEnabled(i % 4 != 0);
        e->SetGroup(texts[(i + 3) % 7]);
        e->SetGroupIndex(i % 256);
        e->SetHidden(i % 6 == 0);
        e->SetHint(hints[i % 5]);
        e->SetHotKey(i % 9 ? QString() : u"Ctrl+F%1"_qs.arg(i % 12));
        // Image indices run from -1 to 11.
        e->SetImageIndex(i % 13 - 1);
        e->SetMenuStyle(TMenuStyle(i % 4));
        e->SetModuleName(i % 5 ? QString::number(1000 + i) : QString());
        e->SetOptions(TScreenOptions::FromMask(quint8(i % 16)));
        e->SetParameters(i % 3 ? QString() : u"FRAME%1"_qs.arg(i));
        e->SetPath(i % 8 ? QString() : u"c:\\화면\\%1"_qs.arg(i));
        // Every seventh entry gets the negative value -1 - i. The others use unsigned arithmetic
        // that wraps, and `% 65536` keeps them in 0 to 65535.
        e->SetPermission(i % 7 == 0 ? -1 - i : (i * 2654435761u) % 65536);
        e->SetRunStyle(TRunStyle(i % 8));
        e->SetScreenStyle(i % 4);
        e->SetSearch(i % 5 != 1);
        e->SetShortCaption(texts[(i + 1) % 7]);
        e->SetTabIndex(i);
        // Alternates the largest and smallest int; the smallest is written as -2147483647 - 1
        // because 2147483648 is not an int literal.
        e->SetTag(i % 2 ? 2147483647 : -2147483647 - 1);
        e->SetToogle(i % 7 == 3);
        e->SetTop(texts[i % 3]);
        e->SetUnLoad(i % 10 == 0);
        e->SetVisible(i % 12 != 0);
    }
}

const TPropInfo &prop(const TXMLCollectionItem &item, QByteArrayView name)
{
    // An unknown name stops the test run, so the caller always gets a valid property.
    const TPropInfo *p = item.GetPropertyList().Find(name);
    if (!p)
        qFatal("no property %s", name.data());
    return *p;
}

QByteArray sha256(const QByteArray &bytes)
{
    // The hex text is lowercase, as in the digest columns.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

// `FDir` lives for the whole run and holds the files each test writes. `FSample` is filled by
// `initTestCase`, which must run before any test that compares with it.
class TestMenuFile : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QByteArray FSample;

    QString path(const QString &name) const { return FDir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        FSample = readFile(samplePath());
        // Checking the size first stops the run when the sample file is missing or different,
        // since `readFile` would then return its marker text.
        QCOMPARE(FSample.size(), 3541);
    }

    void workedExampleIsWrittenByteForByte()
    {
        TMenuCollection c;
        buildWorkedExample(c);
        c.SetSaveMode(smText);
        c.SaveToFile(path(u"example.dat"_qs));
        const QByteArray bytes = readFile(path(u"example.dat"_qs));
        QCOMPARE(bytes.size(), 3541);
        // The fixed byte runs at the start and inside pin the header and the text encoding before
        // the whole-file comparison.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("3C3F786D6C2076657273696F6E203D2022312E3022203F3E0D0A"
                                                     "3C4D656E752D6C6973743E0D0A20203C4D656E753E")));
        QVERIFY(bytes.contains(QByteArray::fromHex("5B313030305D20B0EDB0B4B8AEBDBAC6AE")));
        QVERIFY(bytes.endsWith("</Menu-list>\r\n"));
        QCOMPARE(bytes, FSample);
    }

    void sampleReadsBackAndSavesToTheSameBytes()
    {
        TMenuCollection c;
        c.SetSaveMode(smText);
        QVERIFY(c.LoadFromFile(samplePath()));
        QCOMPARE(c.Count(), 5);
        QCOMPARE(c.Items(0)->Caption(), u"고객관리"_qs);
        QCOMPARE(c.Items(0)->Count(), 3);
        QCOMPARE(c.Items(1)->Command(), u"1000"_qs);
        QCOMPARE(c.Items(2)->Buttons(), TCaptionButtons{});
        QCOMPARE(c.Items(3)->Caption(), u"[1010] 신규고객 등록"_qs);
        QCOMPARE(c.Items(4)->MenuStyle(), msWindows);
        QCOMPARE(c.Items(4)->RunStyle(), rsNone);
        QCOMPARE(c.Items(4)->Permission(), 65535);
        c.SaveToFile(path(u"again.dat"_qs));
        QCOMPARE(readFile(path(u"again.dat"_qs)), FSample);
    }

    void compressedFormIsTheTextAsOneStream()
    {
        TMenuCollection c;
        buildWorkedExample(c);
        c.SetSaveMode(smBinary);
        c.SaveToFile(path(u"example.z"_qs));
        const QByteArray bytes = readFile(path(u"example.z"_qs));
        // The compressed form starts with the expected two header bytes.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("789C")));
        // The stream inflates to the plain file without its final CR LF.
        QCOMPARE(zlibInflate(bytes), FSample.chopped(2));

        TMenuCollection back;
        // A new collection defaults to the compressed form, so this load needs no SetSaveMode.
        QCOMPARE(back.SaveMode(), smBinary);
        QVERIFY(back.LoadFromFile(path(u"example.z"_qs)));
        QCOMPARE(back.XML(), c.XML());
    }

    // Saving keeps the bytes that earlier versions of the writer produced for
    // the same definition, in both forms, over many writer and zlib blocks.
    void savedBytesStayTheSame_data()
    {
        // Each row gives the entry count, the save mode, the exact file size and the SHA-256 of
        // the file; 3000 entries spans many writer and zlib blocks.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("plain, few") << 7 << int(smText) << 5078
                                 << QByteArray("0c5a19398cb5418c21712fe1ed8cee2beec496d8debbdb4879fe9ce5c2079fc9");
        QTest::newRow("compressed, few") << 7 << int(smBinary) << 955
                                 << QByteArray("3e865c8bc3c87bc9ae37e12359e471b9d3a741d2b4350c490560a20aa067ca7b");
        QTest::newRow("plain, many blocks") << 3000 << int(smText) << 2222015
                                 << QByteArray("fb009d3cd5917788e9718ea2c55fd5af5597a38ca66f1c1e68c6bf7d9c9dc88a");
        QTest::newRow("compressed, many blocks") << 3000 << int(smBinary) << 133748
                                 << QByteArray("fb232a88929521d13bb9ce718833e4a81580f01c4fa3ba209d8b5c4e7cd7cf0d");
    }
    void savedBytesStayTheSame()
    {
        QFETCH(int, entries);
        QFETCH(int, mode);
        QFETCH(int, size);
        QFETCH(QByteArray, digest);
        TMenuCollection c;
        buildVariedDefinition(c, entries);
        c.SetSaveMode(TSaveMode(mode));
        c.SaveToFile(path(u"varied.dat"_qs));
        const QByteArray bytes = readFile(path(u"varied.dat"_qs));
        QCOMPARE(bytes.size(), size);
        QCOMPARE(sha256(bytes), digest);
    }

    // Texts that repeat in a file read are held once: a top-level caption
    // and its Top, the Top down the subtree, a code as Command and ModuleName.
    void repeatedTextsAreHeldOnce_data()
    {
        // A row names one text by entry and property and a second text that must share storage
        // with it. Entry 3 is the screen after the separator at entry 2.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("otherEntry");
        QTest::addColumn<QString>("otherProperty");
        QTest::newRow("caption and its Top") << 0 << u"Top"_qs << 0 << u"Caption"_qs;
        QTest::newRow("Top of the next entry") << 1 << u"Top"_qs << 0 << u"Top"_qs;
        QTest::newRow("Top past a separator") << 3 << u"Top"_qs << 0 << u"Caption"_qs;
        QTest::newRow("code and module") << 1 << u"ModuleName"_qs << 1 << u"Command"_qs;
    }
    void repeatedTextsAreHeldOnce()
    {
        QFETCH(int, entry);
        QFETCH(QString, property);
        QFETCH(int, otherEntry);
        QFETCH(QString, otherProperty);
        TMenuCollection c;
        c.SetSaveMode(smText);
        QVERIFY(c.LoadFromFile(samplePath()));
        auto text = [&](int index, const QString &name) -> const QString & {
            return prop(*c.Items(index), name.toLatin1()).GetStr(*c.Items(index));
        };
        QCOMPARE(text(entry, property), text(otherEntry, otherProperty));
        // `isSharedWith` checks that both strings use the same data, not only that they are equal.
        QVERIFY(text(entry, property).isSharedWith(text(otherEntry, otherProperty)));
        c.SaveToFile(path(u"shared.dat"_qs));
        // Sharing on read must not change what is written.
        QCOMPARE(readFile(path(u"shared.dat"_qs)), FSample);
    }

    // A text met again further down the file, in any form, is held once
    // too: the reader keeps the texts it has decoded. A different text in
    // between is not taken for it, even with its length and both its ends.
    void textsMetAgainAreHeldOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("other");
        // Both long texts are 36 characters and have the same first 13 and last 13. Only the
        // middle differs, so a lookup by length and ends alone would confuse them.
        const QString longHint = u"주문 "_qs + QString(30, u'가') + u" 조회"_qs;
        const QString longOther = u"주문 "_qs + QString(10, u'가') + QString(10, u'나') + QString(10, u'가') + u" 조회"_qs;
        QTest::newRow("plain") << int(smText) << u"주문 조회"_qs << u"재고 조회"_qs;
        QTest::newRow("compressed") << int(smBinary) << u"주문 조회"_qs << u"재고 조회"_qs;
        QTest::newRow("plain, long, alike at the ends") << int(smText) << longHint << longOther;
        QTest::newRow("compressed, long, alike at the ends") << int(smBinary) << longHint << longOther;
    }
    void textsMetAgainAreHeldOnce()
    {
        QFETCH(int, mode);
        QFETCH(QString, hint);
        QFETCH(QString, other);
        // Two entries carry each hint; the captions differ by the entry number added below.
        const QString hints[] = {hint, hint, other, other};
        TMenuCollection c;
        for (const QString &h : hints) {
            TMenuCollectionItem *e = c.Add();
            e->SetCaption(h + QString::number(c.Count()));
            e->SetHint(h);
        }
        c.SetSaveMode(TSaveMode(mode));
        c.SaveToFile(path(u"again.dat"_qs));
        TMenuCollection back;
        back.SetSaveMode(TSaveMode(mode));
        QVERIFY(back.LoadFromFile(path(u"again.dat"_qs)));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(back.Items(i)->Hint(), hints[i]);
        QVERIFY(back.Items(1)->Hint().isSharedWith(back.Items(0)->Hint()));
        QVERIFY(back.Items(3)->Hint().isSharedWith(back.Items(2)->Hint()));
        // Equal texts are shared, but a different text is never taken for an earlier one.
        QVERIFY(!back.Items(2)->Hint().isSharedWith(back.Items(0)->Hint()));
    }

    void archiveHasNoEffect_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("archive");
        // The archive flag goes to the save, and its inverse to the load; neither changes the
        // outcome.
        QTest::newRow("plain, archive") << int(smText) << true;
        QTest::newRow("compressed, no archive") << int(smBinary) << false;
    }
    void archiveHasNoEffect()
    {
        QFETCH(int, mode);
        QFETCH(bool, archive);
        TMenuCollection c;
        buildWorkedExample(c);
        c.SetSaveMode(TSaveMode(mode));
        c.SaveToFile(path(u"archive.dat"_qs), archive);
        const QByteArray bytes = readFile(path(u"archive.dat"_qs));
        // Plain bytes match the sample exactly, whatever the flag; compressed bytes never do.
        QCOMPARE(bytes == FSample, mode == smText);
        TMenuCollection back;
        back.SetSaveMode(TSaveMode(mode));
        QVERIFY(back.LoadFromFile(path(u"archive.dat"_qs), !archive));
        QCOMPARE(back.XML(), c.XML());
    }

    void emptyDefinitionIsTheThreeFrameLines()
    {
        TMenuCollection c;
        c.SetSaveMode(smText);
        c.SaveToFile(path(u"empty.dat"_qs));
        QCOMPARE(readFile(path(u"empty.dat"_qs)),
                 QByteArray("<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n</Menu-list>\r\n"));
        TMenuCollection other;
        other.SetSaveMode(smText);
        // The entry added before loading must be gone afterwards, so a load replaces the whole
        // collection.
        other.Add();
        QVERIFY(other.LoadFromFile(path(u"empty.dat"_qs)));
        QCOMPARE(other.Count(), 0);
    }

    void plainFileForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The sample is first turned into text from its code page, then written out again in each
        // Unicode form with its byte-order mark.
        const QString text = fromCodePage(FSample);
        QTest::newRow("code page") << FSample;
        QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8();
        QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
        QTest::newRow("utf-16le with mark") << QByteArray("\xFF\xFE") + QByteArray(le.encode(text));
        QTest::newRow("utf-16be with mark") << QByteArray("\xFE\xFF") + QByteArray(be.encode(text));
        QTest::newRow("lone LF") << QByteArray(FSample).replace("\r\n", "\n");
        QTest::newRow("lone CR") << QByteArray(FSample).replace("\r\n", "\r");
        QTest::newRow("no final break") << FSample.chopped(2);
    }
    void plainFileForms()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(path(u"form.dat"_qs), bytes));
        TMenuCollection c;
        c.SetSaveMode(smText);
        QVERIFY(c.LoadFromFile(path(u"form.dat"_qs)));
        // Every form reads to the same text: the sample without its final CR LF.
        QCOMPARE(c.XML(), FSample.chopped(2));
    }

    void missingFileLeavesTheCollection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("plain") << int(smText);
        QTest::newRow("compressed") << int(smBinary);
    }
    void missingFileLeavesTheCollection()
    {
        QFETCH(int, mode);
        TMenuCollection c;
        c.SetSaveMode(TSaveMode(mode));
        c.Add()->SetCaption(u"kept"_qs);
        // Both a missing file and a directory give false without an exception, and the collection
        // keeps its entry.
        QVERIFY(!c.LoadFromFile(path(u"no such file.dat"_qs)));
        QVERIFY(!c.LoadFromFile(FDir.path()));
        QCOMPARE(c.Count(), 1);
        QCOMPARE(c.Items(0)->Caption(), u"kept"_qs);
    }

    void brokenCompressedFileLeavesTheCollection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray stream;
        {
            TMenuCollection c;
            buildWorkedExample(c);
            // Saved without SetSaveMode, so in the default compressed form.
            c.SaveToFile(path(u"whole.z"_qs));
            stream = readFile(path(u"whole.z"_qs));
        }
        // The expected messages are zlib's texts for its data and buffer errors.
        QTest::newRow("plain file") << FSample << "data error";
        QTest::newRow("empty file") << QByteArray() << "buffer error";
        QTest::newRow("truncated") << stream.left(stream.size() - 10) << "buffer error";
    }
    void brokenCompressedFileLeavesTheCollection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(writeFile(path(u"broken.z"_qs), bytes));
        TMenuCollection c;
        c.Add()->SetCaption(u"kept"_qs);
        // The exception type must be EZCompressionError; the collection keeps its one entry.
        QCOMPARE(errorOf<EZCompressionError>([&] { c.LoadFromFile(path(u"broken.z"_qs)); }), message);
        QCOMPARE(c.Count(), 1);
        QCOMPARE(c.Items(0)->Caption(), u"kept"_qs);
    }

    // One rule tells the two forms apart by their content: compressed only
    // when the file starts with a zlib stream that really inflates.
    void formIsToldByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("compressed");
        TMenuCollection c;
        buildWorkedExample(c);
        c.SaveToFile(path(u"form.z"_qs));
        const QByteArray stream = readFile(path(u"form.z"_qs));
        QTest::newRow("plain") << FSample << false;
        QTest::newRow("compressed") << stream << true;
        // A stream cut in half still counts as compressed.
        QTest::newRow("compressed, cut short") << stream.left(stream.size() / 2) << true;
        // Only the first two bytes are replaced, so the rest is still the plain sample.
        QTest::newRow("plain, first line starts like a zlib header") << "x^" + FSample.mid(2) << false;
        QTest::newRow("plain with a byte-order mark") << "\xEF\xBB\xBF" + FSample << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The last row expects bytes in neither form to be reported as compressed.
        QTest::newRow("neither form") << QByteArray("PK\x03\x04 no menu at all") << true;
    }
    void formIsToldByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, compressed);
        QVERIFY(writeFile(path(u"form.dat"_qs), bytes));
        QCOMPARE(MenuFileForm(path(u"form.dat"_qs)) == TMenuFileForm::Compressed, compressed);
    }

    void bytesAfterTheCompressedStreamAreIgnored()
    {
        TMenuCollection c;
        buildWorkedExample(c);
        c.SaveToFile(path(u"trailing.z"_qs));
        // Appends plain bytes after a complete stream; the load must still give the original text.
        QVERIFY(writeFile(path(u"trailing.z"_qs), readFile(path(u"trailing.z"_qs)) + "trailing bytes\r\n"));
        TMenuCollection back;
        QVERIFY(back.LoadFromFile(path(u"trailing.z"_qs)));
        QCOMPARE(back.XML(), c.XML());
    }

    void savingReplacesTheWholeFile()
    {
        const QString target = path(u"replace.dat"_qs);
        // The old file is far longer than the new one, so any leftover byte would show in the
        // comparison.
        QVERIFY(writeFile(target, QByteArray(10000, 'x')));
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(target, permissions));
        TMenuCollection c;
        c.SetSaveMode(smText);
        c.SaveToFile(target);
        QCOMPARE(readFile(target), QByteArray("<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n</Menu-list>\r\n"));
        // The user bits are masked out because Qt reports them for the current user on top of the
        // owner bits; the owner and group bits set above must survive the save.
        QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
    }

    void saveThatCannotCreateTheFileFails_data()
    {
        QTest::addColumn<QString>("target");
        // One target lies in a directory that does not exist; the other is the directory itself.
        QTest::newRow("missing directory") << path(u"missing/menu.dat"_qs);
        QTest::newRow("directory as target") << FDir.path();
    }
    void saveThatCannotCreateTheFileFails()
    {
        QFETCH(QString, target);
        TMenuCollection c;
        buildWorkedExample(c);
        c.SetSaveMode(smText);
        const QString message = errorOf<EFCreateError>([&] { c.SaveToFile(target); });
        QVERIFY2(message.startsWith(createError(target)), qPrintable(message));
        QVERIFY(message.size() > target.size() + 22); // the reason follows
    }

    // The file system refuses the write half-way: the old file stays as it was
    // and nothing is left beside it.
    void failureHalfWayKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"menu.dat"_qs);
        QVERIFY(writeFile(target, "old contents\r\n"));
        TMenuCollection c;
        buildWorkedExample(c);
        c.SetSaveMode(smText);

        // The size limit is scoped to this block; the error text is kept for the checks made after
        // it.
        QString message;
        {
            FileSizeLimit limit(1000);
            QVERIFY(limit.IsActive());
            message = errorOf<EFCreateError>([&] { c.SaveToFile(target); });
        }

        QVERIFY2(message.startsWith(createError(target)), qPrintable(message));
        QCOMPARE(readFile(target), QByteArray("old contents\r\n"));
        // Hidden files are listed as well, so a temporary file left beside the target would be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"menu.dat"_qs});
    }

    // A text of several blocks goes out piece by piece with the bytes of the
    // whole text, line breaks inside values included.
    void textOfSeveralBlocksIsWrittenWhole()
    {
        TMenuCollection c;
        // Three blocks and more, so the save takes several writes.
        fillBlocks(c, 3);
        c.SetSaveMode(smText);
        const QString target = path(u"blocks.dat"_qs);
        c.SaveToFile(target);
        QCOMPARE(readFile(target), plainFileOf(c.XML()));
    }

    // The file system refuses a write after the first block has gone out:
    // the old file stays as it was and nothing is left beside it.
    void failureAfterTheFirstBlockKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"menu.dat"_qs);
        QVERIFY(writeFile(target, "old contents\r\n"));
        TMenuCollection c;
        fillBlocks(c, 3);
        c.SetSaveMode(smText);

        QString message;
        {
            // One and a half blocks, so the first block goes out and a later write is refused.
            FileSizeLimit limit(TXMLCollectionWriter::kBlockSize * 3 / 2);
            QVERIFY(limit.IsActive());
            message = errorOf<EFCreateError>([&] { c.SaveToFile(target); });
        }

        QVERIFY2(message.startsWith(createError(target)), qPrintable(message));
        QVERIFY(message.size() > createError(target).size()); // the reason follows
        QCOMPARE(readFile(target), QByteArray("old contents\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"menu.dat"_qs});
    }

    // A writer given up before Commit, its first blocks written, changes nothing.
    void uncommittedWriterLeavesNoTrace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"menu.dat"_qs);
        QVERIFY(writeFile(target, "old contents\r\n"));
        TMenuCollection c;
        fillBlocks(c, 2);
        {
            TXMLCollectionWriter writer(target, c.DTDName(), smText);
            for (qsizetype i = 0; i < c.Count(); ++i)
                writer.Add(*c.Items(i));
        }
        QCOMPARE(readFile(target), QByteArray("old contents\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"menu.dat"_qs});
    }

    void readOnlyDirectoryKeepsTheOldFile()
    {
        // The effective user id 0 bypasses directory permissions, so the refusal could not happen.
        if (geteuid() == 0)
            QSKIP("the super-user may write into read-only directories");
        QTemporaryDir dir;
        const QString target = dir.filePath(u"menu.dat"_qs);
        QVERIFY(writeFile(target, "old contents\r\n"));
        // Without write permission on the directory, no new file can be made beside the target.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        TMenuCollection c;
        c.SetSaveMode(smText);
        const QString message = errorOf<EFCreateError>([&] { c.SaveToFile(target); });
        // Write permission is restored before any check, so a failing check does not leave a
        // directory that cannot be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(message.startsWith(createError(target)), qPrintable(message));
        QCOMPARE(readFile(target), QByteArray("old contents\r\n"));
    }

    void unreadableFileFailsToOpen()
    {
        if (geteuid() == 0)
            QSKIP("the super-user may read every file");
        const QString target = path(u"unreadable.dat"_qs);
        QVERIFY(writeFile(target, FSample));
        // Write-only for the owner, so opening for reading fails with EFOpenError while the
        // collection keeps its entry.
        QFile::setPermissions(target, QFile::WriteOwner);
        TMenuCollection c;
        c.SetSaveMode(smText);
        c.Add();
        const QString message = errorOf<EFOpenError>([&] { c.LoadFromFile(target); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(target)), qPrintable(message));
        QCOMPARE(c.Count(), 1);
    }

    void treeOfTheWorkedExample()
    {
        TMenuCollection c;
        c.SetSaveMode(smText);
        QVERIFY(c.LoadFromFile(samplePath()));
        const DecodedTree tree = decodeTree(c);
        // The separator is an entry like the others and sits between the two screens.
        QCOMPARE(tree.Shape, u"고객관리([1000] 고객리스트,-,[1010] 신규고객 등록),창"_qs);
        QCOMPARE(tree.Error, QString());
    }

    void readMenuTree_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("error");
        // Each row is a "caption:count" list, the tree it decodes to and the expected list error.
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("flat") << "A:0,B:0,C:0" << "A,B,C" << "";
        QTest::newRow("nested") << "A:2,A1:0,A2:1,A21:0,B:0" << "A(A1,A2(A21)),B" << "";
        // A needs two children but only one follows, so the error names index 2, one past the end.
        QTest::newRow("count too large") << "A:2,A1:0" << "A(A1)" << listError(2);
        // B needs three children, C, D and one more; the list ends after D, so the error names
        // index 4.
        QTest::newRow("count too large, deeper") << "A:1,B:3,C:0,D:0" << "A(B(C,D))" << listError(4);
        QTest::newRow("count too large, last entry") << "A:0,B:1" << "A,B" << listError(2);
        // Once a parent has its children, the next entry returns to the level above. Here A2 and B
        // go back to the top.
        QTest::newRow("count too small, to the top") << "A:1,A1:0,A2:0,B:0" << "A(A1),A2,B" << "";
        QTest::newRow("count too small, to a parent") << "A:2,B:1,C:0,D:0,E:0" << "A(B(C),D),E" << "";
        // A zero or negative count gives no children.
        QTest::newRow("count zero and negative") << "A:-1,B:-5,C:2,D:0,E:0" << "A,B,C(D,E)" << "";
        QTest::newRow("separators are entries") << "A:3,x:0,-:0,y:0" << "A(x,-,y)" << "";
    }
    void readMenuTree()
    {
        QFETCH(QString, list);
        QFETCH(QString, shape);
        QFETCH(QString, error);
        TMenuCollection c;
        buildList(c, list);
        const DecodedTree tree = decodeTree(c);
        QCOMPARE(tree.Shape, shape);
        QCOMPARE(tree.Error, error);
    }

    void veryDeepChainDoesNotRecurse()
    {
        // 200000 entries each hold the next as their only child; a decoder that recursed per level
        // would need that many stack frames.
        constexpr int depth = 200000;
        TMenuCollection c;
        for (int i = 0; i < depth; ++i)
            c.Add()->SetCount(i + 1 < depth ? 1 : 0);
        c.Add()->SetCaption(u"next top"_qs);
        // Handle 0 is the top level with level -1, so the first entry is at level 0.
        std::vector<int> level{-1}; // level of each handle; handle 0 is the top level
        ReadMenuTree<int>(c, [&](int parent, const TMenuCollectionItem &) {
            level.push_back(level[size_t(parent)] + 1);
            return int(level.size() - 1);
        });
        // One handle for the top level, 200000 for the chain and one for "next top".
        QCOMPARE(level.size(), size_t(depth + 2));
        // The deepest entry, handle 200000, is at level 199999.
        QCOMPARE(level[depth], depth - 1);
        // After the chain ends, the last entry is back at the top level.
        QCOMPARE(level[depth + 1], 0);
    }

    // A value holding a line break is written as it stands, and every line of
    // the plain file, the value's pieces included, ends in CR LF.
    void lineBreakInAValueEndsItsLineWithCrLf_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::newRow("CR LF") << u"a\r\nb"_qs;
        QTest::newRow("lone LF") << u"a\nb"_qs;
        QTest::newRow("lone CR") << u"a\rb"_qs;
        // CR CR LF must give two line breaks, each written as CR LF.
        QTest::newRow("CR CR LF") << u"a\r\r\nb"_qs;
    }
    void lineBreakInAValueEndsItsLineWithCrLf()
    {
        QFETCH(QString, hint);
        TMenuCollection c;
        c.SetSaveMode(smText);
        c.Add()->SetHint(hint);
        c.SaveToFile(path(u"break.dat"_qs));
        const QByteArray bytes = readFile(path(u"break.dat"_qs));
        const QByteArray text = c.XML();
        QByteArray expected;
        for (QByteArrayView line : SplitLines(text))
            expected += line.toByteArray() + "\r\n";
        QCOMPARE(bytes, expected);
        // Equal counts of CR and LF, and of CR LF pairs and LF, mean every CR and every LF is part
        // of a CR LF.
        QCOMPARE(bytes.count('\r'), bytes.count('\n'));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    }
};

QTEST_GUILESS_MAIN(TestMenuFile)
#include "tst_menufile.moc"
