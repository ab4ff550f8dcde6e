// Files made to hurt: lines built so that a naive reader does quadratic work,
// keys that all share one hash, definitions that ask for millions of entries.
// The work is bounded through the readers' own counters, never by a timer.
#include "vrelErrors.h"
#include "vrelHash.h"
#include "vrelMenu.h"
#include "vrelZLib.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every spelling of `name` in upper and lower case letters.
QList<QByteArray> letterCaseSpellings(const QByteArray &name)
{
    QList<QByteArray> spellings{QByteArray()};
    for (char c : name) {
        QList<QByteArray> longer;
        for (const QByteArray &s : spellings) {
            longer << s + char(QChar::toLower(uint(c)));
            if (QChar::toUpper(uint(c)) != QChar::toLower(uint(c)))
                longer << s + char(QChar::toUpper(uint(c)));
        }
        spellings = longer;
    }
    return spellings;
}

QByteArray definitionText(const QByteArray &entryLine)
{
    return "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n" + entryLine + "\r\n</Menu-list>";
}

QByteArray entryLines(qsizetype count)
{
    QByteArray lines;
    for (qsizetype i = 0; i < count; ++i)
        lines += "  <Menu><Caption>c" + QByteArray::number(i) + "</Caption></Menu>\r\n";
    return "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n" + lines + "</Menu-list>";
}

QByteArray compressed(const QByteArray &text)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CompressStream(in, out, TCompressionLevel::clDefault);
    return out.data();
}

// Keys of `count` distinct texts whose KeyHash is `target`: a decimal prefix
// each, then two code units that steer the hash onto the target. The first
// unit sets the low half of the state freely; the prefix is kept only when the
// product by 43 can then reach the target's high half.
QStringList collidingKeys(qsizetype count, quint32 target)
{
    QStringList keys;
    for (quint32 n = 0; keys.size() < count; ++n) {
        const QString prefix = QString::number(n);
        const quint32 u = KeyHash(prefix) * 43u;
        const quint32 high = u & 0xFFFF0000u;
        const quint32 need = (target & 0xFFFF0000u) - high * 43u;
        const quint64 low = (quint64(need) + 42) / 43;
        if (low > 0xFFFF)
            continue;
        const quint32 v = high | quint32(low);
        if (((v * 43u) ^ target) > 0xFFFF)
            continue;
        const QString key = prefix + QChar(char16_t((u ^ v) & 0xFFFF)) + QChar(char16_t((v * 43u) ^ target));
        if (KeyHash(key) != target)
            qFatal("collidingKeys: %s does not reach the target", qPrintable(key));
        keys << key;
    }
    return keys;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    // A line whose opening tags all wait for one closing tag far away, or
    // whose closing tags never come in any of their letter-case spellings:
    // reading looks at each byte a bounded number of times.
    void readingWorkGrowsLinearlyWithTheLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");

        QTest::newRow("many opening tags, one closing tag")
            << "  <Menu>" + QByteArray("<Caption>x").repeated(20000) + "</Caption><Hint>h</Hint></Menu>"
            << "x" << "h";

        QByteArray spellings;
        for (const QByteArray &name : {QByteArray("ModuleName"), QByteArray("Caption"), QByteArray("Hint")})
            for (const QByteArray &s : letterCaseSpellings(name))
                spellings += '<' + s + '>';
        QTest::newRow("every letter case of tag names, then filler")
            << "  <Menu>" + spellings + QByteArray(256 * 1024, 'f') + "</Menu>" << "" << "";

        QTest::newRow("opening tags of several properties, one closing tag")
            << "  <Menu>" + QByteArray("<Caption>a<Hint>b<Path>c").repeated(8000) + "</Hint></Caption></Menu>"
            << "a<Hint>b<Path>c</Hint>" << "b<Path>c";
    }
    void readingWorkGrowsLinearlyWithTheLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        const QByteArray text = definitionText(line);
        TMenuCollection items;
        const qint64 before = LineReadWork.load();
        items.SetXML(text);
        const qint64 work = LineReadWork.load() - before;
        QCOMPARE(items.Count(), 1);
        QCOMPARE(items.Items(0)->Caption(), caption);
        QCOMPARE(items.Items(0)->Hint(), hint);
        // Every byte is looked at once at least, so the count is kept at all.
        QVERIFY2(work >= text.size(), qPrintable(QStringLiteral("only %1 bytes counted").arg(work)));
        QVERIFY2(work <= 4 * text.size(),
                 qPrintable(QStringLiteral("%1 bytes looked at for a text of %2").arg(work).arg(text.size())));
    }

    // A definition of more entries than the collection may hold is refused
    // with a clear error, and what the collection held stays.
    void entriesPastTheLimitAreRefused_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<qsizetype>("entries");
        QTest::addColumn<bool>("taken");
        for (const char *form : {"text", "plain file", "compressed file"}) {
            QTest::addRow("%s at the limit", form) << QString::fromLatin1(form) << qsizetype(300) << qsizetype(300) << true;
            QTest::addRow("%s past the limit", form) << QString::fromLatin1(form) << qsizetype(300) << qsizetype(301) << false;
            // Read in many batches, on more than one thread.
            QTest::addRow("%s at a long limit", form) << QString::fromLatin1(form) << qsizetype(40000) << qsizetype(40000)
                                                      << true;
            QTest::addRow("%s past a long limit", form) << QString::fromLatin1(form) << qsizetype(40000)
                                                        << qsizetype(40001) << false;
        }
        // Empty lines make entries too: a few bytes of compressed line breaks
        // would otherwise ask for millions of them.
        QTest::newRow("compressed line breaks") << "line breaks" << qsizetype(300) << qsizetype(2000000) << false;
    }
    void entriesPastTheLimitAreRefused()
    {
        QFETCH(QString, form);
        QFETCH(qsizetype, limit);
        QFETCH(qsizetype, entries);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("menu.dat"));
        TMenuCollection items;
        items.SetXML(entryLines(2));
        items.SetMaxItems(limit);
        const QByteArray text = form == u"line breaks" ? QByteArray(entries, '\n') : entryLines(entries);
        if (form != u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(form == u"plain file" ? text : compressed(text));
            file.close();
            items.SetSaveMode(form == u"plain file" ? smText : smBinary);
        }
        QString error;
        try {
            if (form == u"text")
                items.SetXML(text);
            else
                QVERIFY(items.LoadFromFile(path));
        } catch (const EVrelError &e) {
            error = e.Message();
        }
        if (taken) {
            QCOMPARE(error, QString());
            QCOMPARE(items.Count(), entries);
            QCOMPARE(items.Items(entries - 1)->Caption(), QStringLiteral("c%1").arg(entries - 1));
            return;
        }
        QVERIFY2(error.contains(QStringLiteral("more than %1 entries").arg(limit)), qPrintable(error));
        if (form != u"text")
            QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\"").arg(path)), qPrintable(error));
        QCOMPARE(items.Count(), 2);
        QCOMPARE(items.Items(1)->Caption(), u"c1"_qs);
    }

    // Keys that all share one hash land in one bucket, as before, yet a
    // search there reads no key but the one it finds; lookups, refusals of
    // present keys and deletions give what they gave.
    void keysOfOneHashStaySearchable_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("a few, searched from the front") << THashSubList::kIndexFrom;
        QTest::newRow("just past the index") << THashSubList::kIndexFrom + 1;
        QTest::newRow("thousands") << qsizetype(6000);
    }
    void keysOfOneHashStaySearchable()
    {
        QFETCH(qsizetype, count);
        const QStringList keys = collidingKeys(count, 0x5EED1234u);
        TVrelHashList table(20000);
        const qint64 before = THashSubList::KeysPassedOver.load();
        for (qsizetype i = 0; i < count; ++i)
            QVERIFY(table.Add(keys[i], keys[i], reinterpret_cast<void *>(i + 1)));
        QVERIFY(!table.Add(keys[0], QString(), nullptr));
        QCOMPARE(table.Count(table.HashOf(keys[0])), count);
        for (qsizetype i = 0; i < count; ++i) {
            const PHashData p = table.Search(keys[i]);
            QVERIFY(p);
            QCOMPARE(p->Data, reinterpret_cast<void *>(i + 1));
        }
        const QString absent = keys[0] + u'x';
        QVERIFY(!table.Search(absent));
        QVERIFY(table.Delete(keys[count / 2]));
        QVERIFY(!table.Search(keys[count / 2]));
        QVERIFY(table.Add(keys[count / 2], QString(), nullptr));
        QCOMPARE(table.Search(keys[count / 2])->Data, nullptr);
        const qint64 passedOver = THashSubList::KeysPassedOver.load() - before;
        // Searched from the front, a bucket of k keys reads each key before
        // the one it looks for: some k * k in all, which is fine for a few.
        QVERIFY2(passedOver <= qMax<qint64>(4 * count, 2 * THashSubList::kIndexFrom * THashSubList::kIndexFrom),
                 qPrintable(QStringLiteral("%1 keys read in vain for %2 keys").arg(passedOver).arg(count)));
    }
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
